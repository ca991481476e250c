// Joining a stroke to the drawing. An end that lands on a free vertex takes
// that vertex over; on the end of a lone side or a chain it grows a chain; on
// a vertex inside a composite it stays unconnected.
#include "drawing/editor/DAddSegmentAction.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"

#include <QObject>

DAddSegmentAction::DAddSegmentAction(DDrawingEnvironment* drawing, DPolySide* side)
    : TTarvolinCommand(QObject::tr("Drawing"), drawing->getView(), nullptr), drawing_(drawing), side_(side)
{}

DAddSegmentAction::~DAddSegmentAction()
{
    if (!applied_)
        delete side_;
}

DVertex* DAddSegmentAction::takeOver(DVertex* end, DVertex* free)
{
    drawing_->removeShape(free);
    side_->replaceVertex(end, free, false);
    if (end->detachFromClient() <= 0)
        delete end;
    free->setParent(side_);
    return free;
}

void DAddSegmentAction::joinStart(DVertex* v)
{
    DVertex* a = side_->getStart();
    if (!v)
        return;
    DShape* owner = v->getParent();
    if (!owner) {
        takenStart_ = takeOver(a, v);
        return;
    }
    if (owner->getParent())
        return; // a part of a composite: left unconnected
    if (owner->isPolySide()) {
        chain_ = new DPolygon();
        drawing_->removeShape(owner);
        chain_->addSegment(static_cast<DPolySide*>(owner));
        drawing_->addShape(chain_);
    } else if (owner->isPolygon() && static_cast<DPolygon*>(owner)->countSegmentsContaining(v) != 2) {
        chain_ = static_cast<DPolygon*>(owner);
    } else {
        return;
    }
    side_->replaceVertex(a, v, true);
    chain_->addSegment(side_);
}

void DAddSegmentAction::joinEnd(DVertex* v)
{
    DVertex* b = side_->getEnd();
    if (!v || v == side_->getStart())
        return;
    DShape* owner = v->getParent();
    if (!owner) {
        takenEnd_ = takeOver(b, v);
        return;
    }
    if (owner->getParent())
        return;
    if (owner->isPolySide()) {
        drawing_->removeShape(owner);
        side_->replaceVertex(b, v, true);
        if (chain_) {
            chain_->addSegment(static_cast<DPolySide*>(owner));
        } else {
            chain_ = new DPolygon();
            chain_->addSegment(static_cast<DPolySide*>(owner));
            chain_->addSegment(side_);
            drawing_->addShape(chain_);
        }
        return;
    }
    if (!owner->isPolygon())
        return;
    auto* other = static_cast<DPolygon*>(owner);
    if (other->countSegmentsContaining(v) != 1)
        return;
    if (!chain_) {
        chain_ = other;
        side_->replaceVertex(b, v, true);
        chain_->addSegment(side_);
    } else if (chain_ == other) {
        chain_->closeCurve(v, side_, b);
    } else {
        drawing_->removeShape(other);
        chain_->joinWith(other, b, v);
    }
}

void DAddSegmentAction::giveBack(DVertex*& taken)
{
    if (!taken)
        return;
    // A copy at the same place keeps the side whole while it is undone.
    auto* copy = new DVertex(*taken, side_);
    side_->replaceVertex(taken, copy, false);
    taken->detachFromClient();
    taken->setParent(nullptr);
    drawing_->addShape(taken);
    taken = nullptr;
}

void DAddSegmentAction::redo()
{
    chain_ = nullptr;
    // Both ends look before either joins: once the side is in a chain, its
    // own vertices would be found under its ends.
    DVertex* underStart = drawing_->getVertexUnder(side_->getStart()->getPoint());
    DVertex* underEnd = drawing_->getVertexUnder(side_->getEnd()->getPoint());
    joinStart(underStart);
    joinEnd(underEnd);
    if (!chain_)
        drawing_->addShape(side_);
    applied_ = true;
    drawing_->forceRedraw(true, true);
}

void DAddSegmentAction::undo()
{
    if (chain_) {
        // What came apart of the chain stays in the drawing as a shape of
        // its own; a chain made of one old side stays that chain.
        if (DShape* apart = chain_->pullSegment(side_))
            drawing_->addShape(apart);
        side_->DShape::setParent(nullptr);
        chain_ = nullptr;
    } else {
        drawing_->removeShape(side_);
    }
    giveBack(takenStart_);
    giveBack(takenEnd_);
    applied_ = false;
    drawing_->forceRedraw(true, true);
}
