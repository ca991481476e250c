// Dragging vertices and shapes with the drag solver running on every move,
// and the "Move" step it leaves on the undo stack: the values the solver
// moved, as they were before the drag.
#pragma once

#include "drawing/model/DPoint.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"
#include "mathmodel/DSet.h"

#include <QWaitCondition>
#include <memory>

class DDrawingEnvironment;
class DVarUndo;
class DVertexModel;

class DVertexTracker final : public TTracker {
public:
    DVertexTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& point);
    ~DVertexTracker() override;
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;
    const DVertexModel* getModel() const { return model_.get(); }

private:
    void setBusy(bool busy);

    DDrawingEnvironment* drawing_;
    QWaitCondition solverIdle_;
    std::unique_ptr<DVertexModel> model_;
    // From the press to the vertex it grabbed when that vertex lies away
    // from the press (the centre of a state pressed inside its disc).
    DPoint grabOffset_;
    bool busy_ = true;
};

class DMoveAction final : public TTarvolinCommand {
public:
    // Takes the saved values over.
    DMoveAction(DDrawingEnvironment* drawing, DSet<DVarUndo*>* saved);
    ~DMoveAction() override;
    void redo() override;
    void undo() override;
    int id() const override { return 47; }

private:
    void swapAll();

    DDrawingEnvironment* drawing_;
    std::unique_ptr<DSet<DVarUndo*>> saved_;
    bool applied_ = true; // the values are in place when the action is first pushed
};
