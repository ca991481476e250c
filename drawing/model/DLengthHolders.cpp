// Distance and equal-length holders: equations, marks, label placement and
// records.
#include "drawing/model/DLengthHolders.h"

#include "mathmodel/DSet.h"

#include "document/ECompList.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DVariable.h"

#include <algorithm>

// Turns lengths in a drawing into distance equations and draws the marks that show them. A
// distance holder owns one length variable and one equation over two vertices, and hands the
// solver that equation together with its label's evaluator. An equal-length group owns one
// variable shared by an equation per segment, so each change to its segment list must be followed
// by rebuildConstraints. In both, equations refer to the variable and are dropped before it is
// deleted. Each readFrom takes fields in the exact order its writeTo put them.
DDistanceCH::DDistanceCH() = default;

// Starting from the measured distance means the equation already holds: vertices at (0, 0) and (3,
// 4) give a length of 5, and nothing has to move.
DDistanceCH::DDistanceCH(DVertex* a, DVertex* b)
    : a_(a), b_(b), length_(new DVariable(a->getPoint().distance(b->getPoint()), true))
{
    constraint_ = std::make_unique<DDistanceConstraint>(a_, b_, length_);
}

// Only the end vertices are kept; the segment itself is not remembered.
DDistanceCH::DDistanceCH(DSegment* segment) : DDistanceCH(segment->getStart(), segment->getEnd()) {}

// Takes ownership of both length and label, and the destructor deletes them. The label may be
// null.
DDistanceCH::DDistanceCH(DVertex* a, DVertex* b, DVariable* length, bool visible, DConstraintLabel* label)
    : a_(a), b_(b), length_(length), label_(label)
{
    visible_ = visible;
    constraint_ = std::make_unique<DDistanceConstraint>(a_, b_, length_);
}

DDistanceCH::~DDistanceCH()
{
    // The equation goes first because it was built on length_. Left to the member's own
    // destruction, it would outlive the variable, as members are destroyed after this body has
    // run.
    constraint_.reset();
    delete length_;
    delete label_;
}

// For when something else is to free these parts: with both pointers null, the deletes in the
// destructor do nothing.
void DDistanceCH::forgetOwnedParts()
{
    length_ = nullptr;
    label_ = nullptr;
}

TTypeDescriptor DDistanceCH::getDClass() const
{
    return kCodeDstC;
}

void DDistanceCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeShape(a_);
    out->writeShape(b_);
    out->writeVariable(length_);
    TOutStream* s = out->getStream();
    s->writeBoolean(side_);
    s->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
}

void DDistanceCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    a_ = in->readVertex();
    b_ = in->readVertex();
    length_ = in->readVariable();
    in->claimVariable(length_);
    // Can only be built here, once both vertices and the length have been read.
    constraint_ = std::make_unique<DDistanceConstraint>(a_, b_, length_);
    side_ = in->readBoolean();
    if (in->readBoolean()) {
        label_ = new DConstraintLabel();
        in->noteLabel(label_);
        label_->registerIn(in->getDrawing());
        label_->readFrom(in);
    }
}

// Unit vector at right angles to the line from a_ to b_, and the one source of the bracket's side
// for drawing, hit testing and label placement. For a_ at (0, 0) and b_ at (4, 0) it is (0, -1)
// when side_ is true and (0, 1) when false.
DPoint DDistanceCH::normal() const
{
    const DPoint a = a_->getPoint(), b = b_->getPoint();
    const double length = a.distance(b);
    // Coinciding vertices have no direction, and this avoids dividing by zero. The negated test
    // catches NaN as well. The bracket then collapses onto the vertices.
    if (!(length > 0.0))
        return DPoint(0, 0);
    const DPoint n = DPoint(b.y - a.y, -(b.x - a.x)) / length;
    return side_ ? n : n * -1.0;
}

DDrawingElement* DDistanceCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    const double s = g.getScale();
    // Offsets and tolerance are multiplied by the scale, and the same offset as in draw is used,
    // so the clickable line is the drawn one.
    const DPoint off = normal() * (DDrawingGraphics::kDDistanceOffset * s);
    const double d = distanceFromLine(a_->getPoint() + off, b_->getPoint() + off, p);
    return d < DDrawingGraphics::kDClickTolerance * s ? this : nullptr;
}

void DDistanceCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const double s = g.getScale();
    const DPoint n = normal();
    const DPoint inner = n * (DDrawingGraphics::kDBracketOffset * s);
    const DPoint outer = n * (DDrawingGraphics::kDDistanceOffset * s);
    const DPoint a = a_->getPoint(), b = b_->getPoint();
    g.drawLine(a + inner, a + outer);
    g.drawLine(a + outer, b + outer);
    g.drawLine(b + outer, b + inner);
}

DBaseLabel* DDistanceCH::getLabel() const
{
    return label_;
}

// Overwrites label_ without deleting it, so call this only while canMakeLabel is true.
DBaseLabel* DDistanceCH::generateLabel(DDrawingEnvironment* drawing)
{
    // The new label's math is the variable itself, shown by a display.
    auto* list = new ECompList();
    list->appendElement(new DVarDisplay(length_));
    label_ = new DConstraintLabel(list);
    label_->makeMathEvaluator();
    label_->registerIn(drawing);
    return label_;
}

void DDistanceCH::removeLabel()
{
    // The label is let go, not deleted, so restoreLabel can put it back. Whoever needs it must
    // fetch it with getLabel beforehand. Without a label to drive it, the length is marked fixed.
    label_ = nullptr;
    length_->setFixed(true);
}

void DDistanceCH::restoreLabel(DBaseLabel* label)
{
    label_ = static_cast<DConstraintLabel*>(label);
}

DPoint DDistanceCH::getAttachPoint(const DDrawingGraphics& g) const
{
    const DPoint mid = (a_->getPoint() + b_->getPoint()) / 2.0;
    return mid + normal() * (DDrawingGraphics::kDDistanceOffset * g.getScale());
}

void DDistanceCH::recenterLabel(const DDrawingGraphics& g)
{
    if (!label_)
        return;
    const DPoint mid = (a_->getPoint() + b_->getPoint()) / 2.0;
    // The label sits at twice the dimension line's offset, on the same side, while its attach
    // point stays on the line itself.
    label_->setCenter(mid + normal() * (2 * DDrawingGraphics::kDDistanceOffset * g.getScale()));
    label_->setAttachPoint(getAttachPoint(g));
}

bool DDistanceCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(a_) && map->mapShape(b_);
}

// The answer depends on how many of the two vertices are selected: both gives kLeaveAll, one gives
// kTakeOut and none gives kKeep.
int DDistanceCH::canBeRemoved() const
{
    const bool a = a_->isInSelection(), b = b_->isInSelection();
    return a && b ? kLeaveAll : (a || b ? kTakeOut : kKeep);
}

// Expects canBeCloned to have returned true for this map, so that both vertices have counterparts.
// The copy gets its own length and label, as each holder deletes its own.
DConstraintHolder* DDistanceCH::clone(DShapeMap* map) const
{
    return new DDistanceCH(static_cast<DVertex*>(map->mapShape(a_)), static_cast<DVertex*>(map->mapShape(b_)),
                           map->cloneVariable(length_), visible_, label_ ? label_->clone(map) : nullptr);
}

void DDistanceCH::registerIn(DDrawingEnvironment* drawing)
{
    length_->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

bool DDistanceCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return a_->liesInRectangle(topLeft, bottomRight) && b_->liesInRectangle(topLeft, bottomRight);
}

DConstraintPtr DDistanceCH::getConstraintPtr(unsigned) const
{
    return DConstraintPtr(constraint_.get(), label_ ? label_->getValidEvaluator() : nullptr);
}

bool DDistanceCH::attachedTo(DShape* shape) const
{
    return shape == a_->getTopLevel() || shape == b_->getTopLevel();
}

// The first segment supplies the starting length, or 0 if there are none. The variable is left
// free, so three segments give three equations and one extra unknown: two freedoms go, and the
// common length can still change.
DEqualLengthCH::DEqualLengthCH(const std::vector<DSegment*>& segments)
    : segments_(segments),
      length_(new DVariable(
          segments.empty() ? 0.0
                           : segments[0]->getStart()->getPoint().distance(segments[0]->getEnd()->getPoint()),
          false))
{
    rebuildConstraints();
}

DEqualLengthCH::DEqualLengthCH(const std::vector<DSegment*>& segments, DVariable* length, bool visible)
    : segments_(segments), length_(length)
{
    visible_ = visible;
    rebuildConstraints();
}

DEqualLengthCH::~DEqualLengthCH()
{
    equations_.clear();
    delete length_;
}

// Splits the group by selection state, keeping the order on both sides. The returned set belongs
// to the caller, and the equations are rebuilt so that none remains for a segment that has left.
DSet<DSegment*>* DEqualLengthCH::takeSegments(bool selected)
{
    auto* taken = new DSet<DSegment*>();
    std::vector<DSegment*> kept;
    for (DSegment* s : segments_) {
        if (s->isInSelection() == selected)
            taken->append(s);
        else
            kept.push_back(s);
    }
    segments_ = kept;
    rebuildConstraints();
    return taken;
}

DSet<DSegment*>* DEqualLengthCH::removeSelectedSegments()
{
    return takeSegments(true);
}

DSet<DSegment*>* DEqualLengthCH::removeUnselectedSegments()
{
    return takeSegments(false);
}

DSet<DSegment*>* DEqualLengthCH::removeAllSegments()
{
    auto* taken = new DSet<DSegment*>();
    for (DSegment* s : segments_)
        taken->append(s);
    segments_.clear();
    rebuildConstraints();
    return taken;
}

void DEqualLengthCH::insertSegments(const DSet<DSegment*>* segments)
{
    for (int i = 0; i < segments->getCount(); ++i)
        segments_.push_back((*segments)[i]);
    rebuildConstraints();
}

void DEqualLengthCH::rebuildConstraints()
{
    equations_.clear();
    for (DSegment* s : segments_)
        equations_.push_back(std::make_unique<DDistanceConstraint>(s->getStart(), s->getEnd(), length_));
}

TTypeDescriptor DEqualLengthCH::getDClass() const
{
    return kCodeEqlC;
}

void DEqualLengthCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeVariable(length_);
    out->getStream()->writeShort(short(segments_.size()));
    for (DSegment* s : segments_) {
        out->writeShape(s->getStart());
        out->writeShape(s->getEnd());
    }
}

void DEqualLengthCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    length_ = in->readVariable();
    in->claimVariable(length_);
    // The count is checked against the bytes left before the loop trusts it: 100 pairs with 2-byte
    // references would need 400 bytes. The product is widened to 64 bits so it cannot overflow.
    const int n = in->readShort();
    // Each pair takes at least two references.
    if (n < 0 || qint64(n) * 2 * in->referenceBytes() > in->bytesLeft())
        DrawingInStream::damaged();
    for (int i = 0; i < n; ++i) {
        DVertex* start = in->readVertex();
        DVertex* end = in->readVertex();
        // The record names only end vertices, so the segment is found again through the start
        // vertex's parent. A vertex without a parent ends up as a null segment.
        DShape* parent = start->getParent();
        DPolySide* side = parent ? parent->getSegmentContaining(start, end) : nullptr;
        auto* segment = dynamic_cast<DSegment*>(side);
        // A pair that no segment joins cannot come from a writer.
        if (!segment)
            DrawingInStream::damaged();
        segments_.push_back(segment);
    }
    rebuildConstraints();
}

DDrawingElement* DEqualLengthCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    const double r = 2 * DDrawingGraphics::kDClickTolerance * g.getScale();
    for (DSegment* s : segments_)
        if (((s->getStart()->getPoint() + s->getEnd()->getPoint()) / 2.0).distance(p) < r)
            return this;
    return nullptr;
}

void DEqualLengthCH::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    g.setConstraintDrawingColor(selected_);
    const double s = g.getScale();
    // The tick count repeats after four: slash counts 1 to 4 draw that many ticks, and 5 draws one
    // again. The default of 0 gives -1, since C++ remainders keep the sign, and nothing is drawn.
    const int c = (slashCount_ - 1) % 4;
    if (c < 0)
        return;
    for (DSegment* seg : segments_) {
        const DPoint P = seg->getStart()->getPoint(), Q = seg->getEnd()->getPoint();
        const DPoint m = (P + Q) / 2.0;
        const double half = P.distance(m);
        // A segment of zero length has no direction to set ticks across, so it is skipped and the
        // others are still drawn.
        if (!(half > 0.0))
            continue;
        const DPoint u = (P - m) / half;
        const double h = DDrawingGraphics::kDClickTolerance * s;
        const DPoint a = DPoint(-u.y, u.x) * (6 * s);
        DPoint p = m - u * (((slashCount_ - 1) / 2) * h);
        for (int i = 0; i <= c; ++i) {
            g.drawLine(p - a, p + a);
            p += u * h;
        }
    }
}

bool DEqualLengthCH::canBeCloned(DShapeMap* map) const
{
    return std::all_of(segments_.begin(), segments_.end(), [map](DSegment* s) { return map->mapShape(s); });
}

// Weighs selected against unselected segments. In a group of three, one selected gives
// kShrinkGroup, two give kLeaveOne and three give kLeaveAll; in a group of two, one selected gives
// kTakeOut. Splitting needs at least two on each side, as with two selected out of five. With none
// selected, an empty group included, the answer is kKeep.
int DEqualLengthCH::canBeRemoved() const
{
    const int n = int(segments_.size());
    const int sel = int(
        std::count_if(segments_.begin(), segments_.end(), [](DSegment* s) { return s->isInSelection(); }));
    const int u = n - sel;
    if (sel == 0)
        return kKeep;
    if (u == 0)
        return kLeaveAll;
    if (u == 1)
        return sel == 1 ? kTakeOut : kLeaveOne;
    return sel == 1 ? kShrinkGroup : kSplitGroup;
}

DConstraintHolder* DEqualLengthCH::clone(DShapeMap* map) const
{
    std::vector<DSegment*> copies;
    for (DSegment* s : segments_)
        copies.push_back(static_cast<DSegment*>(map->mapShape(s)));
    return new DEqualLengthCH(copies, map->cloneVariable(length_), visible_);
}

// Only midpoints count, where the ticks are, so segment ends may lie outside. The y axis points up
// here: topLeft.y must be the larger value. An empty group counts as inside.
bool DEqualLengthCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    for (DSegment* s : segments_) {
        const DPoint m = (s->getStart()->getPoint() + s->getEnd()->getPoint()) / 2.0;
        if (!(topLeft.x <= m.x && m.x <= bottomRight.x && bottomRight.y <= m.y && m.y <= topLeft.y))
            return false;
    }
    return true;
}

// An index past the last equation gives a null constraint instead of reading outside the vector.
// The evaluator is null because a group has no label.
DConstraintPtr DEqualLengthCH::getConstraintPtr(unsigned i) const
{
    return DConstraintPtr(i < equations_.size() ? equations_[i].get() : nullptr, nullptr);
}

bool DEqualLengthCH::attachedTo(DShape* shape) const
{
    return std::any_of(segments_.begin(), segments_.end(),
                       [shape](DSegment* s) { return s->getTopLevel() == shape; });
}

// Compares pointers, so another segment with the same end points does not match.
bool DEqualLengthCH::constrainsSegment(DSegment* s) const
{
    return std::find(segments_.begin(), segments_.end(), s) != segments_.end();
}
