// The drawing component: ownership of the model, its stored form with the
// damage checks of the record reader, copying, the solvers' entry points and
// a direct paint of the drawing area.
#include "drawing/editor/DDrawingEnvironment.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/TextStream.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVariable.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TEditorFactory.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/MathEvaluateException.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QPainter>
#include <algorithm>

namespace {
EElement* makeDrawing()
{
    return new DDrawingEnvironment;
}

// A stored count: none when zero or negative; damage when the items could
// not fit in the bytes left.
int readRecordCount(TInStream* s, int minBytesPerItem)
{
    const qint32 n = s->readInt();
    if (n <= 0)
        return 0;
    if (qint64(n) * minBytesPerItem > s->bytesLeft())
        DrawingInStream::damaged();
    return n;
}
} // namespace

DDrawingEnvironment::DDrawingEnvironment()
    : shapes_(std::make_unique<DShapeSet>()), constraints_(std::make_unique<DSet<DConstraintHolder*>>()),
      temporaries_(std::make_unique<DSet<DConstraintHolder*>>()), variables_(this),
      labels_(std::make_unique<DSet<DShapeLabel*>>())
{}

DDrawingEnvironment::DDrawingEnvironment(const DDrawingGraphics& graphics, int width, int height,
                                         DShapeSet* shapes, DSet<DConstraintHolder*>* constraints,
                                         DSet<DShapeLabel*>* labels, bool showAxes,
                                         const QString& independentName, const QString& dependentName,
                                         bool showGrid, int gridThickness, const QColor& gridColor,
                                         bool showFrame)
    : shapes_(shapes), constraints_(constraints), temporaries_(std::make_unique<DSet<DConstraintHolder*>>()),
      variables_(this), labels_(labels), showAxes_(showAxes), independentName_(independentName),
      dependentName_(dependentName), showGrid_(showGrid), gridThickness_(gridThickness),
      gridColor_(gridColor), showFrame_(showFrame), graphics_(graphics), width_(width), height_(height)
{
    registerParts();
}

DDrawingEnvironment::~DDrawingEnvironment()
{
    clearModel();
}

void DDrawingEnvironment::clearModel()
{
    // Labels before holders, holders before shapes, named variables last.
    for (DShapeLabel* l : *labels_)
        delete l;
    labels_->clear();
    purgeTemporaryConstraints();
    for (DConstraintHolder* h : *constraints_)
        delete h;
    constraints_->clear();
    for (int i = 0; i < shapes_->getCount(); ++i)
        delete shapes_->getItem(i);
    shapes_->clear();
    labelLists_.clear();
}

void DDrawingEnvironment::registerParts()
{
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->registerIn(this);
    for (DConstraintHolder* h : *constraints_)
        h->registerIn(this);
    for (DShapeLabel* l : *labels_)
        l->registerIn(this);
}

void DDrawingEnvironment::init()
{
    registerMaker();
}

void DDrawingEnvironment::shutDown() {}

void DDrawingEnvironment::registerMaker()
{
    TEditorFactory::registerMaker(gTagDraw, &makeDrawing);
    TEditorFactory::registerMaker(gTagVDsp, [] { return static_cast<EElement*>(new DVarDisplay); });
}

DVariable* DDrawingEnvironment::getNamedVariable(const QString& name)
{
    return variables_.findEntry(name);
}

DSet<DVarRecord*>* DDrawingEnvironment::getVariableRecords() const
{
    return variables_.getMarkedRecords();
}

DSet<DConstraintPtr>* DDrawingEnvironment::constraintsBoundTo(DVariable* v) const
{
    auto* set = new DSet<DConstraintPtr>();
    for (const auto* list : {constraints_.get(), temporaries_.get()})
        for (DConstraintHolder* h : *list)
            for (unsigned i = 0; i < h->getConstraintCount(); ++i) {
                const DConstraintPtr p = h->getConstraintPtr(i);
                if (p.getConstraint() && p.constrainsVariable(v))
                    set->append(p);
            }
    return set;
}

int DDrawingEnvironment::addTemporaryConstraint(DConstraintHolder* holder)
{
    temporaries_->append(holder);
    return temporaries_->getCount();
}

void DDrawingEnvironment::purgeTemporaryConstraints()
{
    for (DConstraintHolder* h : *temporaries_)
        delete h;
    temporaries_->clear();
}

void DDrawingEnvironment::addShape(DShape* shape)
{
    shape->registerIn(this);
    shapes_->addItem(shape);
    pictureDirty_ = true;
}

void DDrawingEnvironment::removeShape(DShape* shape)
{
    shapes_->removeItem(shape);
    pictureDirty_ = true;
}

void DDrawingEnvironment::addConstraintHolder(DConstraintHolder* holder)
{
    constraints_->append(holder);
    holder->registerIn(this);
    pictureDirty_ = true;
}

void DDrawingEnvironment::removeConstraintHolder(DConstraintHolder* holder)
{
    constraints_->removeItem(holder);
    pictureDirty_ = true;
}

void DDrawingEnvironment::addLabel(DShapeLabel* label)
{
    label->registerIn(this);
    labels_->append(label);
    pictureDirty_ = true;
}

void DDrawingEnvironment::removeLabel(DShapeLabel* label)
{
    labels_->removeItem(label);
    pictureDirty_ = true;
}

void DDrawingEnvironment::modelUpdated()
{
    for (DConstraintHolder* h : *constraints_) {
        try {
            h->stampValues();
        } catch (const std::exception&) {
            // A label whose value cannot be computed keeps the stored value.
        }
    }
}

DSet<DVariable*>* DDrawingEnvironment::getUnresolvedLabelVariables() const
{
    auto* set = new DSet<DVariable*>();
    for (DConstraintHolder* h : *constraints_) {
        auto* label = dynamic_cast<DConstraintLabel*>(h->getLabel());
        if (label && !label->isValid())
            for (unsigned i = 0; i < h->getVariableCount(); ++i)
                set->appendOnce(h->getVariable(i));
    }
    return set;
}

DSet<DVariable*>* DDrawingEnvironment::resolveLabels()
{
    variables_.unmarkAll();
    for (DConstraintHolder* h : *constraints_)
        if (h->hasLabel())
            h->updateLabel();
    return variables_.getMarkedVariables();
}

DSet<DConstraintHolder*>* DDrawingEnvironment::findFixingConstraints() const
{
    auto* set = new DSet<DConstraintHolder*>();
    for (DConstraintHolder* h : *constraints_)
        if (h->getDClass() == TTypeDescriptor("FxdC"))
            set->append(h);
    return set;
}

std::vector<DBaseLabel*> DDrawingEnvironment::gatherAllLabels() const
{
    DSet<DBaseLabel*> set;
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->gatherLabels(&set);
    for (DConstraintHolder* h : *constraints_)
        h->gatherLabels(&set);
    for (DShapeLabel* l : *labels_)
        set.append(l);
    return std::vector<DBaseLabel*>(set.begin(), set.end());
}

void DDrawingEnvironment::refreshLabelLists() const
{
    labelLists_.clear();
    DSet<ECompList*> lists;
    for (DBaseLabel* label : gatherAllLabels())
        label->gatherLists(&lists);
    labelLists_.assign(lists.begin(), lists.end());
}

ECompList* DDrawingEnvironment::getComponentList(int i) const
{
    refreshLabelLists();
    return i >= 0 && i < int(labelLists_.size()) ? labelLists_[size_t(i)] : nullptr;
}

int DDrawingEnvironment::getComponentListCount() const
{
    refreshLabelLists();
    return int(labelLists_.size());
}

ECompList* DDrawingEnvironment::before(ECompList* list)
{
    refreshLabelLists();
    if (!list)
        return labelLists_.empty() ? nullptr : labelLists_.back();
    for (size_t i = labelLists_.size(); i-- > 0;)
        if (labelLists_[i] == list)
            return i > 0 ? labelLists_[i - 1] : nullptr;
    return nullptr;
}

ECompList* DDrawingEnvironment::after(ECompList* list)
{
    refreshLabelLists();
    if (!list)
        return labelLists_.empty() ? nullptr : labelLists_.front();
    for (size_t i = 0; i < labelLists_.size(); ++i)
        if (labelLists_[i] == list)
            return i + 1 < labelLists_.size() ? labelLists_[i + 1] : nullptr;
    return nullptr;
}

int DDrawingEnvironment::getIndexOfList(const ECompList* list) const
{
    refreshLabelLists();
    for (size_t i = 0; i < labelLists_.size(); ++i)
        if (labelLists_[i] == list)
            return int(i) + 1;
    return 0;
}

EElement* DDrawingEnvironment::clone(TResolver* resolver)
{
    DShapeMap map(resolver);
    auto* shapes = new DShapeSet();
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes->addItem(map.cloneShape(shapes_->getItem(i)));
    auto* constraints = new DSet<DConstraintHolder*>();
    for (DConstraintHolder* h : *constraints_)
        constraints->append(h->clone(&map));
    auto* labels = new DSet<DShapeLabel*>();
    for (DShapeLabel* l : *labels_)
        labels->append(l->clone(&map));
    auto* copy = new DDrawingEnvironment(graphics_, width_, height_, shapes, constraints, labels, showAxes_,
                                         independentName_, dependentName_, showGrid_, gridThickness_,
                                         gridColor_, showFrame_);
    // The named variables go with the copy, values and all; made anew they
    // would start at 1 and the copy would solve to another picture.
    copy->variables_.copyFrom(variables_, &map);
    return copy;
}

void DDrawingEnvironment::writeTo(TOutStream* s)
{
    DrawingOutStream out(s);
    out.startDrawing();
    graphics_.writeTo(&out);
    s->writeInt(height_);
    s->writeInt(width_);
    s->writeBoolean(showAxes_);
    s->writeQString(independentName_);
    s->writeQString(dependentName_);
    s->writeBoolean(showGrid_);
    s->writeInt(gridThickness_);
    s->writeColor(gridColor_);
    s->writeBoolean(showFrame_);
    variables_.writeTo(&out);
    s->writeInt(shapes_->getCount());
    for (int i = 0; i < shapes_->getCount(); ++i)
        out.writeGenericShape(shapes_->getItem(i));
    s->writeInt(constraints_->getCount());
    for (DConstraintHolder* h : *constraints_)
        out.writeGenericConstraint(h);
    s->writeInt(labels_->getCount());
    for (DShapeLabel* l : *labels_)
        l->writeTo(&out);
    out.endDrawing();
    s->writeBoolean(false);
}

void DDrawingEnvironment::readFrom(TInStream* s)
{
    clearModel();
    DrawingInStream in(s, this);
    ScriptEnable scope;
    in.startDrawingRead();
    try {
        graphics_.readFrom(&in);
        height_ = s->readInt();
        width_ = s->readInt();
        showAxes_ = s->readBoolean();
        independentName_ = s->readQString();
        dependentName_ = s->readQString();
        showGrid_ = s->readBoolean();
        gridThickness_ = s->readInt();
        gridColor_ = s->readColor();
        showFrame_ = s->readBoolean();
        variables_.readFrom(&in);
        // Every record takes at least a code and a length.
        const int shapeCount = readRecordCount(s, 8);
        for (int i = 0; i < shapeCount; ++i)
            if (DShape* shape = in.readGenericShape())
                shapes_->addItem(shape);
        const int holderCount = readRecordCount(s, 8);
        for (int i = 0; i < holderCount; ++i)
            if (DConstraintHolder* holder = in.readGenericConstraint())
                constraints_->append(holder);
        // A label body holds four doubles and a list.
        const int labelCount = readRecordCount(s, 36);
        for (int i = 0; i < labelCount; ++i) {
            auto* label = new DShapeLabel();
            in.noteLabel(label);
            label->registerIn(this);
            label->readFrom(&in);
            labels_->append(label);
        }
        in.checkOwnership(shapes_->getList());
        if (s->readBoolean()) {
            ECompList obsolete;
            obsolete.setParent(this);
            obsolete.readFrom(s);
        }
    } catch (const TIOException&) {
        // What was read is owned by the stream's tables until the drawing is
        // whole: drop the lists without deleting, then free it all once.
        shapes_->clear();
        constraints_->clear();
        labels_->clear();
        variables_.forgetVariables();
        in.tearDown();
        throw;
    }
    in.endDrawingRead();
    registerParts();
}

void DDrawingEnvironment::doPostRead()
{
    ScriptEnable scope;
    for (DConstraintHolder* h : *constraints_)
        if (h->hasLabel())
            h->updateLabel();
}

void DDrawingEnvironment::writeToText(TextStream* out)
{
    out->writeString("-diagram-");
}

void DDrawingEnvironment::markChanged(bool)
{
    pictureDirty_ = true;
    EStructComp::markChanged(false);
}

ScriptObject* DDrawingEnvironment::getScriptForm(ScriptPosition* position)
{
    return new ScriptSymbolObject(position, new ScriptString("unknown"));
}

void DDrawingEnvironment::computeLayout(EGraphics* g)
{
    const int w = g->scaleFixedPoints(width_, true);
    const int h = g->scaleFixedPoints(height_, false);
    coreAscent = -h;
    coreDescent = 0;
    coreWidth = w;
    changed = false;
    pictureDirty_ = true;
    resetToCore();
    graphics_.setArea(QPoint(basepoint.x(), basepoint.y() - h), w, h);
    if (EPageScaler* scaler = g->cloneScaler()) {
        graphics_.setScaler(*scaler);
        delete scaler;
    }
}

void DDrawingEnvironment::draw(EGraphics* g)
{
    const int w = coreWidth;
    const int h = -coreAscent;
    const QPoint topLeft(basepoint.x(), basepoint.y() - h);
    const QRect area(topLeft, QSize(w, h));
    QPainter* painter = g->getPainter();
    if (painter)
        painter->save();
    g->eraseRect(area.adjusted(0, 0, -1, -1));
    g->clipTo(area);
    graphics_.beginDrawing(g, topLeft, w, h);
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->draw(graphics_);
    for (DConstraintHolder* holder : *constraints_)
        holder->draw(graphics_);
    for (DBaseLabel* label : gatherAllLabels()) {
        label->computeLayout(g);
        label->setBasepoint();
        label->draw(graphics_);
    }
    graphics_.endDrawing();
    g->resetClipping();
    if (showFrame_)
        g->frameRectGray(area.adjusted(0, 0, -1, -1));
    if (painter)
        painter->restore();
    pictureDirty_ = false;
}
