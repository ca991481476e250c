// Drawings and variable displays of legacy documents: the drawing's legacy
// body, read through the drawing reader in its legacy form, with the same
// all-or-nothing ownership as a current document (damage frees what was read
// and the legacy reader puts a missing-element marker in its place).
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DrawingInStream.h"
#include "framework/TIOException.h"
#include "mathmodel/ScriptNode.h"

namespace {

EElement* makeLegacyDrawing()
{
    return new DDrawingEnvironment;
}

EElement* makeLegacyDisplay()
{
    return new DVarDisplay;
}

} // namespace

void DDrawingEnvironment::registerLegacyMakers()
{
    TLegacyInStream::registerMaker("Draw", &makeLegacyDrawing);
    TLegacyInStream::registerMaker("VDsp", &makeLegacyDisplay);
}

void DDrawingEnvironment::readFromLegacy(TLegacyInStream* s)
{
    clearModel();
    DrawingInStream in(s, this);
    ScriptEnable scope;
    in.startDrawingRead();
    try {
        graphics_.readFromLegacy(&in);
        // The legacy size is not used: a legacy drawing has the default size.
        s->readShort();
        s->readShort();
        width_ = kDefaultWidth;
        height_ = kDefaultHeight;
        showAxes_ = s->readBoolean();
        independentName_ = s->readQString(true);
        dependentName_ = s->readQString(true);
        showGrid_ = s->readBoolean();
        gridThickness_ = s->readShort();
        gridColor_ = s->readColor();
        showFrame_ = s->readBoolean();
        variables_.readFrom(&in);
        // A record takes an id and a length at least; a label four doubles
        // and a list count.
        const int shapeCount = in.readListCount(8);
        for (int i = 0; i < shapeCount; ++i) {
            DShape* shape = in.readGenericShape();
            // A record that names an earlier shape adds nothing new; whether
            // every shape then has one owner is checked below.
            if (shape && !shapes_->getList()->contains(shape))
                shapes_->addItem(shape);
        }
        const int holderCount = in.readListCount(8);
        for (int i = 0; i < holderCount; ++i)
            if (DConstraintHolder* holder = in.readGenericConstraint())
                constraints_->append(holder);
        const int labelCount = in.readListCount(36);
        for (int i = 0; i < labelCount; ++i)
            labels_->append(in.readLabel());
        in.checkOwnership(shapes_->getList());
        in.endDrawingRead();
    } catch (const TIOException&) {
        shapes_->clear();
        constraints_->clear();
        labels_->clear();
        variables_.forgetVariables(&in);
        in.tearDown();
        throw;
    }
    registerParts();
    if (s->readBoolean()) {
        ECompList obsolete;
        obsolete.setBoxType(ELineLayout::kGrayFrameBox);
        obsolete.setParent(this);
        obsolete.readFromLegacy(s);
    }
}
