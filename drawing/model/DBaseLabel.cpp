// Labels of drawings: placement of the list around its centre, hit
// rectangle, stored form, copies and the parsing of driving labels.
#include "drawing/model/DBaseLabel.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "parsers/PMathParser.h"

// Places, draws, hit-tests, stores and copies the math labels of a drawing. A new centre passes
// through setBasepoint, which turns centre plus offset into view coordinates, positions the list
// and derives the model rectangle that ownsPoint tests and draw frames. This needs a registered
// drawing and a laid-out list; until both exist the rectangle keeps its former value, and draw
// catches up on layout and placement. Constraint labels add an evaluator parsed from the list,
// with flags telling whether it still matches the text, and plot labels can hide all of this.
bool DBaseLabel::ownsPoint(const DPoint& p) const
{
    return topLeft_.x <= p.x && p.x <= bottomRight_.x && bottomRight_.y <= p.y && p.y <= topLeft_.y;
}

DClick DBaseLabel::classifyClick(const QPoint&)
{
    return DClick::labelFrame(this);
}

void DBaseLabel::setCenter(const DPoint& centre)
{
    centre_ = centre;
    setBasepoint();
}

DSingleLabel::DSingleLabel(ECompList* list) : list_(list ? list : new ECompList())
{
    list_->setBoxType(ELineLayout::kGrayFrameBox);
    list_->setDownSize(0);
}

DSingleLabel::DSingleLabel(const DPoint& centre, const DPoint& offset, ECompList* list)
    : DBaseLabel(centre, offset), list_(list ? list : new ECompList())
{}

DSingleLabel::~DSingleLabel()
{
    delete list_;
}

void DSingleLabel::registerIn(DDrawingEnvironment* drawing)
{
    list_->setParent(drawing);
}

DDrawingEnvironment* DSingleLabel::getEnvironment() const
{
    // The list's parent is the only link to the drawing. The cast yields null when there is no
    // parent or the parent is another kind of container, so callers have to test the result.
    return dynamic_cast<DDrawingEnvironment*>(list_->getParent());
}

void DSingleLabel::computeLayout(EGraphics* g)
{
    if (list_->needsLayout())
        list_->computeLayout(g);
}

void DSingleLabel::setBasepoint()
{
    DDrawingEnvironment* drawing = getEnvironment();
    // Without a drawing there is no scale to convert with, and before layout the list's width
    // means nothing.
    if (!drawing || list_->needsLayout())
        return;
    const DDrawingGraphics& graphics = drawing->getDrawingGraphics();
    const QPoint q = graphics.modelToLogical(centre_ + offset_);
    // Only x is centred: with q.x() = 100 and a width of 40 the list starts at 80, while y is used
    // as it stands.
    list_->setBasepoint(QPoint(q.x() - list_->getWidth() / 2, q.y()));
    const QRect r = list_->getCoreLocation();
    // The margin of 3 is added in view units before converting back, so the frame keeps the same
    // distance from the text at any zoom. Presses in this margin are the ones classifyClick
    // reports as the frame.
    topLeft_ = graphics.logicalToModel(QPoint(r.left() - 3, r.top() - 3));
    bottomRight_ = graphics.logicalToModel(QPoint(r.right() + 3, r.bottom() + 3));
}

void DSingleLabel::draw(DDrawingGraphics& graphics)
{
    EGraphics* g = graphics.getGraphics();
    if (!g)
        return;
    // An edit can change the width, so placement has to follow layout. The call is virtual, which
    // lets a constraint label update its flags here first.
    if (list_->needsLayout()) {
        computeLayout(g);
        setBasepoint();
    }
    g->eraseRect(list_->getExtendedLocation());
    list_->draw(g);
    if (selected_) {
        if (attached_)
            graphics.drawLabelFrame(topLeft_, bottomRight_, attachPoint_);
        else
            graphics.drawLabelFrame(topLeft_, bottomRight_);
    }
}

void DSingleLabel::gatherLists(DSet<ECompList*>* lists)
{
    lists->append(list_);
}

DClick DSingleLabel::classifyClick(const QPoint& point)
{
    // The text's location is meaningful only after layout; before that, a press counts as the
    // frame.
    if (!list_->needsLayout() && list_->getCoreLocation().contains(point))
        return DClick::labelText(list_);
    return DClick::labelFrame(this);
}

void DSingleLabel::writeTo(DrawingOutStream* out) const
{
    // The order is the stored format: centre, offset, then the list's body. A change here has to
    // be mirrored in readFrom.
    TOutStream* s = out->getStream();
    s->writeDouble(centre_.x);
    s->writeDouble(centre_.y);
    s->writeDouble(offset_.x);
    s->writeDouble(offset_.y);
    list_->writeTo(s);
}

// Restores only the stored parts. The hit rectangle and the evaluator are left alone, so placement
// and parsing have to follow.
void DSingleLabel::readFrom(DrawingInStream* in)
{
    centre_.x = in->readDouble();
    centre_.y = in->readDouble();
    offset_.x = in->readDouble();
    offset_.y = in->readDouble();
    in->readList(list_);
}

DShapeLabel* DShapeLabel::clone(DShapeMap* map) const
{
    // A null map is allowed and means cloning without a resolver. The new label takes over the
    // cloned list; selection, attach point and hit rectangle are not carried over.
    auto* list = static_cast<ECompList*>(list_->clone(map ? map->getResolver() : nullptr));
    return new DShapeLabel(centre_, offset_, list);
}

DConstraintLabel::DConstraintLabel(ECompList* list) : DSingleLabel(list) {}

// No evaluator exists for the given list yet, so the label starts invalid, though fresh_ still
// lets it draw in black.
DConstraintLabel::DConstraintLabel(const DPoint& centre, const DPoint& offset, ECompList* list)
    : DSingleLabel(centre, offset, list), valid_(false)
{}

DConstraintLabel::~DConstraintLabel() = default;

void DConstraintLabel::computeLayout(EGraphics* g)
{
    // The first layout that finds the list changed only uses up fresh_; a later one clears valid_.
    // Starting from both true, the flags go to valid but not fresh, then to neither, until a
    // successful parse sets valid_ again.
    if (list_->isChanged()) {
        if (!fresh_)
            valid_ = false;
        fresh_ = false;
    }
    DSingleLabel::computeLayout(g);
}

void DConstraintLabel::draw(DDrawingGraphics& graphics)
{
    // Gray tells the user that the text no longer matches the evaluator in use.
    graphics.setLineColor(valid_ || fresh_ ? QColor(Qt::black) : DDrawingGraphics::kGrayColor);
    DSingleLabel::draw(graphics);
}

void DConstraintLabel::makeMathEvaluator()
{
    if (list_->getCount() == 0) {
        evaluator_.reset();
        valid_ = false;
        return;
    }
    ScriptEnable scope;
    PMathParser parser(list_, true);
    ScriptNode* tree = parser.doParse();
    // A failed parse and a result of another node type both give null here, and then evaluator_
    // and valid_ stay untouched.
    auto* object = dynamic_cast<ScriptObject*>(tree);
    if (object && object->canMakeEvaluator()) {
        MathEvaluator* made = object->makeEvaluator(getEnvironment());
        if (made) {
            evaluator_.reset(made);
            valid_ = true;
        }
    }
    // The tree serves only to build the evaluator, so it is freed on success and failure alike.
    if (tree)
        tree->free();
}

DConstraintLabel* DConstraintLabel::clone(DShapeMap* map) const
{
    // The evaluator is not copied. The copy starts invalid and needs its own makeMathEvaluator
    // call once it is registered.
    auto* list = static_cast<ECompList*>(list_->clone(map ? map->getResolver() : nullptr));
    return new DConstraintLabel(centre_, offset_, list);
}

DPlotLabel::DPlotLabel(ECompList* list) : DConstraintLabel(list) {}

DPlotLabel::DPlotLabel(const DPoint& centre, const DPoint& offset, ECompList* list)
    : DConstraintLabel(centre, offset, list)
{}

void DPlotLabel::draw(DDrawingGraphics& graphics)
{
    if (shown_)
        DConstraintLabel::draw(graphics);
}

void DPlotLabel::gatherLists(DSet<ECompList*>* lists)
{
    if (shown_)
        DConstraintLabel::gatherLists(lists);
}

DVariable* DPlotLabel::getIndependentVariable() const
{
    DDrawingEnvironment* drawing = getEnvironment();
    return drawing ? drawing->getNamedVariable(drawing->getIndependentName()) : nullptr;
}

DVariable* DPlotLabel::getDependentVariable() const
{
    DDrawingEnvironment* drawing = getEnvironment();
    return drawing ? drawing->getNamedVariable(drawing->getDependentName()) : nullptr;
}

std::vector<DVariable*> DPlotLabel::getAdditionalVariables() const
{
    std::vector<DVariable*> result;
    if (!evaluator_)
        return result;
    DSet<DVariable*> gathered;
    evaluator_->gatherVariables(&gathered);
    // With gathered variables x, y and a the result is a; with only x and a it is empty, although
    // a is neither plot variable.
    if (gathered.getCount() < 3)
        return result;
    DVariable* x = getIndependentVariable();
    DVariable* y = getDependentVariable();
    for (DVariable* v : gathered)
        if (v != x && v != y)
            result.push_back(v);
    return result;
}

DPlotLabel* DPlotLabel::clone(DShapeMap* map) const
{
    auto* list = static_cast<ECompList*>(list_->clone(map ? map->getResolver() : nullptr));
    return new DPlotLabel(centre_, offset_, list);
}
