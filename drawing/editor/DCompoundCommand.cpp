// Parts are freed last first: a later part (a holder) refers to what an
// earlier one made (its vertex).
#include "drawing/editor/DCompoundCommand.h"

DCompoundCommand::DCompoundCommand(const QString& text, int undoId, std::vector<TTarvolinCommand*> parts)
    : TTarvolinCommand(text, parts.empty() ? nullptr : parts.front()->getView(), nullptr), undoId_(undoId)
{
    for (TTarvolinCommand* part : parts)
        parts_.emplace_back(part);
}

DCompoundCommand::~DCompoundCommand()
{
    while (!parts_.empty())
        parts_.pop_back();
}

void DCompoundCommand::redo()
{
    for (auto& part : parts_)
        part->redo();
}

void DCompoundCommand::undo()
{
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        (*it)->undo();
}
