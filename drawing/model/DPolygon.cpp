// Polygons: the chain bookkeeping of the pencil tool (adding, joining,
// closing and pulling sides), the splits a removal leaves behind, drawing,
// copies and the record.
#include "drawing/model/DPolygon.h"

#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"

// Keeps a list of sides and a list of their end vertices in step while a chain is extended,
// joined, closed or taken apart. Parent pointers double as visited marks:
// collectSegmentsInComponent follows only sides whose parent is this polygon and re-parents what
// it reaches, so pullSegment and removeElement set marks before a search and put parents right
// afterwards. The polygon deletes its sides but merely lists its vertices. Several methods, such
// as getVertices and the arrowheads in draw, read the side list as the order along the chain.
DPolygon::DPolygon() : DPolygon(false, Qt::white)
{
    setDrawingProperties(DDrawingProperties());
}

DPolygon::DPolygon(DSet<DPolySide*>* sides) : DPolygon(false, Qt::white)
{
    for (DPolySide* side : *sides)
        addSegment(side);
    setDrawingProperties(DDrawingProperties());
}

DPolygon::DPolygon(bool hasFill, const QColor& fillColour)
    : sides_(std::make_unique<DSet<DPolySide*>>()), vertices_(std::make_unique<DSet<DVertex*>>()),
      fillColor_(fillColour), hasFill_(hasFill)
{}

DPolygon::~DPolygon()
{
    for (DPolySide* side : *sides_)
        delete side;
}

TTypeDescriptor DPolygon::getDClass() const
{
    return kCodePoly;
}

// With both lists emptied the destructor finds no sides to delete.
void DPolygon::forgetOwnedParts()
{
    sides_->clear();
    vertices_->clear();
}

void DPolygon::addSegment(DPolySide* side)
{
    sides_->append(side);
    for (DVertex* v : {side->getStart(), side->getEnd()}) {
        // Neighbouring sides share one vertex object, which must be listed once: sides A-B and B-C
        // give the list A, B, C.
        vertices_->appendOnce(v);
        v->setParent(this);
    }
    // The qualified call sets only the side's own parent and bypasses any override in the side's
    // class.
    side->DShape::setParent(this);
    // Control vertices stay the curve's: a click on a handle leads to it.
    if (side->isCurve()) {
        auto* curve = static_cast<DCurve*>(side);
        for (int i : {1, 2})
            if (!curve->getControlPoint(i)->getParent())
                curve->getControlPoint(i)->setParent(curve);
    }
}

// The count tells a vertex's place in the chain: 1 is a free end, 2 a joint between two sides.
int DPolygon::countSegmentsContaining(DVertex* v) const
{
    int count = 0;
    for (DPolySide* side : *sides_)
        if (side->connectedTo(v))
            ++count;
    return count;
}

// A polygon with no vertices counts as closed, one with vertices but no sides as open. Sides A-B
// and B-C are open because A and C are each met once; adding C-A closes them.
bool DPolygon::isClosed() const
{
    if (vertices_->getCount() == 0)
        return true;
    if (sides_->getCount() == 0)
        return false;
    for (DVertex* v : *vertices_)
        if (countSegmentsContaining(v) != 2)
            return false;
    return true;
}

// Takes over the sides of other and deletes it. The vertex keep must already be listed here, and
// drop must be a free end of other, since only the first side found at drop is moved to keep.
// Joining A-B-C and D-E with keep C and drop D gives the vertices A, B, C, E.
void DPolygon::joinWith(DPolygon* other, DVertex* keep, DVertex* drop)
{
    bool dropped = false;
    for (DPolySide* side : *other->sides_) {
        sides_->append(side);
        side->DShape::setParent(this);
        if (!dropped && side->connectedTo(drop)) {
            side->replaceVertex(drop, keep, true);
            dropped = true;
        }
    }
    // The lists must be emptied before the delete, or the destructor of other would delete the
    // sides just moved here.
    other->sides_->clear();
    for (DVertex* v : *other->vertices_) {
        if (v == drop)
            continue;
        vertices_->append(v);
        v->setParent(this);
    }
    other->vertices_->clear();
    delete other;
}

// With sides A-B, B-C and C-D, keep A and drop D, the last side becomes C-A and each remaining
// vertex meets two sides, which is what isClosed tests.
void DPolygon::closeCurve(DVertex* keep, DPolySide* side, DVertex* drop)
{
    vertices_->removeItem(drop);
    side->replaceVertex(drop, keep, true);
}

// Breadth-first search from v over the sides still parented to this polygon. It leaves v as the
// parent of everything it reached, so the caller has to assign parents again. The caller also owns
// the returned set, but not the sides in it.
DSet<DPolySide*>* DPolygon::collectSegmentsInComponent(DVertex* v)
{
    auto* result = new DSet<DPolySide*>();
    DSet<DVertex*> frontier;
    v->setParent(v);
    frontier.append(v);
    while (frontier.getCount() > 0) {
        DVertex* x = frontier[0];
        for (DPolySide* side : *sides_) {
            // A side with another parent was either visited already or marked by the caller as a
            // barrier.
            if (!side->connectedTo(x) || side->getParent() != this)
                continue;
            side->DShape::setParent(v);
            result->append(side);
            DVertex* far = side->otherSide(x);
            // In a closed chain a vertex can be reached from two directions; the parent test
            // queues it only once.
            if (far->getParent() == this) {
                frontier.append(far);
                far->setParent(v);
            }
        }
        frontier.removeItem(x);
    }
    return result;
}

void DPolygon::freshEnd(DPolySide* side, DVertex* end)
{
    side->replaceVertex(end, new DVertex(*end, side), false);
    // The chain still holds the old end; only the side's own hold goes.
    end->detachFromClient();
}

void DPolygon::unlistEnds(DPolySide* side)
{
    vertices_->removeItem(side->getStart());
    vertices_->removeItem(side->getEnd());
}

// Takes one side out of the chain and gives it ends of its own where the chain still needs the old
// ones. If the rest falls into two pieces, one stays here and the other is returned; otherwise the
// result is null. The pulled side ends up without a parent and is no longer deleted by this
// polygon.
DShape* DPolygon::pullSegment(DPolySide* side)
{
    DVertex* a = side->getStart();
    DVertex* b = side->getEnd();
    // A foreign parent keeps both searches from crossing the side itself, so each collects only
    // what hangs on its own end.
    side->DShape::setParent(a);
    std::unique_ptr<DSet<DPolySide*>> compA(collectSegmentsInComponent(a));
    std::unique_ptr<DSet<DPolySide*>> compB(collectSegmentsInComponent(b));
    side->DShape::setParent(this);
    // The side is still listed at this point, so a count of 1 means that no other side uses the
    // vertex.
    const auto freeEnd = [&](DVertex* v) { return countSegmentsContaining(v) == 1; };

    DShape* apart = nullptr;
    if (compA->getCount() == 0) {
        vertices_->removeItem(a);
        // A side standing alone in its polygon takes both ends with it.
        if (freeEnd(b))
            vertices_->removeItem(b);
        else
            freshEnd(side, b);
    } else if (compB->getCount() == 0) {
        // Either b is the free end of an open chain, or the chain is closed and the search from a
        // has gone all the way round. Pulling A-B from a triangle gives the side copies of A and B
        // and leaves the open chain B-C-A.
        freshEnd(side, a);
        if (freeEnd(b))
            vertices_->removeItem(b);
        else
            freshEnd(side, b);
    } else if (compA->getCount() == 1 || compB->getCount() == 1) {
        // A piece of one side leaves as a plain side instead of a polygon. Pulling B-C from
        // A-B-C-D returns A-B, gives the pulled side new ends and keeps C-D here; when both pieces
        // are single, the one at a is returned.
        DPolySide* alone = compA->getCount() == 1 ? (*compA)[0] : (*compB)[0];
        unlistEnds(alone);
        freshEnd(side, a);
        freshEnd(side, b);
        sides_->removeItem(alone);
        apart = replacementFor(compA->getCount() == 1 ? compA.get() : compB.get());
    } else {
        freshEnd(side, a);
        freshEnd(side, b);
        for (DPolySide* s : *compA) {
            // The vertices of the leaving piece go with it, including the old a, which the pulled
            // side gave up just above.
            unlistEnds(s);
            sides_->removeItem(s);
        }
        apart = new DPolygon(compA.get());
    }
    sides_->removeItem(side);
    side->setParent(nullptr);
    // The ends are now used by this side alone, so it becomes their parent.
    side->getStart()->setParent(side);
    side->getEnd()->setParent(side);
    // The searches left a or b as the parent of the remaining parts. Only what is still listed is
    // reclaimed, so the separated piece keeps its new parents.
    reclaimStrangers();
    return apart;
}

// An empty component gives null, a single side stands on its own, and two or more become a new
// polygon. The set is only read and stays with the caller.
DShape* DPolygon::replacementFor(DSet<DPolySide*>* component)
{
    if (component->getCount() == 0)
        return nullptr;
    if (component->getCount() == 1) {
        DPolySide* alone = (*component)[0];
        alone->setParent(nullptr);
        // A curve re-parents only unshared ends; a lone side owns both.
        alone->getStart()->setParent(alone);
        alone->getEnd()->setParent(alone);
        return alone;
    }
    return new DPolygon(component);
}

// Prepares the shapes that take this polygon's place but leaves its own lists unchanged. A side
// can therefore be listed both here and in a replacement, and its parent tells which one holds it.
// A part that does not belong here gives an undo with no replacements.
DSplitElementUndo* DPolygon::removeElement(DShape* part)
{
    auto* replacements = new DShapeSet();
    const auto add = [&](DShape* shape) {
        if (shape)
            replacements->addItem(shape);
    };
    if (part->isPolySide() && sides_->contains(static_cast<DPolySide*>(part))) {
        auto* side = static_cast<DPolySide*>(part);
        for (DVertex* end : {side->getStart(), side->getEnd()}) {
            // The removed side is a barrier during the search. Taking B-C from A-B-C-D gives the
            // two sides A-B and C-D; in a closed chain the search from the first end collects all
            // the others and the second adds nothing.
            side->DShape::setParent(end);
            std::unique_ptr<DSet<DPolySide*>> component(collectSegmentsInComponent(end));
            side->DShape::setParent(this);
            add(replacementFor(component.get()));
        }
    } else if (part->isVertex() && vertices_->contains(static_cast<DVertex*>(part))) {
        auto* v = static_cast<DVertex*>(part);
        // The vertex and every side at it leave together: marking them all
        // first keeps a search from going round a closed chain and back to
        // the vertex, which would hand it to a replacement as well.
        DSet<DPolySide*> touching;
        v->setParent(v);
        for (DPolySide* side : *sides_) {
            if (side->connectedTo(v)) {
                touching.append(side);
                side->DShape::setParent(v);
            }
        }
        for (DPolySide* t : touching) {
            DVertex* far = t->otherSide(v);
            // An earlier search has already taken this vertex. Removing A from a triangle reaches
            // C from B through B-C, so C is skipped when its turn comes.
            if (far->getParent() != this)
                continue;
            std::unique_ptr<DSet<DPolySide*>> component(collectSegmentsInComponent(far));
            // Nothing else hangs on this vertex, so it survives as a loose point: removing B from
            // A-B-C leaves A and C.
            if (component->getCount() == 0) {
                far->setParent(nullptr);
                add(far);
            } else {
                add(replacementFor(component.get()));
            }
        }
        // The removed vertex and its sides go back to this polygon, as they belong to no
        // replacement.
        for (DPolySide* t : touching)
            t->DShape::setParent(this);
        v->setParent(this);
    }
    return new DSplitShapeUndo(this, replacements);
}

// The order of the fields has to match readFrom, and the flag before each side tells the reader
// whether a segment or a curve follows.
void DPolygon::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    s->writeBoolean(visible_);
    s->writeInt(vertices_->getCount());
    for (DVertex* v : *vertices_)
        out->writeShape(v);
    s->writeInt(sides_->getCount());
    for (DPolySide* side : *sides_) {
        s->writeBoolean(side->isSegment());
        out->writeShape(side);
    }
    s->writeBoolean(hasFill_);
    s->writeColor(fillColor_);
}

void DPolygon::readFrom(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    // A reference takes 4 bytes at least, a side's kind flag one more.
    const int n = in->readCount(4);
    for (int i = 0; i < n; ++i) {
        DVertex* v = in->readVertex();
        if (vertices_->contains(v))
            DrawingInStream::damaged();
        vertices_->append(v);
        v->setParent(this);
    }
    const int m = in->readCount(5);
    for (int i = 0; i < m; ++i) {
        DPolySide* side = in->readBoolean() ? static_cast<DPolySide*>(in->readSegment())
                                            : static_cast<DPolySide*>(in->readCurve());
        // A side already owned by another shape would be deleted twice.
        if ((side->getParent() && side->getParent() != side) || sides_->contains(side))
            DrawingInStream::damaged();
        sides_->append(side);
        // Claiming the side at once lets the check above catch a later polygon that names the same
        // side.
        side->DShape::setParent(this);
    }
    // The list holds exactly the sides' ends: anything else cannot come from
    // a writer and would break the chain operations.
    for (DPolySide* side : *sides_)
        if (!vertices_->contains(side->getStart()) || !vertices_->contains(side->getEnd()))
            DrawingInStream::damaged();
    for (DVertex* v : *vertices_)
        if (countSegmentsContaining(v) == 0)
            DrawingInStream::damaged();
    hasFill_ = in->readBoolean();
    fillColor_ = in->readColor();
}

DDrawingElement* DPolygon::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // Only sides are asked, and the first hit in list order wins; a click on the filled interior
    // away from them finds nothing.
    for (DPolySide* side : *sides_)
        if (DDrawingElement* hit = side->ownsPoint(p, g))
            return hit;
    return nullptr;
}

void DPolygon::hideConstraints()
{
    for (DPolySide* side : *sides_)
        side->hideConstraints();
}

void DPolygon::showConstraints()
{
    for (DPolySide* side : *sides_)
        side->showConstraints();
}

void DPolygon::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    // The fill is painted first so that sides, handles and vertices stay visible on top of it. An
    // open chain is not filled even when the flag is set.
    if (hasFill_ && isClosed()) {
        DSet<DPoint> points;
        getPerimeterPoints(&points);
        g.drawFilledPath(&points, fillColor_);
    }
    // The state is read once so that the push here and the pop at the end always match.
    const bool selected = isInSelection();
    if (selected)
        g.pushSelectLevel();
    // The first dashed side starts its pattern afresh; later sides carry on.
    g.resetDashing(DLineProperties());
    for (DPolySide* side : *sides_)
        side->draw(g);
    for (DPolySide* side : *sides_)
        if (side->isCurve())
            static_cast<DCurve*>(side)->drawHandles(g);
    // The first and last entries of the list are taken as the two ends of the open chain; a closed
    // one has no arrowheads.
    if (!isClosed() && sides_->getCount() > 0) {
        (*sides_)[0]->drawLeftArrowHead(g);
        (*sides_)[sides_->getCount() - 1]->drawRightArrowHead(g);
    }
    for (DVertex* v : *vertices_)
        v->draw(g);
    if (selected)
        g.popSelectLevel();
}

void DPolygon::gatherLabels(DSet<DBaseLabel*>* labels)
{
    for (DPolySide* side : *sides_)
        if (side->hasLabel())
            labels->append(side->getLabel());
    for (DVertex* v : *vertices_)
        v->gatherLabels(labels);
}

void DPolygon::gatherSelectedLabels(DUndoSet* undoSet)
{
    for (DPolySide* side : *sides_)
        if (side->hasLabel() && side->getLabel()->isSelected())
            undoSet->addUndo(new DSplitLabelUndo(side, side->getLabel()));
    for (DVertex* v : *vertices_)
        v->gatherSelectedLabels(undoSet);
}

void DPolygon::recenterLabel(const DDrawingGraphics& g)
{
    for (DPolySide* side : *sides_)
        side->recenterLabel(g);
}

void DPolygon::registerIn(DDrawingEnvironment* drawing)
{
    for (DPolySide* side : *sides_)
        side->registerIn(drawing);
}

DShape* DPolygon::clone(DShapeMap* map)
{
    auto* copy = new DPolygon(hasFill_, fillColor_);
    // The vertex list is rebuilt from the copied sides, so neighbours stay joined only when the
    // map hands both the same vertex copy.
    for (DPolySide* side : *sides_)
        copy->addSegment(static_cast<DPolySide*>(map->cloneShape(side)));
    copy->visible_ = visible_;
    map->addShapePair(this, copy);
    return copy;
}

DDrawingProperties DPolygon::getDrawingProperties() const
{
    // The polygon stores only its fill; the line style reported for the whole is that of its first
    // side.
    const DDrawingProperties first =
        sides_->getCount() > 0 ? (*sides_)[0]->getDrawingProperties() : DDrawingProperties();
    return DDrawingProperties(first.getLineProperties(), hasFill_, fillColor_);
}

void DPolygon::setDrawingProperties(const DDrawingProperties& p)
{
    hasFill_ = p.hasFill();
    fillColor_ = p.getFillColor();
    for (DPolySide* side : *sides_)
        side->setDrawingProperties(p);
}

void DPolygon::disownStrangers(DShape*)
{
    // The index advances only past a side that stays, because a removal moves the next one into
    // the same position.
    for (int i = 0; i < sides_->getCount();) {
        DPolySide* side = (*sides_)[i];
        if (side->getParent() == this) {
            side->disownStrangers(this);
            ++i;
        } else {
            sides_->removeItem(side);
        }
    }
}

void DPolygon::reclaimStrangers()
{
    for (DPolySide* side : *sides_)
        side->DShape::setParent(this);
    for (DVertex* v : *vertices_)
        v->setParent(this);
}

DSet<DShape*>* DPolygon::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight)
{
    auto* set = new DSet<DShape*>();
    // A polygon lying wholly inside is returned as one shape, and so is one without sides.
    // Otherwise its parts are gathered, each once, since neighbouring sides can both report a
    // shared vertex. The caller owns the set.
    bool whole = true;
    for (DPolySide* side : *sides_) {
        const bool inside = side->isCurve()
                                ? static_cast<DCurve*>(side)->liesInRectangle(topLeft, bottomRight)
                                : static_cast<DSegment*>(side)->liesInRectangle(topLeft, bottomRight);
        whole = whole && inside;
    }
    if (whole) {
        set->append(this);
        return set;
    }
    for (DPolySide* side : *sides_) {
        std::unique_ptr<DSet<DShape*>> part(side->isInRectangle(topLeft, bottomRight));
        for (DShape* shape : *part)
            set->appendOnce(shape);
    }
    return set;
}

// Walks the sides in list order from the start of the first one, so each following side must meet
// the vertex just reached. A closed triangle is appended as A, B, C and A again.
DSet<DVertex*>* DPolygon::getVertices()
{
    auto* set = new DSet<DVertex*>();
    if (sides_->getCount() == 0)
        return set;
    DVertex* reached = (*sides_)[0]->getStart();
    set->append(reached);
    for (DPolySide* side : *sides_) {
        const bool fromStart = reached == side->getStart();
        DVertex* far = fromStart ? side->getEnd() : side->getStart();
        if (side->isCurve()) {
            auto* curve = static_cast<DCurve*>(side);
            // Control point 1 belongs to the start and 2 to the end, so a curve walked backwards
            // contributes them in reverse.
            set->append(curve->getControlPoint(fromStart ? 1 : 2));
            set->append(curve->getControlPoint(fromStart ? 2 : 1));
        }
        set->append(far);
        reached = far;
    }
    return set;
}

int DPolygon::getSegmentCount() const
{
    int count = 0;
    for (DPolySide* side : *sides_)
        if (side->isSegment())
            ++count;
    return count;
}

DSet<DSegment*>* DPolygon::getSegments()
{
    auto* set = new DSet<DSegment*>();
    for (DPolySide* side : *sides_)
        if (side->isSegment())
            set->append(static_cast<DSegment*>(side));
    return set;
}

void DPolygon::getPerimeterPoints(DSet<DPoint>* points)
{
    if (sides_->getCount() == 0)
        return;
    points->append((*sides_)[0]->getStart()->getPoint());
    for (DPolySide* side : *sides_)
        side->getPerimeterPoints(points);
}

DSet<DVariable*>* DPolygon::getVariables()
{
    auto* set = new DSet<DVariable*>();
    // Only end vertices are listed, so the control points of curves contribute no variables.
    for (DVertex* v : *vertices_) {
        set->append(v->getX());
        set->append(v->getY());
    }
    return set;
}

DPolySide* DPolygon::getLeftSegment(DVertex* v)
{
    DPolySide* p = nullptr;
    for (DPolySide* t : *sides_) {
        if (!t->connectedTo(v))
            continue;
        if (!p) {
            p = t;
            continue;
        }
        return onTheLeft(v, p->otherSide(v), t->otherSide(v)) ? p : t;
    }
    // A lone side counts as left when v is not to the left of its other end. A vertical side has
    // equal x values and counts as left too; the strict comparison in getRightSegment makes the
    // two answers exclude each other.
    if (p && v->getTheXValue() >= p->otherSide(v)->getTheXValue())
        return p;
    return nullptr;
}

DPolySide* DPolygon::getRightSegment(DVertex* v)
{
    DPolySide* p = nullptr;
    for (DPolySide* t : *sides_) {
        if (!t->connectedTo(v))
            continue;
        if (!p) {
            p = t;
            continue;
        }
        // The same test as in getLeftSegment with the results swapped, so of two sides at v each
        // method returns a different one.
        return onTheLeft(v, p->otherSide(v), t->otherSide(v)) ? t : p;
    }
    if (p && v->getTheXValue() < p->otherSide(v)->getTheXValue())
        return p;
    return nullptr;
}

DPolySide* DPolygon::getSegmentContaining(DVertex* a, DVertex* b)
{
    for (DPolySide* side : *sides_)
        if (side->getSegmentContaining(a, b) == side)
            return side;
    return nullptr;
}

void DPolygon::gatherOwnedParts(std::vector<DShape*>& parts) const
{
    // Vertices are left out, matching the destructor, which deletes sides only.
    for (DPolySide* side : *sides_)
        parts.push_back(side);
}
