// The vertex drag and its undo step. Every call comes on the GUI thread and
// every solve ends before its call returns, so the busy flag only keeps a
// move from re-entering a solve; the release never has to wait.
#include "drawing/editor/DVertexTracker.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DVarUndo.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexModel.h"
#include "framework/TView.h"

#include <QMutex>
#include <QMutexLocker>
#include <exception>

DVertexTracker::DVertexTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point)
    : TTracker(view, point), drawing_(drawing)
{
    const DPoint p = drawing_->getDrawingGraphics().logicalToModel(point);
    // A press on a state of a state diagram (a filled circle: its disc, its
    // rim or its hidden centre, over whatever lies behind it) grabs the centre
    // where it lies: the mouse carries the centre at the distance of the
    // press, so the state moves as a whole, and what is glued to the centre
    // or the rim (its name, its transitions) follows.
    DVertex* grabbed = nullptr;
    if (DCircle* state = drawing_->getStateUnder(p)) {
        grabbed = state->getCentre();
        grabOffset_ = grabbed->getPoint() - p;
    } else {
        grabbed = drawing_->getVertexUnder(p);
    }
    model_ = std::make_unique<DVertexModel>(drawing_, p + grabOffset_);
    if (grabbed) {
        model_->addVertex(grabbed, true, true, false);
    } else {
        std::unique_ptr<DSet<DShape*>> under(drawing_->getShapesUnder(p));
        for (DShape* shape : *under)
            shape->makeAttachment(p, model_.get());
    }
    std::unique_ptr<DSet<DVertex*>> selected(drawing_->getSelectedVertices());
    for (DVertex* v : *selected)
        if (v != grabbed)
            model_->addVertex(v, false, true, false);
    try {
        model_->setUpModel();
    } catch (const std::exception&) {
        // A system that cannot be built leaves a drag that moves nothing.
    }
    setBusy(false);
}

DVertexTracker::~DVertexTracker() = default;

void DVertexTracker::setBusy(bool busy)
{
    busy_ = busy;
    if (!busy)
        solverIdle_.wakeAll();
}

void DVertexTracker::continueTracking(const QPoint& point)
{
    lastPoint_ = point;
    if (busy_ || !model_->canRun())
        return;
    setBusy(true);
    bool moved = false;
    try {
        moved = model_->runModel(drawing_->getDrawingGraphics().logicalToModel(point) + grabOffset_);
    } catch (const std::exception&) {
        // The model puts back what a failed step changed; the move is dropped.
    }
    if (moved)
        drawing_->forceRedraw(false, true);
    setBusy(false);
}

void DVertexTracker::endTracking(const QPoint& point)
{
    {
        QMutex mutex;
        QMutexLocker lock(&mutex);
        if (busy_)
            solverIdle_.wait(&mutex);
    }
    setBusy(true);
    model_->removeTemporaries();
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    drawing_->recomputePile(view_, point);
    setBusy(false);
    auto* action = new DMoveAction(drawing_, model_->takeUndoRecords());
    if (view_)
        view_->postCommand(action);
    else
        delete action;
}

DMoveAction::DMoveAction(DDrawingEnvironment* drawing, DSet<DVarUndo*>* saved)
    : TTarvolinCommand(QStringLiteral("Move")), drawing_(drawing),
      saved_(saved ? saved : new DSet<DVarUndo*>())
{}

DMoveAction::~DMoveAction()
{
    for (DVarUndo* u : *saved_)
        delete u;
}

void DMoveAction::swapAll()
{
    for (DVarUndo* u : *saved_)
        u->swap();
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
}

void DMoveAction::redo()
{
    if (applied_)
        return;
    swapAll();
    applied_ = true;
}

void DMoveAction::undo()
{
    swapAll();
    applied_ = false;
}
