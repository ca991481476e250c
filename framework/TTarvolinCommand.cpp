// The command base: takes its view from the selection it is built for and
// makes resulting selections current through that view.
#include "framework/TTarvolinCommand.h"

#include "framework/TView.h"
#include "document/ESelection.h"

TTarvolinCommand::TTarvolinCommand(const QString& text, const boost::shared_ptr<ESelection>& selection,
                                   QUndoCommand* parent)
    : QUndoCommand(text, parent), view_(selection ? selection->getView() : nullptr)
{
}

TTarvolinCommand::TTarvolinCommand(const QString& text, QUndoCommand* parent) : QUndoCommand(text, parent) {}

TTarvolinCommand::~TTarvolinCommand() = default;

void TTarvolinCommand::undo() {}

bool TTarvolinCommand::canUndo() const { return true; }

void TTarvolinCommand::setSelection(const boost::shared_ptr<ESelection>& selection)
{
    if (view_)
        view_->setSelection(selection, true);
    layoutHint_ = nullptr;
}
