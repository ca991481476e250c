// The command base: takes its view from the selection it is built for and
// makes resulting selections current through that view.
#include "framework/TTarvolinCommand.h"

#include "framework/TView.h"

TTarvolinCommand::TTarvolinCommand(const QString& text, TView* view, QUndoCommand* parent)
    : QUndoCommand(text, parent), view_(view)
{}

TTarvolinCommand::TTarvolinCommand(const QString& text, QUndoCommand* parent) : QUndoCommand(text, parent) {}

TTarvolinCommand::~TTarvolinCommand() = default;

void TTarvolinCommand::undo() {}

bool TTarvolinCommand::canUndo() const
{
    return true;
}

void TTarvolinCommand::setSelection(const boost::shared_ptr<ESelection>& selection)
{
    if (view_)
        view_->setSelection(selection, true);
    layoutHint_ = nullptr;
}
