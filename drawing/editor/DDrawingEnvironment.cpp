// The drawing component: ownership of the model, its stored form with the
// damage checks of the record reader, copying, the solvers' entry points and
// a direct paint of the drawing area.
#include "drawing/editor/DDrawingEnvironment.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/EPageScaler.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "drawing/editor/DFactory.h"
#include "drawing/editor/DMouseFilter.h"
#include "drawing/editor/DPile.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DPlotGroup.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TEditorFactory.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluateException.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// The tool factories, index = command id - 900; between init and shutDown.
// The tools' factories, owned here so that a program that never shuts the
// table down still frees them at exit.
struct FactoryTable {
    // Null before init and again after shutDown. The set holds plain pointers, so freeing the set
    // alone would not free the factories; each must be deleted first.
    std::unique_ptr<DSet<DFactory*>> set;
    ~FactoryTable()
    {
        // After shutDown the pointer is null, so the factories are not deleted a second time at
        // exit.
        if (set)
            for (DFactory* f : *set)
                delete f;
    }
};

// Hands out a reference to the pointer itself, so that init and shutDown can replace the table in
// place. The static is built on the first call, which makes the order of initialisation between
// source files irrelevant.
std::unique_ptr<DSet<DFactory*>>& factories()
{
    static FactoryTable table;
    return table.set;
}

// Stands in for a tool whose factory has not registered: it refuses with
// a plain message instead of leaving a gap in the table.
class DFUnavailable final : public DFactory {
public:
    // Refuses whatever is selected, which leaves complain to supply the message.
    bool accepts(DShapeSet*, const DDrawingGraphics&) override { return false; }
    TTarvolinCommand* generate(DShapeSet*, DDrawingEnvironment*, const DPoint&) override { return nullptr; }
    const char* complain() const override { return "This tool is not available."; }
};

// Makes the empty drawing that the editor factory hands out for gTagDraw; readFrom can then fill
// it.
EElement* makeDrawing()
{
    return new DDrawingEnvironment;
}

} // namespace

// Every container exists from the start, though empty: readFrom appends to them and clearModel
// walks the temporaries without a null test.
DDrawingEnvironment::DDrawingEnvironment()
    : shapes_(std::make_unique<DShapeSet>()), constraints_(std::make_unique<DSet<DConstraintHolder*>>()),
      temporaries_(std::make_unique<DSet<DConstraintHolder*>>()), variables_(this),
      labels_(std::make_unique<DSet<DShapeLabel*>>()), mouseFilter_(DMouseFilter::make(0, this))
{}

// Takes over the three heap containers and all they hold: clearModel later deletes the contents,
// so the caller must not keep or free them. clone builds its copy through here.
DDrawingEnvironment::DDrawingEnvironment(const DDrawingGraphics& graphics, int widthPoints, int heightPoints,
                                         DShapeSet* shapes, DSet<DConstraintHolder*>* constraints,
                                         DSet<DShapeLabel*>* labels, bool showAxes,
                                         const QString& independentName, const QString& dependentName,
                                         bool showGrid, int gridThickness, const QColor& gridColor,
                                         bool showFrame)
    : shapes_(shapes), constraints_(constraints), temporaries_(std::make_unique<DSet<DConstraintHolder*>>()),
      variables_(this), labels_(labels), mouseFilter_(DMouseFilter::make(0, this)), showAxes_(showAxes),
      independentName_(independentName), dependentName_(dependentName), showGrid_(showGrid),
      gridThickness_(gridThickness), gridColor_(gridColor), showFrame_(showFrame), graphics_(graphics),
      width_(widthPoints), height_(heightPoints)
{
    // Comes last because the parts receive this drawing, whose members must all be set by then.
    registerParts();
}

// The painted helpers and the mouse filter, which was made with a pointer to this drawing, go
// while the model still stands; the model goes last.
DDrawingEnvironment::~DDrawingEnvironment()
{
    axes_.reset();
    grid_.reset();
    mouseFilter_.reset();
    // The containers above may be half gone already, so the view cannot be
    // reached from here: the floater let go of this pile when the window
    // dropped the drawing's floaters, as the drawing's selection left.
    delete pile_;
    pile_ = nullptr;
    clearModel();
}

// Serves both the destructor and readFrom, so the lists are emptied but kept for refilling. The
// selections are cleared first because they point at the same shapes and holders that are deleted
// below.
void DDrawingEnvironment::clearModel()
{
    selectedShapes_->clear();
    selectedHolders_->clear();
    // Labels before holders, holders before shapes, named variables last.
    // A drawing taken apart by a merge has no lists left.
    if (labels_) {
        for (DShapeLabel* l : *labels_)
            delete l;
        labels_->clear();
    }
    purgeTemporaryConstraints();
    if (constraints_) {
        for (DConstraintHolder* h : *constraints_)
            delete h;
        constraints_->clear();
    }
    if (shapes_) {
        // clear only forgets the pointers, so the shapes have to be deleted one by one before it.
        for (int i = 0; i < shapes_->getCount(); ++i)
            delete shapes_->getItem(i);
        shapes_->clear();
    }
    // These pointers came from the labels deleted above and would dangle; refreshLabelLists
    // gathers them anew on the next query.
    labelLists_.clear();
}

// Ties every part to this drawing, at the end of the filling constructor and of a successful read.
// Free labels read from a stream were already registered before their bodies were read, so
// registerIn must bear a second call.
void DDrawingEnvironment::registerParts()
{
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->registerIn(this);
    for (DConstraintHolder* h : *constraints_)
        h->registerIn(this);
    for (DShapeLabel* l : *labels_)
        l->registerIn(this);
}

// Registers the makers on every call but builds the tool table only once; after shutDown it can be
// called again to build a new table.
void DDrawingEnvironment::init()
{
    registerMaker();
    if (factories())
        return;
    factories() = std::make_unique<DSet<DFactory*>>();
    for (int id = DFactory::kFirstId; id < DFactory::kFirstId + DFactory::kCount; ++id) {
        DFactory::Maker maker = DFactory::makerFor(id);
        // Something is appended for each id, since getFactory finds a tool by position alone. If
        // the fourth id were skipped, the fifth would land in slot 3 and answer for the wrong
        // command.
        factories()->append(maker ? maker() : new DFUnavailable);
    }
}

void DDrawingEnvironment::shutDown()
{
    if (!factories())
        return;
    // The factories go before the set that lists them. The reset to null then tells getFactory,
    // getFactoryCount and the static's destructor that there is no table.
    for (DFactory* f : *factories())
        delete f;
    factories().reset();
}

// Turns a command id into a table index: kFirstId + 5 gives slot 5. Ids below or beyond the table,
// and any call while the table does not exist, give null.
DFactory* DDrawingEnvironment::getFactory(int id)
{
    const int i = id - DFactory::kFirstId;
    return factories() && i >= 0 && i < factories()->getCount() ? (*factories())[i] : nullptr;
}

int DDrawingEnvironment::getFactoryCount()
{
    return factories() ? factories()->getCount() : 0;
}

void DDrawingEnvironment::registerMaker()
{
    TEditorFactory::registerMaker(gTagDraw, &makeDrawing);
    // The cast gives the lambda the same return type as makeDrawing, which a plain new DVarDisplay
    // would not.
    TEditorFactory::registerMaker(gTagVDsp, [] { return static_cast<EElement*>(new DVarDisplay); });
    registerLegacyMakers();
}

DVariable* DDrawingEnvironment::getNamedVariable(const QString& name)
{
    return variables_.findEntry(name);
}

// Depends on the marks held in variables_, which resolveLabels clears and sets afresh, so the
// answer varies with when it is asked.
DSet<DVarRecord*>* DDrawingEnvironment::getVariableRecords() const
{
    return variables_.getMarkedRecords();
}

// Searches the temporary constraints as well as the permanent ones. The set is new on each call
// and belongs to the caller.
DSet<DConstraintPtr>* DDrawingEnvironment::constraintsBoundTo(DVariable* v) const
{
    auto* set = new DSet<DConstraintPtr>();
    for (const auto* list : {constraints_.get(), temporaries_.get()})
        for (DConstraintHolder* h : *list)
            for (unsigned i = 0; i < h->getConstraintCount(); ++i) {
                const DConstraintPtr p = h->getConstraintPtr(i);
                // A holder may have a slot with no constraint in it; the null test has to come
                // before the question about the variable.
                if (p.getConstraint() && p.constrainsVariable(v))
                    set->append(p);
            }
    return set;
}

// The drawing owns the holder from here on, until purgeTemporaryConstraints deletes it. It is
// neither registered nor painted, as drawingCore walks only the permanent list. The count returned
// puts the new holder at count - 1.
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

// Marks the picture stale but does not ask the view to repaint; markChanged does both.
void DDrawingEnvironment::addShape(DShape* shape)
{
    shape->registerIn(this);
    shapes_->addItem(shape);
    pictureDirty_ = true;
}

// Takes the shape out without deleting it, so the caller becomes responsible for it.
void DDrawingEnvironment::removeShape(DShape* shape)
{
    shapes_->removeItem(shape);
    // Neither the shape nor a selected part of it stays selected.
    for (int i = selectedShapes_->getCount(); i-- > 0;) {
        // Walking from the end keeps the index right while members drop out: removing entry 1 of 3
        // moves entry 2 down, and that one has been looked at already.
        DShape* member = selectedShapes_->getItem(i);
        if (member->getTopLevel() == shape)
            selectedShapes_->removeItem(member);
    }
    pictureDirty_ = true;
}

void DDrawingEnvironment::addConstraintHolder(DConstraintHolder* holder)
{
    constraints_->append(holder);
    holder->registerIn(this);
    // The label inside a holder is registered separately here, when there is one.
    if (holder->hasLabel() && holder->getLabel())
        holder->getLabel()->registerIn(this);
    pictureDirty_ = true;
}

// Lets go of the holder without deleting it. It must leave the selection too, or the selection
// would keep a pointer to something the drawing no longer owns.
void DDrawingEnvironment::removeConstraintHolder(DConstraintHolder* holder)
{
    constraints_->removeItem(holder);
    selectedHolders_->removeItem(holder);
    pictureDirty_ = true;
}

int DDrawingEnvironment::addLabel(DShapeLabel* label)
{
    label->registerIn(this);
    labels_->append(label);
    pictureDirty_ = true;
    return labels_->getCount();
}

void DDrawingEnvironment::removeLabel(DShapeLabel* label)
{
    labels_->removeItem(label);
    // Goes through markChanged, so the view is invalidated as well as the picture being marked
    // stale. The label itself is not deleted.
    markChanged(true);
}

void DDrawingEnvironment::modelUpdated()
{
    for (DConstraintHolder* h : *constraints_) {
        // The try sits inside the loop so that one label that fails does not keep the holders
        // after it from being stamped.
        try {
            h->stampValues();
        } catch (const std::exception&) {
            // A label whose value cannot be computed keeps the stored value.
        }
    }
}

// Collects the variables of each holder whose constraint label is not valid, every variable once.
// The caller frees the set.
DSet<DVariable*>* DDrawingEnvironment::getUnresolvedLabelVariables() const
{
    auto* set = new DSet<DVariable*>();
    for (DConstraintHolder* h : *constraints_) {
        // A holder without a label yields a null pointer, and dynamic_cast passes null through, so
        // the single test on label below covers that case and labels of other kinds.
        auto* label = dynamic_cast<DConstraintLabel*>(h->hasLabel() ? h->getLabel() : nullptr);
        if (label && !label->isValid())
            for (unsigned i = 0; i < h->getVariableCount(); ++i)
                set->appendOnce(h->getVariable(i));
    }
    return set;
}

DSet<DVariable*>* DDrawingEnvironment::resolveLabels()
{
    // Old marks must go first: the set returned at the end is read from the marks, and leftovers
    // from an earlier pass would slip into it.
    variables_.unmarkAll();
    for (DConstraintHolder* h : *constraints_)
        if (h->hasLabel())
            h->updateLabel();
    for (int i = 0; i < shapes_->getCount(); ++i)
        if (auto* plot = dynamic_cast<DPlot*>(shapes_->getItem(i))) {
            // Plots depend on the variables too, so each one renews its evaluator and drops what
            // it had computed before the marks are read.
            plot->updateEvaluator();
            plot->invalidatePlot();
        }
    return variables_.getMarkedVariables();
}

// Goes by the stored type code, not by the C++ class. The caller frees the set but not the holders
// in it.
DSet<DConstraintHolder*>* DDrawingEnvironment::findFixingConstraints() const
{
    auto* set = new DSet<DConstraintHolder*>();
    for (DConstraintHolder* h : *constraints_)
        if (h->getDClass() == TTypeDescriptor("FxdC"))
            set->append(h);
    return set;
}

DSet<DVariable*>* DDrawingEnvironment::getAllVariables() const
{
    auto* set = new DSet<DVariable*>();
    for (int i = 0; i < shapes_->getCount(); ++i) {
        // The set a shape returns is freed here, though the variables in it are not; a shape may
        // also return null.
        std::unique_ptr<DSet<DVariable*>> own(shapes_->getItem(i)->getVariables());
        if (own)
            for (DVariable* v : *own)
                set->appendOnce(v);
    }
    for (DConstraintHolder* h : *constraints_)
        for (unsigned i = 0; i < h->getVariableCount(); ++i)
            set->append(h->getVariable(i));
    return set;
}

// The flag is ignored. Permanent constraints come before temporary ones, and empty slots are left
// out, so an index in the result need not match a constraint's index in its holder. The evaluators
// stay with their constraints.
std::vector<MathEvaluator*> DDrawingEnvironment::getAllConstraintExpressions(bool) const
{
    std::vector<MathEvaluator*> result;
    for (const auto* list : {constraints_.get(), temporaries_.get()})
        for (DConstraintHolder* h : *list)
            for (unsigned i = 0; i < h->getConstraintCount(); ++i) {
                const DConstraintPtr p = h->getConstraintPtr(i);
                if (p.getConstraint())
                    result.push_back(p.getMathEvaluator());
            }
    return result;
}

// The order is that of painting: labels of shapes, then of holders, then the free labels, which
// drawingCore therefore draws on top. The same order decides how the component lists are numbered.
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

// Rebuilds the cached lists from the labels as they are now. Each query below calls it first, so
// labels may come and go without anyone having to tell the cache.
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
    // Indices here start at 0, and anything out of range gives null.
    return i >= 0 && i < int(labelLists_.size()) ? labelLists_[size_t(i)] : nullptr;
}

int DDrawingEnvironment::getComponentListCount() const
{
    refreshLabelLists();
    return int(labelLists_.size());
}

// Steps backwards through the lists for moving between labels. With three lists, null gives the
// third, the third gives the second, and the first gives null. An unknown list gives null as well.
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

// The mirror of before: null gives the first list, and the last list gives null.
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

// Counts from 1 so that 0 can mean "not one of ours". Subtract one before passing the result to
// getComponentList.
int DDrawingEnvironment::getIndexOfList(const ECompList* list) const
{
    refreshLabelLists();
    for (size_t i = 0; i < labelLists_.size(); ++i)
        if (labelLists_[i] == list)
            return int(i) + 1;
    return 0;
}

// Copies the model through one shape map, shapes first, so that holders and labels cloned
// afterwards can be tied to the copied shapes. Links noted in the resolver are not ready on
// return: the caller must run resolveAll, as the clipboard commands do. The selection and
// temporary constraints are not copied.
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
    // The copy takes ownership of the three new containers.
    auto* copy = new DDrawingEnvironment(graphics_, width_, height_, shapes, constraints, labels, showAxes_,
                                         independentName_, dependentName_, showGrid_, gridThickness_,
                                         gridColor_, showFrame_);
    // The named variables go with the copy, values and all; made anew they
    // would start at 1 and the copy would solve to another picture.
    copy->variables_.copyFrom(variables_, &map);
    return copy;
}

// The field order is the stored format: readFrom reads the same fields in the same sequence,
// height before width, so the two must change together. Each list is preceded by its count.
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
    // Says that no further list follows; readFrom skips its last section on this value.
    s->writeBoolean(false);
}

// Replaces the whole content of the drawing. If the stream turns out damaged, the exception
// reaches the caller and the drawing is left without shapes, holders or labels, though simple
// settings read before the failure stay as read.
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
        // Both sizes must lie from 1 to kMaxSize, so a damaged number cannot lead to an enormous
        // picture later.
        if (height_ < 1 || height_ > kMaxSize || width_ < 1 || width_ > kMaxSize)
            DrawingInStream::damaged();
        showAxes_ = s->readBoolean();
        independentName_ = s->readQString();
        dependentName_ = s->readQString();
        showGrid_ = s->readBoolean();
        gridThickness_ = s->readInt();
        gridColor_ = s->readColor();
        showFrame_ = s->readBoolean();
        variables_.readFrom(&in);
        // Every record takes at least a code and a length.
        const int shapeCount = in.readListCount(8);
        // A null record is passed over, so fewer shapes than shapeCount may end up in the list.
        for (int i = 0; i < shapeCount; ++i)
            if (DShape* shape = in.readGenericShape())
                shapes_->addItem(shape);
        const int holderCount = in.readListCount(8);
        for (int i = 0; i < holderCount; ++i)
            if (DConstraintHolder* holder = in.readGenericConstraint())
                constraints_->append(holder);
        // A label body holds four doubles and a list.
        const int labelCount = in.readListCount(36);
        // The 36 bytes asked for per label are four doubles of 8 bytes plus at least 4 for the
        // list.
        for (int i = 0; i < labelCount; ++i) {
            auto* label = new DShapeLabel();
            // Noted before its body is read: if readFrom throws, the label is not in labels_ yet
            // and only the stream's tables know of it.
            in.noteLabel(label);
            label->registerIn(this);
            label->readFrom(&in);
            labels_->append(label);
        }
        // Has to wait until shapes, holders and labels are all in, while a failure can still be
        // undone by the handler below.
        in.checkOwnership(shapes_->getList());
        if (s->readBoolean()) {
            // Older content is read only to move the stream past it; the local list is dropped at
            // the end of the block.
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
        // The variable table must let go before tearDown frees what was read, for the same reason
        // as the lists above.
        variables_.forgetVariables(&in);
        in.tearDown();
        throw;
    }
    // Reached only when everything was read. Registration follows, once the drawing is whole.
    in.endDrawingRead();
    registerParts();
}

// Brings labels and plots up to date after a read. It is resolveLabels without the marking of
// variables and without discarding computed plots.
void DDrawingEnvironment::doPostRead()
{
    ScriptEnable scope;
    for (DConstraintHolder* h : *constraints_)
        if (h->hasLabel())
            h->updateLabel();
    for (int i = 0; i < shapes_->getCount(); ++i)
        if (auto* plot = dynamic_cast<DPlot*>(shapes_->getItem(i)))
            plot->updateEvaluator();
}

void DDrawingEnvironment::writeToText(TextStream* out) const
{
    out->writeString("-diagram-");
}

// The argument is ignored and the base class is told false in every case. A drawing that is in no
// view only has its picture marked stale.
void DDrawingEnvironment::markChanged(bool)
{
    pictureDirty_ = true;
    if (TView* view = getView())
        view->invalidate(QRegion(getCoreLocation()));
    EStructComp::markChanged(false);
}

void DDrawingEnvironment::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\fbox{$");
    // The cast is needed because pictureForm is not const, while exporting is.
    out->writePicture(const_cast<DDrawingEnvironment*>(this)->pictureForm(), false);
    out->writeString("$} ");
}

// A drawing has no value to compute with, so an expression that contains one gets the symbol
// "unknown".
ScriptObject* DDrawingEnvironment::getScriptForm(ScriptPosition* position)
{
    return new ScriptSymbolObject(position, new ScriptString("unknown"));
}

// Sets the drawing's box and tells graphics_ where its area lies. The baseline runs along the
// bottom of the area, with only the frame's margin below it.
void DDrawingEnvironment::computeLayout(EGraphics* g)
{
    const int w = g->scaleFixedPoints(width_, true);
    const int h = g->scaleFixedPoints(height_, false);
    // The frame's margin: 4 fixed points on every side while it is shown.
    frameMarginX_ = showFrame_ ? g->scaleFixedPoints(4, true) : 0;
    frameMarginY_ = showFrame_ ? g->scaleFixedPoints(4, false) : 0;
    // A drawing laid out but never painted (out of sight when the document
    // is exported) makes its picture for this pass as well.
    if (!g->isPrinting()) {
        // Kept for recomputePicture. A printing pass leaves them alone, so the picture for the
        // screen does not take on the printer's resolution.
        baseFontSize_ = g->getBaseFontSize();
        magnification_ = g->getMagnification();
        dpiX_ = g->getDpiX();
        dpiY_ = g->getDpiY();
    }
    // Up is negative. With a height of 100, a width of 200 and margins of 4, the ascent is -104,
    // the descent 4 and the width 208.
    coreAscent_ = -(h + frameMarginY_);
    coreDescent_ = frameMarginY_;
    coreWidth_ = w + 2 * frameMarginX_;
    resetToCore();
    changed_ = false;
    pictureDirty_ = true;
    graphics_.setArea(QPoint(basepoint_.x() + frameMarginX_, basepoint_.y() - h), w, h);
    // The clone may be null, and then graphics_ keeps the scaler it has.
    std::unique_ptr<EPageScaler> scaler(g->cloneScaler());
    if (scaler)
        graphics_.setScaler(*scaler);
}

// Centres the labels on what they belong to. Both callers lay the labels out and begin the drawing
// first, because the positions depend on the labels' sizes and on the current area.
void DDrawingEnvironment::placeLabels()
{
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->recenterLabel(graphics_);
    for (DConstraintHolder* h : *constraints_)
        h->recenterLabel(graphics_);
    for (DShapeLabel* l : *labels_)
        l->setBasepoint();
}

// On the printer the model is painted directly; on screen a stored picture is shown and rebuilt
// only when stale. Either way computeLayout must have run, as the margins come from there.
void DDrawingEnvironment::draw(EGraphics* g)
{
    EGraphics& eg = *g;
    const int w = eg.scaleFixedPoints(width_, true);
    const int h = eg.scaleFixedPoints(height_, false);
    const int mx = frameMarginX_, my = frameMarginY_;
    const QPoint area(basepoint_.x() + mx, basepoint_.y() - h);
    // A QRect made from two corners includes both, hence the -1. With the basepoint at 10, 200, a
    // 100 by 50 area and margins of 4, the frame spans 10 to 117 and 146 to 203, which is 108 by
    // 58.
    const QRect frame(QPoint(basepoint_.x(), basepoint_.y() - h - my),
                      QPoint(basepoint_.x() + w + 2 * mx - 1, basepoint_.y() + my - 1));
    if (eg.isPrinting()) {
        // Straight onto the printer, from the model as it is now.
        for (DBaseLabel* label : gatherAllLabels())
            label->computeLayout(g);
        graphics_.beginDrawing(g, area, w, h);
        // Grid and axes are dropped so that drawingCore makes them anew for the printer's area.
        axes_.reset();
        grid_.reset();
        placeLabels();
        eg.clipTo(frame);
        drawingCore();
        eg.resetClipping();
        graphics_.endDrawing();
        pictureDirty_ = false;
    } else {
        // A change of size also forces a rebuild, even when nobody marked the picture stale.
        if (pictureDirty_ || picture_.width() != w || picture_.height() != h) {
            refreshLabelLists();
            for (DBaseLabel* label : gatherAllLabels())
                label->computeLayout(g);
            // Must be stored before recomputePicture, which takes its resolution and font size
            // from these fields.
            baseFontSize_ = eg.getBaseFontSize();
            magnification_ = eg.getMagnification();
            dpiX_ = eg.getDpiX();
            dpiY_ = eg.getDpiY();
            recomputePicture(w, h);
        }
        if (rubberBandShown_) {
            eg.clipTo(frame);
            eg.eraseRect(frame);
            // While the rubber band is out, only the stored picture is copied again beneath it, so
            // dragging does not repaint the model. The clip keeps the band inside the frame.
            eg.drawPixmap(area, w, picture_);
            eg.frameRectGray(rubberBand_);
            eg.resetClipping();
        } else {
            eg.eraseRect(frame);
            eg.drawPixmap(area, w, picture_);
        }
    }
    // Drawn last, because eraseRect above wipes the whole frame area.
    if (showFrame_)
        eg.frameRectBold(frame, active_ ? QColor(Qt::darkGreen) : QColor(Qt::black));
}

// Paints the model into an image of w by h pixels and keeps it as the pixmap that draw shows. With
// layOutLabels set, the labels are first laid out for this image; draw has already done so itself.
void DDrawingEnvironment::recomputePicture(int w, int h, bool layOutLabels)
{
    const QPoint area(basepoint_.x() + frameMarginX_, basepoint_.y() - h);
    // Painted at the resolution of the pass that shows it, so that page
    // points, fonts and pen widths come out as on the view itself.
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    // Qt wants dots per metre, and an inch is 0.0254 m: 96 dpi becomes 3780.
    image.setDotsPerMeterX(qRound(dpiX_ / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY_ / 0.0254));
    // A new QImage has undefined pixels, so it needs filling before anything is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The model paints in page coordinates; the shift brings the area's top left corner to pixel
    // 0, 0.
    painter.translate(-area.x(), -area.y());
    painter.setClipRect(QRect(area, QSize(w, h)));
    {
        // The inner block ends the life of this object before painter.end(), as it works on that
        // painter.
        EGraphics g(&image, &painter, baseFontSize_, magnification_, 1.0e7);
        if (layOutLabels) {
            refreshLabelLists();
            for (DBaseLabel* label : gatherAllLabels())
                label->computeLayout(&g);
        }
        graphics_.beginDrawing(&g, area, w, h);
        axes_.reset();
        grid_.reset();
        placeLabels();
        drawingCore();
        graphics_.endDrawing();
    }
    painter.end();
    picture_ = QPixmap::fromImage(image);
    pictureDirty_ = false;
}

// Paints from back to front: grid, axes, shapes, constraints, the current stroke, then labels.
// Both callers have called beginDrawing on graphics_ and follow up with endDrawing.
void DDrawingEnvironment::drawingCore()
{
    if (showGrid_) {
        // Made on first need and kept until the view or the area changes.
        if (!grid_)
            renderGrid();
        graphics_.setLineProperties(DLineProperties(gridThickness_, 0, gridColor_, false, false), true);
        grid_->draw(graphics_);
        // Back to a thin black line, so the grid's colour and thickness do not carry over to what
        // is drawn next.
        graphics_.setLineProperties(DLineProperties(1, 0, Qt::black, false, false), true);
    }
    if (showAxes_) {
        graphics_.beginAxesText();
        if (!axes_)
            renderAxes();
        graphics_.setLineProperties(DLineProperties(0, 0, Qt::black, false, false), true);
        axes_->draw(graphics_);
        graphics_.setLineProperties(DLineProperties(1, 0, Qt::black, false, false), true);
        graphics_.endAxesText();
    }
    // Comes before the holders are drawn, since it settles how many ticks each equal-length mark
    // shows.
    numberEqualLengthTicks();
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->draw(graphics_);
    for (DConstraintHolder* holder : *constraints_)
        holder->draw(graphics_);
    graphics_.setLineColor(Qt::black);
    if (EGraphics* g = graphics_.getGraphics()) {
        // A line needs two points; a stroke that has only just begun shows nothing.
        if (stroke_.size() > 1) {
            g->movePen(stroke_.front());
            for (size_t i = 1; i < stroke_.size(); ++i)
                g->drawLineTo(stroke_[i]);
        }
    }
    for (DBaseLabel* label : gatherAllLabels())
        label->draw(graphics_);
}

// Gives equal-length constraints that share a segment, directly or through others, the same number
// of ticks. Take three holders where the first and third share a segment: they start in groups 0,
// 1 and 2, the third joins group 0, and the final numbering gives one tick to the first and third
// and two to the second.
void DDrawingEnvironment::numberEqualLengthTicks()
{
    std::vector<DEqualLengthCH*> e;
    for (DConstraintHolder* h : *constraints_)
        if (h->getDClass() == TTypeDescriptor("EqlC"))
            e.push_back(static_cast<DEqualLengthCH*>(h));
    const int n = int(e.size());
    if (n == 0)
        return;
    if (n == 1) {
        e[0]->setSlashCount(1);
        return;
    }
    std::vector<std::vector<int>> groups(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        // Until the final numbering, the slash count serves as the index of the group the holder
        // is in.
        e[size_t(j)]->setSlashCount(j);
        groups[size_t(j)].push_back(j);
    }
    for (int k = 0; k < n; ++k)
        for (DSegment* s : e[size_t(k)]->getSegments())
            for (int l = 0; l < n; ++l) {
                if (l == k || !e[size_t(l)]->constrainsSegment(s))
                    continue;
                const int a = e[size_t(k)]->getSlashCount(), b = e[size_t(l)]->getSlashCount();
                if (a == b)
                    continue;
                // The higher group always moves into the lower one, so the surviving index is that
                // of the group's earliest holder.
                const int hi = std::max(a, b), lo = std::min(a, b);
                for (int member : groups[size_t(hi)]) {
                    e[size_t(member)]->setSlashCount(lo);
                    if (std::find(groups[size_t(lo)].begin(), groups[size_t(lo)].end(), member)
                        == groups[size_t(lo)].end())
                        groups[size_t(lo)].push_back(member);
                }
                // Emptied so that the numbering below skips it.
                groups[size_t(hi)].clear();
            }
    int number = 0;
    for (const auto& group : groups) {
        if (group.empty())
            continue;
        // Counts only groups that still have members, so the tick numbers run 1, 2, 3 without
        // gaps.
        ++number;
        for (int member : group)
            e[size_t(member)]->setSlashCount(number);
    }
}

// Picks a step of 1, 2 or 5 times a power of ten that divides the extent into at least five parts.
// For 70 the step is 10; for 30, 10 gives only three parts, so it is 5; for 12 it is 2.
double DDrawingEnvironment::gridStep(double extent)
{
    // Written as a negation so that NaN is caught along with zero and negative extents.
    if (!(extent > 0.0) || !std::isfinite(extent))
        return 1.0;
    double s = std::pow(10.0, std::floor(std::log10(extent)));
    for (double divisor : {1.0, 2.0, 5.0}) {
        if (extent / (s / divisor) >= 5)
            return s / divisor;
    }
    // The quotient extent / s is at least 1, so dividing by 5 normally suffices; only rounding in
    // the logarithm can lead here.
    return s / 10;
}

// Chooses where an axis crosses the visible range: at zero if zero is strictly inside, otherwise
// at a multiple of the step near the edge closest to zero.
double DDrawingEnvironment::axisOrigin(double low, double high, double step, bool& farSide)
{
    farSide = false;
    if (low < 0 && high > 0)
        return 0.0;
    // The first multiple strictly above low: 3 with step 2 gives 4, and 0 gives 2, so the axis
    // stands clear of the edge.
    if (low >= 0)
        return (std::floor(low / step) + 1) * step;
    // The range lies at or below zero, so the axis goes to its upper end: a high of -3 with step 2
    // gives -4. The flag lets the labels move to the other side of the axis.
    farSide = true;
    return std::floor(high / step) * step;
}

namespace {
// Guards the loops against views so large or small that the steps would not
// move the position.
constexpr int kMaxLines = 1000;
} // namespace

void DDrawingEnvironment::renderGrid()
{
    grid_ = std::make_unique<DPlotGroup>();
    const DPoint tl = graphics_.getTopLeftPoint(), br = graphics_.getBottomRightPoint();
    const double left = tl.x, top = tl.y, right = br.x, bottom = br.y;
    // In drawing coordinates y grows upwards, so top minus bottom is the positive extent.
    const double sx = gridStep(right - left), sy = gridStep(top - bottom);
    bool farX, farY;
    const double x0 = axisOrigin(left, right, sx, farX), y0 = axisOrigin(bottom, top, sy, farY);
    int n = 0;
    // One counter serves all four loops. The vertical lines stop at 1000 and the horizontal ones
    // at 2000 in total, which leaves the latter at least 1000 of their own.
    for (double x = x0; x >= left && n < kMaxLines; x -= sx, ++n)
        grid_->addElement(new DPlotLine(DPoint(x, bottom), DPoint(x, top)));
    // Starts one step away, as the loop before has already drawn the line at x0.
    for (double x = x0 + sx; x <= right && n < kMaxLines; x += sx, ++n)
        grid_->addElement(new DPlotLine(DPoint(x, bottom), DPoint(x, top)));
    for (double y = y0; y >= bottom && n < 2 * kMaxLines; y -= sy, ++n)
        grid_->addElement(new DPlotLine(DPoint(left, y), DPoint(right, y)));
    for (double y = y0 + sy; y <= top && n < 2 * kMaxLines; y += sy, ++n)
        grid_->addElement(new DPlotLine(DPoint(left, y), DPoint(right, y)));
}

// Uses the same steps and origins as renderGrid, so the tick labels fall on grid lines.
void DDrawingEnvironment::renderAxes()
{
    axes_ = std::make_unique<DPlotGroup>();
    const DPoint tl = graphics_.getTopLeftPoint(), br = graphics_.getBottomRightPoint();
    const double left = tl.x, top = tl.y, right = br.x, bottom = br.y;
    const double sx = gridStep(right - left), sy = gridStep(top - bottom);
    bool farX, farY;
    const double x0 = axisOrigin(left, right, sx, farX), y0 = axisOrigin(bottom, top, sy, farY);
    // The horizontal axis sits at height y0, so its labels depend on farY, and those of the
    // vertical axis on farX.
    const auto horizontal = farY ? DTickLabel::kFarSide : DTickLabel::kNormal;
    const auto vertical = farX ? DTickLabel::kFarSide : DTickLabel::kNormal;
    int n = 0;
    // Both directions start one step from the crossing, so the point where the axes meet gets no
    // label.
    for (double x = x0 - sx; x >= left && n < kMaxLines; x -= sx, ++n)
        axes_->addElement(new DHorizAxisLabel(DPoint(x, y0), horizontal));
    for (double x = x0 + sx; x <= right && n < kMaxLines; x += sx, ++n)
        axes_->addElement(new DHorizAxisLabel(DPoint(x, y0), horizontal));
    for (double y = y0 - sy; y >= bottom && n < 2 * kMaxLines; y -= sy, ++n)
        axes_->addElement(new DVertAxisLabel(DPoint(x0, y), vertical));
    for (double y = y0 + sy; y <= top && n < 2 * kMaxLines; y += sy, ++n)
        axes_->addElement(new DVertAxisLabel(DPoint(x0, y), vertical));
    axes_->addElement(new DPlotLine(DPoint(left, y0), DPoint(right, y0)));
    axes_->addElement(new DPlotLine(DPoint(x0, top), DPoint(x0, bottom)));
}

// Plots, grid and axes are computed for the visible range and are worthless once it changes, so
// every change of the view must pass through here.
void DDrawingEnvironment::invalidatePlots()
{
    for (int i = 0; i < shapes_->getCount(); ++i)
        if (auto* plot = dynamic_cast<DPlot*>(shapes_->getItem(i)))
            plot->invalidatePlot();
    axes_.reset();
    grid_.reset();
    pictureDirty_ = true;
}

void DDrawingEnvironment::moveCanvas(const QPoint& delta)
{
    graphics_.moveCanvas(delta);
    // After the move, so that nothing is rebuilt for the old position.
    invalidatePlots();
    refresh(false);
}

void DDrawingEnvironment::rescaleAround(const QPoint& centre, double factor)
{
    // A zoom that would carry the scale past a bound is refused, so the view
    // never ends up beyond it. A drawing from another writer may come with a
    // scale already outside the range: there every step back toward the range
    // is taken, or the drawing could never be zoomed at all.
    const double scale = graphics_.getScale();
    // A factor above 1 lowers the scale: 10 with factor 2 becomes 5. A factor of zero or less must
    // not be divided by and gives 0 instead.
    const double next = factor > 0.0 ? scale / factor : 0.0;
    const bool inRange = next >= kMinScale && next <= kMaxScale;
    // A step must move toward the range without overshooting its far end. From four times
    // kMaxScale, factor 2 gives twice kMaxScale, which is still outside but nearer, so it is
    // taken.
    const bool towardRange = (scale > kMaxScale && next < scale && next >= kMinScale)
                             || (scale < kMinScale && next > scale && next <= kMaxScale);
    if (inRange || towardRange)
        graphics_.rescaleAround(centre, factor);
    invalidatePlots();
    refresh(true);
}
