// The marker keeps a margin of two pixels around its slot for the yellow.
#include "math/MathMarker.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptMarkerObject.h"

#include "document/EGraphics.h"
#include "document/ETextContainer.h"
#include "math/MSlot.h"

MathMarker::MathMarker() : contents(MSlot::make(this, kGrayFrameBox)) {}

MathMarker::MathMarker(ECompList* marked) : contents(MSlot::adopt(marked, this, kGrayFrameBox)) {}

MathMarker::~MathMarker()
{
    delete contents;
}

EElement* MathMarker::clone(TResolver* resolver)
{
    return new MathMarker(MSlot::clone(contents, resolver));
}

void MathMarker::writeTo(TOutStream* out)
{
    contents->writeTo(out);
}

void MathMarker::readFrom(TInStream* in)
{
    contents->readFrom(in);
}

void MathMarker::writeToText(TextStream* out) const
{
    contents->writeToText(out);
}

void MathMarker::exportToTeX(ETeXWriter* out) const
{
    MSlot::exportToTeX(contents, out, false);
}

bool MathMarker::hasHTMLForm() const
{
    return contents->hasHTMLForm();
}

void MathMarker::writeHTML(EHTMLWriter* out) const
{
    contents->writeHTML(out);
}

bool MathMarker::wantsToGrab() const
{
    return contents->isEmpty();
}

boost::shared_ptr<EEditorSelection> MathMarker::getGrabInsertion()
{
    return contents->positionToInsertion(0);
}

boost::shared_ptr<EEditorSelection> MathMarker::getPreferredInsertion()
{
    auto* parent = dynamic_cast<ETextContainer*>(getParent());
    if (!parent)
        return boost::shared_ptr<EEditorSelection>();
    int i = parent->indexOf(this);
    return parent->positionToInsertion(i < 0 ? 0 : i + 1);
}

bool MathMarker::canReduce() const
{
    return !contents->isEmpty();
}

void MathMarker::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    contents->computeLayout(g);
    coreWidth = contents->getWidth() + 4;
    coreDescent = contents->getDescent() + 2;
    coreAscent = contents->getAscent() - 2;
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void MathMarker::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    contents->setBasepoint(QPoint(basepoint.x() + 2, basepoint.y()));
}

void MathMarker::draw(EGraphics* g)
{
    g->fillRectYellow(QRect(QPoint(basepoint.x(), basepoint.y() + coreAscent),
                            QPoint(basepoint.x() + coreWidth - 1, basepoint.y() + coreDescent - 1)));
    contents->draw(g);
}

ScriptObject* MathMarker::getScriptForm(ScriptPosition* position)
{
    return new ScriptMarkerObject(position, MScriptForms::parse(getComponentList(0)));
}
