// The coordinate label of a fixed vertex: measuring and placing "(x, y)",
// painting it (grey lists while the math waits to be resolved), parsing both
// lists, copies and the stored body.
#include "drawing/model/DVertexLabel.h"

#include "document/ECompList.h"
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

#include <algorithm>

namespace {

// Lays out two editable lists as one "(x, y)" box and parses them into the two evaluators that can
// drive a fixed vertex. Painting triggers pending layout: computeLayout measures the parts, then
// setBasepoint turns the model position into logical places for them and for the frame. An edit
// found during layout clears valid_, which greys the lists until makeMathEvaluator succeeds again.
// Placement and parsing look up the drawing through the parent of the lists, so registerIn has to
// come before them.
constexpr short kMathStyle = 3;

ECompList* preparedList(ECompList* list)
{
    // A missing list becomes an empty one, so the label's methods use both lists without null
    // tests. A list passed in is taken over and deleted by the label.
    ECompList* l = list ? list : new ECompList();
    l->setBoxType(ELineLayout::kGrayFrameBox);
    l->setDownSize(0);
    return l;
}

// The parsed tree of a list, freed when the holder goes.
struct ParsedList {
    explicit ParsedList(ECompList* list) : parser(list, true), tree(parser.doParse()) {}
    ~ParsedList()
    {
        if (tree)
            tree->free();
    }
    // A copy would free the same tree a second time.
    ParsedList(const ParsedList&) = delete;
    ParsedList& operator=(const ParsedList&) = delete;
    ScriptObject* object() const
    {
        // Null stands for a failed parse, a node of another kind and an object that cannot make an
        // evaluator, so the caller needs a single test.
        auto* o = dynamic_cast<ScriptObject*>(tree);
        return o && o->canMakeEvaluator() ? o : nullptr;
    }

    // Must stay declared before tree: members are initialised in declaration order, and the
    // initialiser of tree runs this parser.
    PMathParser parser;
    ScriptNode* tree;
};

} // namespace

DVertexLabel::DVertexLabel(ECompList* xList, ECompList* yList)
    : xList_(preparedList(xList)), yList_(preparedList(yList))
{
    leftBracket_.character = QLatin1Char('(');
    rightBracket_.character = QLatin1Char(')');
}

DVertexLabel::DVertexLabel(const DPoint& centre, const DPoint& offset, ECompList* xList, ECompList* yList)
    : DBaseLabel(centre, offset), xList_(preparedList(xList)), yList_(preparedList(yList)), valid_(false)
{
    leftBracket_.character = QLatin1Char('(');
    rightBracket_.character = QLatin1Char(')');
}

DVertexLabel::~DVertexLabel()
{
    delete xList_;
    horizontal_.reset();
    delete yList_;
    vertical_.reset();
}

void DVertexLabel::registerIn(DDrawingEnvironment* drawing)
{
    xList_->setParent(drawing);
    yList_->setParent(drawing);
}

DDrawingEnvironment* DVertexLabel::getEnvironment() const
{
    // Only the x list is asked, which suffices because registerIn gives both lists the same
    // parent.
    return dynamic_cast<DDrawingEnvironment*>(xList_->getParent());
}

DClick DVertexLabel::classifyClick(const QPoint& point)
{
    // A list still waiting for layout has no current location and is passed over; the click then
    // counts as one on the frame.
    for (ECompList* list : {xList_, yList_})
        if (!list->needsLayout() && list->getCoreLocation().contains(point))
            return DClick::labelText(list);
    return DClick::labelFrame(this);
}

bool DVertexLabel::listsNeedLayout() const
{
    return xList_->needsLayout() || yList_->needsLayout();
}

void DVertexLabel::computeLayout(EGraphics* g)
{
    if (xList_->isChanged() || yList_->isChanged()) {
        // While fresh_ is set, changed lists do not cost the label its validity. The flag is used
        // up here, so the next change does.
        if (!fresh_)
            valid_ = false;
        fresh_ = false;
    }
    for (ECompList* list : {xList_, yList_})
        if (list->needsLayout())
            list->computeLayout(g);
    leftBracket_ = EBigCharData();
    leftBracket_.character = QLatin1Char('(');
    // Ascents are negative: the smaller one belongs to the taller list.
    leftBracket_.ascent = std::min(xList_->getAscent(), yList_->getAscent());
    // Descents are positive, so the larger one counts: ascents of -12 and -20 with descents of 4
    // and 7 give brackets from -20 to 7, enough for both lists.
    leftBracket_.descent = std::max(xList_->getDescent(), yList_->getDescent());
    g->setStyle(kMathStyle);
    g->pushDownSize(0);
    g->measureBracketChar(leftBracket_);
    // Takes over the measured size, so both brackets match without a second measurement.
    rightBracket_ = leftBracket_;
    rightBracket_.character = QLatin1Char(')');
    // The 4 extra units are space around the comma; setBasepoint puts 2 of them before it.
    commaWidth_ = g->measureString(QStringLiteral(",")) + 4;
    g->popDownSize();
}

void DVertexLabel::setBasepoint()
{
    DDrawingEnvironment* drawing = getEnvironment();
    // Without a drawing there is no mapping to logical units, and without layout the widths are
    // out of date.
    if (!drawing || listsNeedLayout())
        return;
    const DDrawingGraphics& graphics = drawing->getDrawingGraphics();
    const QPoint q = graphics.modelToLogical(centre_ + offset_);
    const int wx = xList_->getWidth(), wy = yList_->getWidth(), c = commaWidth_;
    // Centres lists and comma on the label's point, brackets not counted. With q.x 100, widths 30
    // and 20 and a comma width of 10, s is 70 and the y list starts at 110.
    const int s = q.x() - (wx + c + wy) / 2;
    xList_->setBasepoint(QPoint(s, q.y()));
    yList_->setBasepoint(QPoint(s + wx + c, q.y()));
    // QRect's corners are inclusive, hence the -1 on the right and bottom.
    frame_ = QRect(QPoint(s - leftBracket_.width, q.y() + leftBracket_.ascent),
                   QPoint(s + wx + c + wy + rightBracket_.width - 1, q.y() + leftBracket_.descent - 1));
    leftPosition_ = QPoint(s - leftBracket_.width, q.y());
    commaPosition_ = QPoint(s + wx + 2, q.y());
    rightPosition_ = QPoint(s + wx + 2 + c + wy, q.y());
    // The margin is added before the conversion, so the model corners used for the selection frame
    // include it.
    frame_.adjust(-3, -3, 3, 3);
    topLeft_ = graphics.logicalToModel(frame_.topLeft());
    bottomRight_ = graphics.logicalToModel(frame_.bottomRight());
}

void DVertexLabel::draw(DDrawingGraphics& graphics)
{
    EGraphics* g = graphics.getGraphics();
    if (!g)
        return;
    // Measuring needs a graphics object, so pending layout waits until painting. It must precede
    // the erase, because setBasepoint computes frame_.
    if (listsNeedLayout()) {
        computeLayout(g);
        setBasepoint();
    }
    g->eraseRect(frame_);
    const QColor listColour = valid_ || fresh_ ? QColor(Qt::black) : DDrawingGraphics::kGrayColor;
    g->setStyle(kMathStyle);
    g->pushDownSize(0);
    g->movePen(leftPosition_);
    g->drawBracketChar(leftBracket_);
    graphics.setLineColor(listColour);
    xList_->draw(g);
    graphics.setLineColor(Qt::black);
    // The lists leave their own fonts behind.
    g->setStyle(kMathStyle);
    g->movePen(commaPosition_);
    g->drawText(QStringLiteral(","));
    graphics.setLineColor(listColour);
    yList_->draw(g);
    g->movePen(rightPosition_);
    graphics.setLineColor(Qt::black);
    g->drawBracketChar(rightBracket_);
    g->popDownSize();
    if (selected_) {
        if (attached_)
            graphics.drawLabelFrame(topLeft_, bottomRight_, attachPoint_);
        else
            graphics.drawLabelFrame(topLeft_, bottomRight_);
    }
}

void DVertexLabel::gatherLists(DSet<ECompList*>* lists)
{
    lists->append(xList_);
    lists->append(yList_);
}

void DVertexLabel::makeMathEvaluator()
{
    // An empty list drops both evaluators, unlike a failed parse below, which returns without
    // touching them or valid_.
    if (xList_->getCount() == 0 || yList_->getCount() == 0) {
        horizontal_.reset();
        vertical_.reset();
        valid_ = false;
        return;
    }
    ScriptEnable scope;
    const ParsedList x(xList_);
    const ParsedList y(yList_);
    ScriptObject* xObject = x.object();
    ScriptObject* yObject = y.object();
    if (!xObject || !yObject)
        return;
    std::unique_ptr<MathEvaluator> h(xObject->makeEvaluator(getEnvironment()));
    std::unique_ptr<MathEvaluator> v(yObject->makeEvaluator(getEnvironment()));
    if (!h || !v)
        return;
    // Both are replaced together, so an x evaluator from new text is never paired with a y
    // evaluator from old text.
    horizontal_ = std::move(h);
    vertical_ = std::move(v);
    valid_ = true;
}

DVertexLabel* DVertexLabel::clone(DShapeMap* map) const
{
    TResolver* resolver = map ? map->getResolver() : nullptr;
    // The copy begins invalid and without evaluators; makeMathEvaluator has to run on it before it
    // can drive a vertex.
    return new DVertexLabel(centre_, offset_, static_cast<ECompList*>(xList_->clone(resolver)),
                            static_cast<ECompList*>(yList_->clone(resolver)));
}

void DVertexLabel::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    s->writeDouble(centre_.x);
    s->writeDouble(centre_.y);
    s->writeDouble(offset_.x);
    s->writeDouble(offset_.y);
    xList_->writeTo(s);
    yList_->writeTo(s);
}

void DVertexLabel::readFrom(DrawingInStream* in)
{
    centre_.x = in->readDouble();
    centre_.y = in->readDouble();
    offset_.x = in->readDouble();
    offset_.y = in->readDouble();
    in->readList(xList_);
    in->readList(yList_);
    // Evaluators are not stored but rebuilt from the lists just read.
    makeMathEvaluator();
}
