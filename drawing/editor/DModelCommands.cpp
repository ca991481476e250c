// Adding shapes and holders, fixing and unfixing vertices.
#include "drawing/editor/DModelCommands.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingHost.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DStaticModel.h"
#include "drawing/model/DVertex.h"
#include "framework/TCommandIds.h"

// Moves shapes, vertices and constraint holders into and out of the drawing as four undoable
// steps. A flag in each step tells which side holds the objects, and the destructor deletes them
// only while they are out of the drawing. Redo and undo must alternate, starting with redo,
// because each reverses the attachments, parents or fixed vertices that the other left.
DShapeCommand::DShapeCommand(DDrawingEnvironment* drawing, DShape* shape, std::vector<DVertex*> taken)
    : TTarvolinCommand(QStringLiteral("Add Shape")), drawing_(drawing), shape_(shape),
      taken_(std::move(taken))
{
    // Until the command runs the vertices are the drawing's free shapes; the
    // command's own attachment keeps the new shape from deleting them with
    // itself if it never enters the drawing.
    for (DVertex* v : taken_) {
        v->attachToClient();
        v->setParent(nullptr);
    }
}

DShapeCommand::~DShapeCommand()
{
    if (inDrawing_)
        return;
    // The shape goes while the command's attachments still hold the taken vertices; if they were
    // released first, the shape could delete the vertices along with itself.
    delete shape_;
    for (DVertex* v : taken_)
        v->detachFromClient();
}

int DShapeCommand::id() const
{
    return UndoId::Shape;
}

void DShapeCommand::redo()
{
    takenPlaces_.clear();
    for (DVertex* v : taken_) {
        // The place is read just before each removal, so it refers to the list as it stands then:
        // vertices at 2 and 5, taken in that order, are recorded as 2 and 4. Undo inserts at 4 and
        // then at 2, which gives 2 and 5 again.
        takenPlaces_.push_back(drawing_->shapeIndex(v));
        drawing_->removeShape(v);
        v->setParent(shape_);
        // Balances the attachment made by the constructor or by the last undo.
        v->detachFromClient();
    }
    if (!addedOnce_) {
        drawing_->addShape(shape_);
        // A plot has the host's variable display updated on the first run only; later runs just
        // restore the shape.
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
    // Back in the reverse order of their removal, so every place is the one
    // the vertex had.
    for (size_t i = taken_.size(); i-- > 0;) {
        DVertex* v = taken_[i];
        v->attachToClient();
        v->setParent(nullptr);
        // A vertex recorded with a negative place is not put back into the drawing's list.
        if (takenPlaces_[i] >= 0)
            drawing_->insertShapeAt(v, takenPlaces_[i]);
    }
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
    // The model was built on the holder, so it is destroyed before the holder is deleted.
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
    // The new vertex enters before the holder that was made with it.
    if (newVertex_)
        drawing_->restoreShape(newVertex_);
    if (holder_) {
        drawing_->addConstraintHolder(holder_);
        drawing_->selectConstraint(holder_, false, true);
    }
    // The first run with a holder builds the model and solves. Later runs replay that model
    // instead of solving again; without a holder there is no model at all.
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
    // The holder leaves before its vertex, the reverse of redo, and the model then takes its
    // values back.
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
    // The unique_ptr frees only the set, so the holders in it are deleted one by one here.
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
        // The holders come to the first run with their vertices already fixed, so only a run after
        // an undo has to reclaim them.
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
    // Ownership runs the other way round from the adding steps: this command owns the holders
    // after redo, and the drawing has them again after undo.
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
        // Vertices are released before the holder leaves, and undo adds the holder before
        // reclaiming them, so the two runs mirror each other.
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
