// The shape tools build their shapes at once and hand them to an "Add Shape"
// command; selected vertices that belong to other shapes are copied, never
// shared, so a new shape is never tied to an old one by accident. Free
// selected vertices become the shape's own inside that command's step.
#include "drawing/editor/DShapeFactories.h"

#include "calculation/MathCompMaker.h"
#include "document/ECompList.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DToolMessages.h"
#include "drawing/editor/MakeShapeDialogs.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertex.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "parsers/PMathParser.h"

#include <QInputDialog>
#include <QLineEdit>
#include <memory>

using namespace DToolGeometry;

namespace {
// Builds vertices, sides, circles, triangles, quadrilaterals and plots, each returned as a
// command. For the tools that use the selection, accepts tests it, complain gives the text for a
// refusal, and generate expects a selection that accepts has passed. Selected vertices go through
// adopt, which lists the free ones in taken so that the DShapeCommand knows them. Triangles and
// quadrilaterals get their positions from ringCorners and their vertex objects from ringVertices.
// Plots ignore the selection and parse a typed expression instead.
QWidget* dialogParent(DDrawingEnvironment* drawing)
{
    TView* view = drawing->getView();
    return view ? view->dialogParent() : nullptr;
}

// The cast is unchecked, so the caller must know from kinds that item i is a vertex.
DVertex* vertexAt(DShapeSet* selected, int i)
{
    return static_cast<DVertex*>(selected->getItem(unsigned(i)));
}

DSegment* segmentAt(DShapeSet* selected, int i)
{
    return static_cast<DSegment*>(selected->getItem(unsigned(i)));
}

// A free vertex is taken over: the new shape uses it, and the shape's command
// takes it off the drawing's top level when it runs (and gives it back free on
// undo). A vertex of another shape is copied instead.
DVertex* adopt(std::vector<DVertex*>& taken, DVertex* v)
{
    DVertex* used = takeVertex(v);
    // Getting the same pointer back means that the vertex was free. A copy is new and not on the
    // drawing's top level, so the command has nothing to take off for it.
    if (used == v)
        taken.push_back(v);
    return used;
}

// Ends a and b of a new side: as the segment and curve tools choose them.
void sideEnds(DShapeSet* selected, std::vector<DVertex*>& taken, const DPoint& where, double c, DVertex*& a,
              DVertex*& b)
{
    const int n = selected->getCount();
    if (n == 0) {
        a = newVertex(where);
        b = newVertex(where + DPoint(c, 0));
    } else if (n == 1) {
        a = adopt(taken, vertexAt(selected, 0));
        // The second end lies one default side along x: with c = 2, a selected vertex at (1, 1)
        // gets its partner at (3, 1).
        b = newVertex(a->getPoint() + DPoint(c, 0));
    } else {
        a = adopt(taken, vertexAt(selected, 0));
        b = adopt(taken, vertexAt(selected, 1));
    }
}

bool isSideSelection(DShapeSet* selected)
{
    const SelectionKinds k = kinds(selected);
    // With no other kinds present, the selection is nothing but vertices, at most two, which is
    // what sideEnds indexes.
    return k.others == 0 && k.segments == 0 && k.vertices <= 2;
}

// The corners of a triangle (3) or quadrilateral (4) built on the selection;
// empty when the selection does not fit.
std::vector<DPoint> ringCorners(DShapeSet* selected, const DDrawingGraphics& g, const DPoint& where, double c,
                                int corners)
{
    // The order of the corners matters: selected vertices come first and in selection order,
    // because ringVertices pairs corner i with selected vertex i. An empty result is the sign of a
    // refusal.
    const SelectionKinds k = kinds(selected);
    const int n = selected->getCount();
    std::vector<DPoint> p;
    if (k.others > 0)
        return p;
    // With the origin at (0, 0) and c = 2 the corners are (0, 0), (2, 0) and (2, 2), and for a
    // quadrilateral also (0, 2).
    if (n == 0 || (n == 1 && k.vertices == 1)) {
        const DPoint o = n == 0 ? where : vertexAt(selected, 0)->getPoint();
        p = {o, o + DPoint(c, 0), o + DPoint(c, c)};
        if (corners == 4)
            p.push_back(o + DPoint(0, c));
    } else if (n == 1 && k.segments == 1) {
        const DPoint s = segmentAt(selected, 0)->getStart()->getPoint();
        const DPoint e = segmentAt(selected, 0)->getEnd()->getPoint();
        // Both new corners are set off from the segment's ends by this one vector, so the side
        // opposite the segment is parallel to it and equally long.
        const DPoint v = quarterTurn(e - s);
        if (corners == 3)
            p = {s, e, e + v};
        else
            p = {s, e, e + v, s + v};
    } else if (n == 2 && k.vertices == 2) {
        const DPoint a = vertexAt(selected, 0)->getPoint();
        const DPoint b = vertexAt(selected, 1)->getPoint();
        const DPoint v = quarterTurn(b - a);
        if (corners == 3)
            p = {a, b, b + v};
        else
            p = {a, b, b + v, a + v};
    } else if (n == 2 && k.segments == 2) {
        // Two segments fit only when they meet at an end; adjoiningCorners depends on this check.
        if (!adjoins(segmentAt(selected, 0), segmentAt(selected, 1), g))
            return p;
        DPoint f, corner, o;
        adjoiningCorners(segmentAt(selected, 0), segmentAt(selected, 1), g, f, corner, o);
        p = {f, corner, o};
        // Completes the parallelogram opposite the shared corner: (0, 2), corner (0, 0) and (3, 0)
        // give (3, 2).
        if (corners == 4)
            p.push_back(f - corner + o);
    } else if (n == 3 && k.vertices == 3) {
        p = {vertexAt(selected, 0)->getPoint(), vertexAt(selected, 1)->getPoint(),
             vertexAt(selected, 2)->getPoint()};
        // The same rule, with the second selected vertex as the corner between the other two: (0,
        // 0), (2, 0) and (2, 1) give (0, 1).
        if (corners == 4)
            p.push_back(p[0] - p[1] + p[2]);
    } else if (n == 4 && k.vertices == 4 && corners == 4) {
        // Four vertices are joined in the order of selection. For a triangle they match no case,
        // and the list stays empty.
        for (int i = 0; i < 4; ++i)
            p.push_back(vertexAt(selected, i)->getPoint());
    }
    return p;
}

// The vertex objects of the corners: selected vertices where the corner is
// one of them (taken over, or copied when they belong to a shape), new
// vertices elsewhere.
std::vector<DVertex*> ringVertices(DShapeSet* selected, std::vector<DVertex*>& taken,
                                   const std::vector<DPoint>& corners)
{
    const SelectionKinds k = kinds(selected);
    std::vector<DVertex*> v;
    for (size_t i = 0; i < corners.size(); ++i) {
        // Corners coincide with selected vertices only when no segment is selected. Two vertices
        // and four corners give two adopted vertices and two new ones; a selected segment keeps
        // its own ends, and the new shape gets vertices at the same places.
        if (k.segments == 0 && int(i) < k.vertices)
            v.push_back(adopt(taken, vertexAt(selected, int(i))));
        else
            v.push_back(newVertex(corners[i]));
    }
    return v;
}
} // namespace

// ---- shared geometry

double DToolGeometry::defaultSide(const DDrawingGraphics& graphics)
{
    return DDrawingGraphics::kShapeDefaultSideLength * graphics.getScale();
}

DVertex* DToolGeometry::takeVertex(DVertex* v)
{
    // A parent marks a vertex that belongs to a shape. The copy starts without one, while a free
    // vertex comes back as the same pointer, which adopt checks for.
    return v->getParent() ? new DVertex(*v, nullptr) : v;
}

DVertex* DToolGeometry::newVertex(const DPoint& p)
{
    return new DVertex(p.x, p.y, nullptr);
}

void DToolGeometry::curveControls(const DPoint& a, const DPoint& b, DPoint& c1, DPoint& c2)
{
    // Both controls are moved off the chord by the same third of this vector, so the curve bows to
    // one side. Its middle moves by three quarters of that third, which is a quarter of d.
    const DPoint d = quarterTurn(b - a);
    const DPoint third(d.x / 3, d.y / 3);
    c1 = a + third;
    c2 = b + third;
}

bool DToolGeometry::adjoins(DSegment* s, DSegment* t, const DDrawingGraphics& g)
{
    // All four pairs of ends are compared, since either segment may have been drawn in either
    // direction. Separate vertices at nearly the same place count as well as a shared one.
    DVertex* se[2] = {s->getStart(), s->getEnd()};
    DVertex* te[2] = {t->getStart(), t->getEnd()};
    for (DVertex* a : se)
        for (DVertex* b : te)
            if (a == b || a->isNear(b, g))
                return true;
    return false;
}

bool DToolGeometry::intersects(DSegment* s, DSegment* t, const DDrawingGraphics& g)
{
    // Two view pixels turned into a model length, so the test is equally strict on screen at
    // different zooms.
    const double tolerance = g.logicalToModel(2);
    const auto onLine = [tolerance](DVertex* v, DSegment* side) {
        return v->getPoint().nearLine(side->getStart()->getPoint(), side->getEnd()->getPoint(), tolerance);
    };
    return onLine(s->getStart(), t) || onLine(s->getEnd(), t) || onLine(t->getStart(), s)
           || onLine(t->getEnd(), s);
}

// Gives the shared corner in the middle and the far ends on either side of it, in an order that
// can be joined up as a ring. Needs two segments for which adjoins holds; it does not report a
// failure.
void DToolGeometry::adjoiningCorners(DSegment* s, DSegment* t, const DDrawingGraphics& g, DPoint& first,
                                     DPoint& corner, DPoint& other)
{
    // Ends meet by identity or, for sides that only touch, by position: a
    // corner taken by identity alone would put two corners on one point.
    const auto meet = [&g](DVertex* a, DVertex* b) { return a == b || a->isNear(b, g); };
    if (meet(s->getStart(), t->getStart())) {
        first = t->getEnd()->getPoint();
        corner = s->getStart()->getPoint();
        other = s->getEnd()->getPoint();
    } else if (meet(s->getStart(), t->getEnd())) {
        first = t->getStart()->getPoint();
        corner = s->getStart()->getPoint();
        other = s->getEnd()->getPoint();
    } else {
        // The start of s meets neither end of t here, so by the precondition its end must be the
        // shared corner; only the end of t that meets it is still to be found.
        first = s->getStart()->getPoint();
        corner = s->getEnd()->getPoint();
        other = meet(t->getStart(), s->getEnd()) ? t->getEnd()->getPoint() : t->getStart()->getPoint();
    }
}

SelectionKinds DToolGeometry::kinds(DShapeSet* selected)
{
    // Each shape falls into exactly one count, so the three add up to the size of the selection.
    // Callers rely on that when they compare one count with the total before casting.
    SelectionKinds k;
    for (int i = 0; i < selected->getCount(); ++i) {
        DShape* shape = selected->getItem(unsigned(i));
        if (shape->isVertex())
            ++k.vertices;
        else if (shape->isSegment())
            ++k.segments;
        else
            ++k.others;
    }
    return k;
}

// ---- vertex

TTarvolinCommand* DFVertex::generate(DShapeSet*, DDrawingEnvironment* drawing, const DPoint& centre)
{
    MakeVertexDialog dialog(dialogParent(drawing));
    // Six significant digits are shown and later read back, so accepting the dialog unchanged
    // rounds the position: 1.23456789 becomes 1.23457.
    dialog.xEdit()->setText(QString::number(centre.x, 'g', 6));
    dialog.yEdit()->setText(QString::number(centre.y, 'g', 6));
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const double x = dialog.xEdit()->text().toDouble();
    const double y = dialog.yEdit()->text().toDouble();
    return new DShapeCommand(drawing, newVertex(DPoint(x, y)));
}

// ---- segment

bool DFSegment::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    return isSideSelection(selected);
}

const char* DFSegment::complain() const
{
    return "To draw a segment you must have 0, 1, or 2 vertices selected.";
}

TTarvolinCommand* DFSegment::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint& centre)
{
    DVertex* a = nullptr;
    DVertex* b = nullptr;
    std::vector<DVertex*> taken;
    // Fills taken along with the two ends, so it has to run before the command is built from that
    // list.
    sideEnds(selected, taken, centre, defaultSide(drawing->getDrawingGraphics()), a, b);
    return new DShapeCommand(drawing, new DSegment(a, b, nullptr), taken);
}

// ---- curve

bool DFCurve::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    return isSideSelection(selected);
}

const char* DFCurve::complain() const
{
    return "To make a curve you must have 0, 1, or 2 vertices selected.";
}

TTarvolinCommand* DFCurve::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint& centre)
{
    DVertex* a = nullptr;
    DVertex* b = nullptr;
    std::vector<DVertex*> taken;
    sideEnds(selected, taken, centre, defaultSide(drawing->getDrawingGraphics()), a, b);
    DPoint c1, c2;
    // Computed from the chosen ends, not from the centre, because either end may be a selected
    // vertex. The control vertices are always new and so never go into taken.
    curveControls(a->getPoint(), b->getPoint(), c1, c2);
    return new DShapeCommand(drawing, new DCurve(a, b, newVertex(c1), newVertex(c2), nullptr), taken);
}

// ---- circle

bool DFCircle::accepts(DShapeSet* selected, const DDrawingGraphics&)
{
    const SelectionKinds k = kinds(selected);
    return selected->getCount() == 0 || (selected->getCount() == 1 && k.vertices == 1);
}

const char* DFCircle::complain() const
{
    return "To make a circle you can have at most one vertex selected.";
}

TTarvolinCommand* DFCircle::generate(DShapeSet* selected, DDrawingEnvironment* drawing, const DPoint& centre)
{
    std::vector<DVertex*> taken;
    // A selected vertex becomes the circle's centre, itself when free and as a copy otherwise;
    // without a selection the given position is used.
    DVertex* middle = selected->getCount() == 1 ? adopt(taken, vertexAt(selected, 0)) : newVertex(centre);
    auto* radius = new DVariable(defaultSide(drawing->getDrawingGraphics()), false);
    return new DShapeCommand(drawing, new DCircle(middle, radius), taken);
}

// ---- triangle and quadrilateral

bool DFTriangle::accepts(DShapeSet* selected, const DDrawingGraphics& graphics)
{
    // Only the number of corners matters here, so the position and the side length of 1 are
    // placeholders. Asking the same function as generate keeps the two in agreement about which
    // selections fit.
    return ringCorners(selected, graphics, DPoint(), 1, 3).size() == 3;
}

const char* DFTriangle::complain() const
{
    return "The present selection can not be used as the basis for drawing a triangle.";
}

TTarvolinCommand* DFTriangle::generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                                       const DPoint& centre)
{
    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    const std::vector<DPoint> corners = ringCorners(selected, g, centre, defaultSide(g), 3);
    // Checked before any vertex is made, so a refusal leaves nothing to free, and the indexing
    // below has its three entries.
    if (corners.size() != 3)
        return nullptr;
    std::vector<DVertex*> taken;
    const std::vector<DVertex*> v = ringVertices(selected, taken, corners);
    return new DShapeCommand(drawing, new DTriangle(v[0], v[1], v[2]), taken);
}

bool DFQuadrilateral::accepts(DShapeSet* selected, const DDrawingGraphics& graphics)
{
    // Unlike the triangle, this also takes four selected vertices; three are enough too, as the
    // fourth corner is then computed.
    return ringCorners(selected, graphics, DPoint(), 1, 4).size() == 4;
}

const char* DFQuadrilateral::complain() const
{
    return "The present selection can not be used as the basis for drawing a rectangle.";
}

TTarvolinCommand* DFQuadrilateral::generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                                            const DPoint& centre)
{
    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    const std::vector<DPoint> corners = ringCorners(selected, g, centre, defaultSide(g), 4);
    if (corners.size() != 4)
        return nullptr;
    std::vector<DVertex*> taken;
    const std::vector<DVertex*> v = ringVertices(selected, taken, corners);
    return new DShapeCommand(drawing, new DQuadrilateral(v[0], v[1], v[2], v[3]), taken);
}

// ---- plot

TTarvolinCommand* DFPlot::generate(DShapeSet*, DDrawingEnvironment* drawing, const DPoint&)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(drawing), QObject::tr("Enter Plot Expression"),
                                               QObject::tr("To plot:"), QLineEdit::Normal, QString(), &ok);
    // Cancelling and leaving the field empty both end quietly, without a message.
    if (!ok || text.isEmpty())
        return nullptr;
    return plotText(drawing, text);
}

TTarvolinCommand* DFPlot::plotText(DDrawingEnvironment* drawing, const QString& typed)
{
    QString text = typed;
    // A bare expression becomes an equation for the drawing's dependent name: with the name y,
    // typing x^2 gives y = x^2.
    if (!text.contains('='))
        text = drawing->getDependentName() + " = " + text;
    ScriptEnable enable;
    std::unique_ptr<ECompList> typedList(new ECompList(text));
    std::unique_ptr<ECompList> laidOut;
    QString reason;
    {
        PMathParser parser(typedList.get(), true);
        ScriptNode* tree = parser.doParse();
        // The cast gives null both for a missing tree and for a node of another type, so the test
        // below covers the two together.
        auto* expression = dynamic_cast<ScriptObject*>(tree);
        // laidOut is filled only when the text parses without errors and can be evaluated; left
        // null, it is the sign of failure after this block.
        if (!parser.hasErrors() && expression && expression->canMakeEvaluator()) {
            laidOut = std::make_unique<ECompList>();
            // The layout is built from the parsed tree, not copied from the typed text, so it has
            // to happen before the parser is swept below.
            MathCompMaker::build(expression, laidOut.get());
            expression->validate();
        }
        // A typed '*' is named with what to write instead.
        reason = parser.errorReason();
        parser.sweep();
    }
    if (!laidOut) {
        const QString message = QObject::tr(kCannotPlot);
        // The parser's reason goes on a second line, and only when there is one.
        DToolMessages::show(reason.isEmpty() ? message : message + QLatin1Char('\n') + reason,
                            dialogParent(drawing));
        return nullptr;
    }
    // The laid-out expression is released to the drawing here, while the typed one is freed on
    // return.
    return drawing->handleNewPlot(drawing->getView(), laidOut.release());
}
