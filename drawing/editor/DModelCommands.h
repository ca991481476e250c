// The undoable steps that put shapes and constraint holders into a drawing
// and take fixed-vertex holders out. Each owns what it added while that is
// out of the drawing; a step that solves keeps its solver to replay the
// same values on undo and redo.
#pragma once

#include "framework/TTarvolinCommand.h"
#include "mathmodel/DSet.h"

#include <memory>
#include <vector>

class DConstraintHolder;
class DDrawingEnvironment;
class DShape;
class DStaticModel;
class DVertex;

class DShapeCommand final : public TTarvolinCommand {
public:
    // `taken` lists free vertices of the drawing that the new shape uses as
    // its own: they stay free until the command runs, leave the drawing's
    // top level when it does and come back free, in their old places, when
    // it is undone.
    DShapeCommand(DDrawingEnvironment* drawing, DShape* shape, std::vector<DVertex*> taken = {});
    ~DShapeCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;
    DShape* getShape() const { return shape_; }

private:
    DDrawingEnvironment* drawing_;
    DShape* shape_;
    std::vector<DVertex*> taken_;
    std::vector<int> takenPlaces_; // painting-order places, as removed
    bool addedOnce_ = false;
    bool inDrawing_ = false;
};

class DConstraintCommand final : public TTarvolinCommand {
public:
    // A tool that made a new vertex for the holder (a midpoint, an arc's
    // centre) passes it too: it enters and leaves the drawing with the holder.
    DConstraintCommand(DDrawingEnvironment* drawing, DConstraintHolder* holder, DShape* newVertex = nullptr);
    ~DConstraintCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    std::unique_ptr<DStaticModel> model_;
    DConstraintHolder* holder_;
    DShape* newVertex_;
    bool inDrawing_ = false;
};

class DFixingConstraintCommand final : public TTarvolinCommand {
public:
    // Takes the set over. The holders fixed their vertices when they were
    // made; undo frees those vertices again and redo fixes them.
    DFixingConstraintCommand(DDrawingEnvironment* drawing, DSet<DConstraintHolder*>* holders, bool silent);
    ~DFixingConstraintCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    std::unique_ptr<DSet<DConstraintHolder*>> holders_;
    bool silent_;
    bool inDrawing_ = false;
    bool ranOnce_ = false;
};

class DRemoveConstraintsCommand final : public TTarvolinCommand {
public:
    // Takes the set over.
    DRemoveConstraintsCommand(DDrawingEnvironment* drawing, DSet<DConstraintHolder*>* holders);
    ~DRemoveConstraintsCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    std::unique_ptr<DSet<DConstraintHolder*>> holders_;
    bool removed_ = false;
};
