// "Add State": a state of a state diagram, its circle with the name, an
// optional inner circle of an accepting state and an optional entry arrow,
// held in shape by invisible holders. The solves that settle each holder
// belong to the step and are taken back by its undo.
#pragma once

#include "framework/TTarvolinCommand.h"

#include <QString>
#include <memory>
#include <vector>

class DConstraintHolder;
class DDrawingEnvironment;
class DShape;
class DStaticModel;

class DStateCommand final : public TTarvolinCommand {
public:
    DStateCommand(DDrawingEnvironment* drawing, DShape* state, DShape* inner, const QString& name,
                  DShape* arrow);
    ~DStateCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    void addSolved(DConstraintHolder* holder);
    std::vector<DConstraintHolder*> holders() const;

    DDrawingEnvironment* drawing_;
    DShape* state_;
    DShape* inner_;
    QString name_;
    DShape* arrow_;
    DConstraintHolder* radiusHolder_ = nullptr;
    DConstraintHolder* innerRadiusHolder_ = nullptr;
    DConstraintHolder* centreTie_ = nullptr;
    DConstraintHolder* arrowLength_ = nullptr;
    DConstraintHolder* arrowOnCircle_ = nullptr;
    std::vector<std::unique_ptr<DStaticModel>> models_; // in the order they ran
    bool madeOnce_ = false;
    bool inDrawing_ = false;
};
