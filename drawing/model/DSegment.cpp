// Sides and segments: vertex ownership by attachment counts, label placement,
// hit tests, drag attachment and the side record.
#include "drawing/model/DSegment.h"

#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "drawing/model/DVertexModel.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"

#include <cmath>

// Both ends must be non-null. Each gains one attachment for this side, which the destructor gives
// back. With no parent the side becomes the parent of its ends; with one, the ends keep the parent
// they have.
DPolySide::DPolySide(DVertex* start, DVertex* end, DShape* parent) : DShape(parent), start_(start), end_(end)
{
    start_->attachToClient();
    end_->attachToClient();
    if (!parent) {
        start_->setParent(this);
        end_->setParent(this);
    }
}

DPolySide::DPolySide(DVertex* start, DVertex* end, DShapeLabel* label, const DLineProperties& line,
                     DShape* parent)
    : DPolySide(start, end, parent)
{
    label_ = label;
    line_ = line;
}

// Vertices can be shared between sides, so each end is released rather than deleted outright. Ends
// and label may be null here, after forgetOwnedParts() or disownStrangers().
DPolySide::~DPolySide()
{
    release(start_);
    release(end_);
    delete label_;
}

void DPolySide::release(DVertex* v)
{
    if (v && v->detachFromClient() <= 0)
        delete v;
}

// Clears the pointers without detaching or deleting, so the destructor then leaves vertices,
// counts and label alone.
void DPolySide::forgetOwnedParts()
{
    start_ = nullptr;
    end_ = nullptr;
    label_ = nullptr;
}

DVertex* DPolySide::otherSide(DVertex* v) const
{
    if (v == start_)
        return end_;
    if (v == end_)
        return start_;
    return nullptr;
}

// Attaches the replacement but takes no attachment off the old vertex. With deleteOld the old
// vertex is deleted whatever its count, so no other side may still use it; otherwise its count is
// left to the caller. A vertex that is not an end changes nothing.
void DPolySide::replaceVertex(DVertex* old, DVertex* replacement, bool deleteOld)
{
    if (old == start_)
        start_ = replacement;
    else if (old == end_)
        end_ = replacement;
    else
        return;
    replacement->attachToClient();
    if (deleteOld)
        delete old;
}

// The order of fields must match readFrom(): visibility, start, end, label flag, label if present,
// raw style, colour.
void DPolySide::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    s->writeBoolean(visible_);
    out->writeShape(start_);
    out->writeShape(end_);
    s->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
    s->writeInt(line_.getRawStyle());
    s->writeColor(line_.getLineColor());
}

void DPolySide::readFrom(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    start_ = in->readVertex();
    // A vertex that already has a parent keeps it; this side claims only those without one.
    if (!start_->getParent())
        start_->setParent(this);
    end_ = in->readVertex();
    if (!end_->getParent())
        end_->setParent(this);
    // A side joins two different vertices; one that meets itself would count
    // two attachments on one vertex that nothing else explains.
    if (start_ == end_)
        DrawingInStream::damaged();
    start_->attachToClient();
    end_->attachToClient();
    if (in->readBoolean()) {
        label_ = new DShapeLabel();
        in->noteLabel(label_);
        label_->registerIn(in->getDrawing());
        label_->readFrom(in);
    }
    line_.setRawStyle(in->readRawStyle());
    line_.setLineColor(in->readColor());
}

// Overwrites label_ without deleting what it held, so call it only while canMakeLabel() is true.
DBaseLabel* DPolySide::generateLabel(DDrawingEnvironment* drawing)
{
    label_ = new DShapeLabel();
    label_->registerIn(drawing);
    return label_;
}

void DPolySide::gatherLabels(DSet<DBaseLabel*>* labels)
{
    if (label_)
        labels->append(label_);
    start_->gatherLabels(labels);
    end_->gatherLabels(labels);
}

DBaseLabel* DPolySide::getLabel() const
{
    return label_;
}

void DPolySide::drawArrowHead(const DPoint& tip, const DPoint& toward, DDrawingGraphics& g) const
{
    const double length = tip.distance(toward);
    // Written as a negated comparison so that a NaN length is turned away along with zero, before
    // the division below.
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    const DPoint u = (toward - tip) / length;
    // n is u turned a quarter. With tip (0,0), toward (10,0) and scale 1, u is (1,0), n is (0,1),
    // the base centre is (9,0) and the corners are (9,-3) and (9,3).
    const DPoint n(-u.y, u.x);
    const double s = g.getScale();
    // A base of 12 page points: 9 long, 3 to each side.
    const DPoint base = tip + u * (9 * s);
    DSet<DPoint> path;
    path.append(tip);
    path.append(base - n * (3 * s));
    path.append(base + n * (3 * s));
    path.append(tip);
    g.drawFilledPath(&path, line_.getLineColor());
}

void DSegment::drawLeftArrowHead(DDrawingGraphics& g)
{
    if (line_.hasLeftHead())
        drawArrowHead(start_->getPoint(), end_->getPoint(), g);
}

void DSegment::drawRightArrowHead(DDrawingGraphics& g)
{
    if (line_.hasRightHead())
        drawArrowHead(end_->getPoint(), start_->getPoint(), g);
}

// The label must be a DShapeLabel, as the cast is unchecked. The pointer is replaced without a
// delete, which fits a side whose label was taken off by removeLabel().
void DPolySide::restoreLabel(DBaseLabel* label)
{
    label_ = static_cast<DShapeLabel*>(label);
}

void DPolySide::recenterLabel(const DDrawingGraphics& g)
{
    if (label_) {
        const DPoint a = start_->getPoint(), b = end_->getPoint();
        const DPoint d = b - a;
        const double length = a.distance(b);
        // The label goes 8 scaled units off the midpoint, square to the side. For a (0,0), b
        // (10,0) and scale 1, n is (0,-1) and the centre (5,-8); swapping the ends puts it on the
        // other side. Coinciding ends give no direction, so the offset is left out.
        const DPoint n = length > 0.0 ? DPoint(d.y, -d.x) / length : DPoint();
        label_->setCenter((a + b) / 2.0 + n * (8 * g.getScale()));
    }
    start_->recenterLabel(g);
    end_->recenterLabel(g);
}

void DPolySide::setDrawingProperties(const DDrawingProperties& p)
{
    line_ = p.getLineProperties();
    start_->setDrawingProperties(p);
    end_->setDrawingProperties(p);
}

// Answers whether this side runs to the left from v: with start at x 5 and end at x 2, it does for
// start and not for end. A vertical side counts as left for both its ends.
DPolySide* DPolySide::getLeftSegment(DVertex* v)
{
    if (v == start_)
        return start_->getTheXValue() >= end_->getTheXValue() ? this : nullptr;
    if (v == end_)
        return end_->getTheXValue() >= start_->getTheXValue() ? this : nullptr;
    return nullptr;
}

DPolySide* DPolySide::getRightSegment(DVertex* v)
{
    // The exact negation of the test in getLeftSegment(), so for either end just one of the two
    // methods returns this side.
    if (v == start_)
        return !(start_->getTheXValue() >= end_->getTheXValue()) ? this : nullptr;
    if (v == end_)
        return !(end_->getTheXValue() >= start_->getTheXValue()) ? this : nullptr;
    return nullptr;
}

DPolySide* DPolySide::getSegmentContaining(DVertex* a, DVertex* b)
{
    return (a == start_ && b == end_) || (a == end_ && b == start_) ? this : nullptr;
}

TTypeDescriptor DSegment::getDClass() const
{
    return kCodeSegm;
}

// The ends are tried before the line, so a click near both an end and the line picks the vertex.
DDrawingElement* DSegment::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    if (DDrawingElement* hit = start_->ownsPoint(p, g))
        return hit;
    if (DDrawingElement* hit = end_->ownsPoint(p, g))
        return hit;
    return p.nearLine(start_->getPoint(), end_->getPoint(), DDrawingGraphics::kDClickTolerance * g.getScale())
               ? this
               : nullptr;
}

void DSegment::select()
{
    selected_ = true;
    start_->select();
    end_->select();
}

void DSegment::deselect()
{
    selected_ = false;
    start_->deselect();
    end_->deselect();
}

void DSegment::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    // Read once, so that the push here and the pop at the end stay paired.
    const bool selected = isInSelection();
    if (selected)
        g.pushSelectLevel();
    g.drawLine(start_->getPoint(), end_->getPoint(), line_, parent_ == nullptr);
    // A side inside a composite draws only its line here; arrow heads and end vertices are added
    // just for a top-level segment.
    if (!parent_) {
        drawLeftArrowHead(g);
        drawRightArrowHead(g);
        start_->draw(g);
        end_->draw(g);
    }
    if (selected)
        g.popSelectLevel();
}

DShape* DSegment::clone(DShapeMap* map)
{
    // The ends are cloned through the map, not copied directly, so the map handles vertices that
    // other shapes share. The copy is made without a parent and so becomes the parent of the
    // cloned ends.
    auto* start = static_cast<DVertex*>(map->cloneShape(start_));
    auto* end = static_cast<DVertex*>(map->cloneShape(end_));
    auto* copy = new DSegment(start, end, label_ ? label_->clone(map) : nullptr, line_, nullptr);
    copy->visible_ = visible_;
    map->addShapePair(this, copy);
    return copy;
}

void DSegment::registerIn(DDrawingEnvironment* drawing)
{
    start_->registerIn(drawing);
    end_->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

void DSegment::makeAttachment(const DPoint& p, DVertexModel* model)
{
    // Two vertices start at the grabbed point, and their holders name the segment's ends in
    // opposite orders, one ray each way. Each vertex enters the model before the holder that
    // refers to it.
    auto* first = new DVertex(p.x, p.y);
    auto* second = new DVertex(p.x, p.y);
    model->addVertex(first, true, true, true);
    model->addConstraint(new DRayCH(start_, end_, first));
    model->addVertex(second, true, true, true);
    model->addConstraint(new DRayCH(end_, start_, second));
}

// A segment set free from its composite takes over its ends as their parent; being given a parent
// leaves the ends untouched.
void DSegment::setParent(DShape* parent)
{
    parent_ = parent;
    if (!parent) {
        start_->setParent(this);
        end_->setParent(this);
    }
}

// Drops each end whose parent is not owner: its attachment is taken back, but the vertex is not
// deleted even at zero, and the pointer becomes null so that the destructor skips it. Most other
// methods need both ends, so they must not be called on the segment afterwards.
void DSegment::disownStrangers(DShape* owner)
{
    for (DVertex** v : {&start_, &end_}) {
        if (*v && (*v)->getParent() != owner) {
            (*v)->detachFromClient();
            *v = nullptr;
        }
    }
}

// Makes this segment the parent of the ends it still has; an end that was nulled stays null.
void DSegment::reclaimStrangers()
{
    for (DVertex* v : {start_, end_})
        if (v && v->getParent() != this)
            v->setParent(this);
}

bool DSegment::liesInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return start_->liesInRectangle(topLeft, bottomRight) && end_->liesInRectangle(topLeft, bottomRight);
}

// Returns the segment alone when both ends are inside, otherwise the one end that is, or an empty
// set, never null. The set is new and passes to the caller.
DSet<DShape*>* DSegment::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight)
{
    auto* set = new DSet<DShape*>();
    if (liesInRectangle(topLeft, bottomRight)) {
        set->append(this);
        return set;
    }
    if (start_->liesInRectangle(topLeft, bottomRight))
        set->append(start_);
    if (end_->liesInRectangle(topLeft, bottomRight))
        set->append(end_);
    return set;
}

DSet<DVertex*>* DSegment::getVertices()
{
    auto* set = new DSet<DVertex*>();
    set->append(start_);
    set->append(end_);
    return set;
}

DSet<DSegment*>* DSegment::getSegments()
{
    auto* set = new DSet<DSegment*>(1);
    set->append(this);
    return set;
}

// Adds one point per side, so consecutive sides don't repeat a shared corner. If the list ends in
// A, side A-B adds B; on an empty list it adds A, and B-C after that adds B.
void DSegment::getPerimeterPoints(DSet<DPoint>* points)
{
    const bool atStart = points->getCount() > 0 && (*points)[points->getCount() - 1] == start_->getPoint();
    points->append(atStart ? end_->getPoint() : start_->getPoint());
}

DSet<DVariable*>* DSegment::getVariables()
{
    auto* set = new DSet<DVariable*>();
    set->append(start_->getX());
    set->append(start_->getY());
    set->append(end_->getX());
    set->append(end_->getY());
    return set;
}

// Ends (2,4) and (6,10) give a vertex at (4,7). It is new, has no attachment from this segment and
// is not tied to the ends if they move later.
DVertex* DSegment::generateMidpoint() const
{
    return new DVertex((start_->getTheXValue() + end_->getTheXValue()) * 0.5,
                       (start_->getTheYValue() + end_->getTheYValue()) * 0.5);
}

void DPolySide::gatherSelectedLabels(DUndoSet* undoSet)
{
    if (label_ && label_->isSelected())
        undoSet->addUndo(new DSplitLabelUndo(this, label_));
    start_->gatherSelectedLabels(undoSet);
    end_->gatherSelectedLabels(undoSet);
}

// The part must be one of the two ends; otherwise the result is null and nothing changes. The
// remaining end loses its parent and so stands as a shape of its own, and the returned undo object
// receives it together with this segment.
DSplitElementUndo* DSegment::removeElement(DShape* part)
{
    DVertex* other = otherSide(static_cast<DVertex*>(part));
    if (!other)
        return nullptr;
    other->setParent(nullptr);
    return new DSplitShapeUndo(this, other);
}
