// Adding shapes and holders, fixing and unfixing vertices.
#include "drawing/editor/DModelCommands.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingHost.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DStaticModel.h"
#include "framework/TCommandIds.h"

DShapeCommand::DShapeCommand(DDrawingEnvironment* drawing, DShape* shape)
    : TTarvolinCommand(QStringLiteral("Add Shape")), drawing_(drawing), shape_(shape)
{}

DShapeCommand::~DShapeCommand()
{
    if (!inDrawing_)
        delete shape_;
}

int DShapeCommand::id() const
{
    return UndoId::Shape;
}

void DShapeCommand::redo()
{
    if (!addedOnce_) {
        drawing_->addShape(shape_);
        if (shape_->isPlot())
            if (DDrawingHost* host = DDrawingHost::of(drawing_->getView()))
                host->updateVariableDisplay(drawing_);
        addedOnce_ = true;
    } else {
        drawing_->restoreShape(shape_);
    }
    drawing_->unselectAll(true);
    drawing_->forceRedraw(true, true);
    inDrawing_ = true;
}

void DShapeCommand::undo()
{
    drawing_->removeShape(shape_);
    drawing_->forceRedraw(true, true);
    inDrawing_ = false;
}

DConstraintCommand::DConstraintCommand(DDrawingEnvironment* drawing, DConstraintHolder* holder,
                                       DShape* newVertex)
    : TTarvolinCommand(QStringLiteral("Add Constraint")), drawing_(drawing), holder_(holder),
      newVertex_(newVertex)
{}

DConstraintCommand::~DConstraintCommand()
{
    model_.reset();
    if (!inDrawing_) {
        delete holder_;
        delete newVertex_;
    }
}

int DConstraintCommand::id() const
{
    return UndoId::Constraint;
}

void DConstraintCommand::redo()
{
    if (newVertex_)
        drawing_->restoreShape(newVertex_);
    if (holder_) {
        drawing_->addConstraintHolder(holder_);
        drawing_->selectConstraint(holder_, false, true);
    }
    if (!model_ && holder_) {
        model_ = std::make_unique<DStaticModel>(drawing_, holder_);
        model_->runModel();
    } else if (model_) {
        model_->redoModel();
    }
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    inDrawing_ = true;
}

void DConstraintCommand::undo()
{
    if (holder_)
        drawing_->removeConstraintHolder(holder_);
    if (newVertex_)
        drawing_->removeShape(newVertex_);
    if (model_)
        model_->undoModel();
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    inDrawing_ = false;
}

DFixingConstraintCommand::DFixingConstraintCommand(DDrawingEnvironment* drawing,
                                                   DSet<DConstraintHolder*>* holders, bool silent)
    : TTarvolinCommand(QStringLiteral("Add Constraints")), drawing_(drawing), holders_(holders),
      silent_(silent)
{}

DFixingConstraintCommand::~DFixingConstraintCommand()
{
    if (!inDrawing_)
        for (DConstraintHolder* h : *holders_)
            delete h;
}

int DFixingConstraintCommand::id() const
{
    return UndoId::FixingConstraint;
}

void DFixingConstraintCommand::redo()
{
    drawing_->unselectAll(true);
    for (DConstraintHolder* h : *holders_) {
        drawing_->addConstraintHolder(h);
        if (ranOnce_)
            h->reclaimVertices();
        if (!silent_)
            drawing_->selectConstraint(h, true, false);
    }
    ranOnce_ = true;
    drawing_->forceRedraw(true, true);
    inDrawing_ = true;
}

void DFixingConstraintCommand::undo()
{
    drawing_->unselectAll(true);
    for (DConstraintHolder* h : *holders_) {
        drawing_->removeConstraintHolder(h);
        h->releaseVertices();
    }
    drawing_->forceRedraw(true, true);
    inDrawing_ = false;
}

DRemoveConstraintsCommand::DRemoveConstraintsCommand(DDrawingEnvironment* drawing,
                                                     DSet<DConstraintHolder*>* holders)
    : TTarvolinCommand(QStringLiteral("Unlock")), drawing_(drawing), holders_(holders)
{}

DRemoveConstraintsCommand::~DRemoveConstraintsCommand()
{
    if (removed_)
        for (DConstraintHolder* h : *holders_)
            delete h;
}

int DRemoveConstraintsCommand::id() const
{
    return UndoId::RemoveConstraints;
}

void DRemoveConstraintsCommand::redo()
{
    for (DConstraintHolder* h : *holders_) {
        h->releaseVertices();
        drawing_->removeConstraintHolder(h);
    }
    removed_ = true;
}

void DRemoveConstraintsCommand::undo()
{
    for (DConstraintHolder* h : *holders_) {
        drawing_->addConstraintHolder(h);
        h->reclaimVertices();
    }
    removed_ = false;
}
