// One undo step made of several drawing commands: redo runs them in order,
// undo in reverse. A tool that needs a new vertex for its constraint adds
// both in one step, so the vertex comes and goes with the constraint.
#pragma once

#include "framework/TTarvolinCommand.h"

#include <memory>
#include <vector>

class DCompoundCommand : public TTarvolinCommand {
public:
    // Takes the parts over; the first part's view is the step's view.
    DCompoundCommand(const QString& text, int undoId, std::vector<TTarvolinCommand*> parts);
    ~DCompoundCommand() override;

    void redo() override;
    void undo() override;
    int id() const override { return undoId_; }
    int partCount() const { return int(parts_.size()); }

private:
    int undoId_;
    std::vector<std::unique_ptr<TTarvolinCommand>> parts_;
};
