// Ring-shaped composites: their sides, fill, hit tests, copies and records.
#include "drawing/model/DTriangle.h"

#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"

// Keeps a closed ring of corners and the sides that join them, for shapes of three or four
// corners. Drawing, hit tests, labels and registration are passed on to the parts, while the fill
// belongs to the ring itself. A ring is filled either from given vertices or, starting empty with
// just its corner count, by readFrom or cloneInto. Both vectors keep ring order, which the
// neighbour look-ups and removeElement rely on when they turn an index into a part.
DRingShape::DRingShape(int corners) : corners_(corners) {}

DRingShape::DRingShape(const std::vector<DVertex*>& vertices)
    : corners_(int(vertices.size())), vertices_(vertices)
{
    // The remainder closes the ring: in a triangle, side 2 runs from vertex 2 to vertex (2 + 1) %
    // 3 = 0.
    for (int i = 0; i < corners_; ++i)
        sides_.push_back(new DSegment(vertices_[size_t(i)], vertices_[size_t((i + 1) % corners_)], this));
    adoptParts();
    // Has to follow the loop, because the properties are passed on to the sides that exist at the
    // time of the call.
    setDrawingProperties(DDrawingProperties());
}

DRingShape::~DRingShape()
{
    // Vertices are not deleted here, since the sides hold them. Slots nulled by disownStrangers
    // are harmless to delete.
    for (DSegment* s : sides_)
        delete s;
}

// Empties the vectors without deleting anything, so the destructor then finds no sides to free.
void DRingShape::forgetOwnedParts()
{
    sides_.clear();
    vertices_.clear();
}

void DRingShape::adoptParts()
{
    // The qualified call sets the parent through the base class and bypasses any override in
    // DSegment; the vertices get their parent in the loop below.
    for (DSegment* s : sides_)
        s->DShape::setParent(this);
    for (DVertex* v : vertices_)
        v->setParent(this);
}

// No corner count is stored: the reader takes it from corners_, which the constructor of the
// concrete class sets. The order of fields must match readFrom.
void DRingShape::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    s->writeBoolean(visible_);
    for (DVertex* v : vertices_)
        out->writeShape(v);
    for (DSegment* side : sides_)
        out->writeShape(side);
    s->writeBoolean(hasFill_);
    s->writeColor(fillColor_);
}

// Expects a newly made, empty ring, because the parts are appended to whatever the vectors hold.
void DRingShape::readFrom(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    for (int i = 0; i < corners_; ++i) {
        vertices_.push_back(in->readVertex());
        vertices_.back()->setParent(this);
    }
    for (int i = 0; i < corners_; ++i) {
        DSegment* side = in->readSegment();
        // A side already owned by another shape would be deleted twice.
        if (side->getParent() && side->getParent() != side)
            DrawingInStream::damaged();
        sides_.push_back(side);
        side->DShape::setParent(this);
    }
    hasFill_ = in->readBoolean();
    fillColor_ = in->readColor();
}

// Asks the sides in ring order and the first hit wins. The fill is not tested, so a point inside
// the ring but away from its sides hits nothing.
DDrawingElement* DRingShape::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    for (DSegment* s : sides_)
        if (DDrawingElement* hit = s->ownsPoint(p, g))
            return hit;
    return nullptr;
}

void DRingShape::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    // The fill goes first so that the sides and vertices are painted over it.
    if (hasFill_) {
        DSet<DPoint> points;
        getPerimeterPoints(&points);
        g.drawFilledPath(&points, fillColor_);
    }
    const bool selected = isInSelection();
    if (selected)
        g.pushSelectLevel();
    for (DSegment* s : sides_)
        s->draw(g);
    for (DVertex* v : vertices_)
        v->draw(g);
    // Must balance the push above, so nothing between the two may return early.
    if (selected)
        g.popSelectLevel();
}

void DRingShape::gatherLabels(DSet<DBaseLabel*>* labels)
{
    for (DSegment* s : sides_)
        if (s->hasLabel())
            labels->append(s->getLabel());
    for (DVertex* v : vertices_)
        v->gatherLabels(labels);
}

void DRingShape::recenterLabel(const DDrawingGraphics& g)
{
    for (DSegment* s : sides_)
        s->recenterLabel(g);
}

void DRingShape::registerIn(DDrawingEnvironment* drawing)
{
    for (DSegment* s : sides_)
        s->registerIn(drawing);
}

// The line style is that of side 0 and stands for the whole ring, even if the sides differ; an
// empty ring reports the defaults. Setting the result back gives the sides one common style.
DDrawingProperties DRingShape::getDrawingProperties() const
{
    const DDrawingProperties side = sides_.empty() ? DDrawingProperties() : sides_[0]->getDrawingProperties();
    return DDrawingProperties(side.getLineProperties(), hasFill_, fillColor_);
}

void DRingShape::setDrawingProperties(const DDrawingProperties& p)
{
    hasFill_ = p.hasFill();
    fillColor_ = p.getFillColor();
    for (DSegment* s : sides_)
        s->setDrawingProperties(p);
}

// Prepares the ring for deletion after sides have passed to another shape: a side with a different
// parent is replaced by null, so the destructor leaves it alone. Other loops here use the sides
// without a null test.
void DRingShape::disownStrangers(DShape*)
{
    for (DSegment*& s : sides_) {
        if (s->getParent() == this)
            s->disownStrangers(this);
        else
            s = nullptr;
    }
}

// Takes the parts back by making this ring their parent again, which works while the side slots
// still hold their pointers.
void DRingShape::reclaimStrangers()
{
    adoptParts();
}

DSet<DShape*>* DRingShape::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight)
{
    auto* set = new DSet<DShape*>();
    bool whole = true;
    for (DSegment* s : sides_)
        whole = whole && s->liesInRectangle(topLeft, bottomRight);
    // A ring whose sides all lie inside is reported as one shape; otherwise the sides contribute
    // their own results.
    if (whole) {
        set->append(this);
        return set;
    }
    for (DSegment* s : sides_)
        set->absorbSet(s->isInRectangle(topLeft, bottomRight));
    return set;
}

DSet<DVertex*>* DRingShape::getVertices()
{
    auto* set = new DSet<DVertex*>();
    for (DVertex* v : vertices_)
        set->append(v);
    return set;
}

DSet<DSegment*>* DRingShape::getSegments()
{
    auto* set = new DSet<DSegment*>();
    for (DSegment* s : sides_)
        set->append(s);
    return set;
}

void DRingShape::getPerimeterPoints(DSet<DPoint>* points)
{
    for (DVertex* v : vertices_)
        points->append(v->getPoint());
}

DSet<DVariable*>* DRingShape::getVariables()
{
    auto* set = new DSet<DVariable*>();
    for (DVertex* v : vertices_) {
        set->append(v->getX());
        set->append(v->getY());
    }
    return set;
}

DPolySide* DRingShape::getLeftSegment(DVertex* v)
{
    for (int i = 0; i < corners_; ++i) {
        if (vertices_[size_t(i)] != v)
            continue;
        // Adding corners_ before the subtraction keeps the index from going negative: for vertex 0
        // of a quadrilateral, (0 + 4 - 1) % 4 = 3. Side i - 1 ends at vertex i and side i starts
        // there.
        DVertex* before = vertices_[size_t((i + corners_ - 1) % corners_)];
        DVertex* after = vertices_[size_t((i + 1) % corners_)];
        DSegment* toBefore = sides_[size_t((i + corners_ - 1) % corners_)];
        DSegment* toAfter = sides_[size_t(i)];
        return onTheLeft(v, before, after) ? toBefore : toAfter;
    }
    return nullptr;
}

DPolySide* DRingShape::getRightSegment(DVertex* v)
{
    for (int i = 0; i < corners_; ++i) {
        if (vertices_[size_t(i)] != v)
            continue;
        // The right side is whichever of the two sides at the vertex getLeftSegment did not
        // choose, so the two answers differ. The cast holds because that method returns an element
        // of sides_ here.
        DSegment* left = static_cast<DSegment*>(getLeftSegment(v));
        return left == sides_[size_t(i)] ? sides_[size_t((i + corners_ - 1) % corners_)] : sides_[size_t(i)];
    }
    return nullptr;
}

DPolySide* DRingShape::getSegmentContaining(DVertex* a, DVertex* b)
{
    for (DSegment* s : sides_)
        if (DPolySide* found = s->getSegmentContaining(a, b))
            return found;
    return nullptr;
}

void DRingShape::gatherOwnedParts(std::vector<DShape*>& parts) const
{
    for (DSegment* s : sides_)
        parts.push_back(s);
}

// The copy must come with empty vectors, as the default constructors leave it. Parts are cloned
// through the map, then adopted by the copy.
void DRingShape::cloneInto(DRingShape* copy, DShapeMap* map)
{
    for (DVertex* v : vertices_)
        copy->vertices_.push_back(static_cast<DVertex*>(map->cloneShape(v)));
    for (DSegment* s : sides_)
        copy->sides_.push_back(static_cast<DSegment*>(map->cloneShape(s)));
    // The fill is set field by field, since setDrawingProperties would also overwrite the style of
    // each cloned side.
    copy->hasFill_ = hasFill_;
    copy->fillColor_ = fillColor_;
    copy->visible_ = visible_;
    copy->adoptParts();
    map->addShapePair(this, copy);
}

TTypeDescriptor DTriangle::getDClass() const
{
    return kCodeTria;
}

DShape* DTriangle::clone(DShapeMap* map)
{
    auto* copy = new DTriangle();
    cloneInto(copy, map);
    return copy;
}

TTypeDescriptor DQuadrilateral::getDClass() const
{
    return kCodeQuad;
}

DShape* DQuadrilateral::clone(DShapeMap* map)
{
    auto* copy = new DQuadrilateral();
    cloneInto(copy, map);
    return copy;
}

void DRingShape::gatherSelectedLabels(DUndoSet* undoSet)
{
    for (DSegment* s : sides_)
        if (s->hasLabel() && s->getLabel()->isSelected())
            undoSet->addUndo(new DSplitLabelUndo(s, s->getLabel()));
    for (DVertex* v : vertices_)
        v->gatherSelectedLabels(undoSet);
}

// Returns null if the part is neither a side nor a corner of this ring. The ring is not deleted
// here but handed to the undo object along with what replaces it.
DSplitElementUndo* DRingShape::removeElement(DShape* part)
{
    // The sides handed to the polygon, by the index of the part removed.
    static const std::vector<int> kTriangleSides[] = {{2, 1}, {0, 2}, {0, 1}};
    static const std::vector<int> kQuadSides[] = {{3, 1, 2}, {0, 3, 2}, {0, 1, 3}, {0, 1, 2}};
    // A removed corner takes its two sides with it: without vertex 1, sides 0 and 1 go and sides 2
    // and 3 stay.
    static const std::vector<int> kQuadCorners[] = {{1, 2}, {2, 3}, {0, 3}, {0, 1}};
    const std::vector<int>* kept = nullptr;
    for (int i = 0; i < corners_; ++i) {
        if (sides_[size_t(i)] == part)
            kept = corners_ == 3 ? &kTriangleSides[i] : &kQuadSides[i];
        if (vertices_[size_t(i)] != part)
            continue;
        if (corners_ == 3) {
            // Side i + 1 is the one that does not touch vertex i: for vertex 0 it is side 1, from
            // vertex 1 to vertex 2.
            DSegment* opposite = sides_[size_t((i + 1) % 3)];
            opposite->setParent(nullptr);
            return new DSplitShapeUndo(this, opposite);
        }
        kept = &kQuadCorners[i];
    }
    if (!kept)
        return nullptr;
    auto* polygon = new DPolygon();
    for (int k : *kept)
        polygon->addSegment(sides_[size_t(k)]);
    return new DSplitShapeUndo(this, polygon);
}
