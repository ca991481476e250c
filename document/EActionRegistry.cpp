// Enabling and triggering of id actions. With no current selection every id
// action is disabled and a trigger does nothing: no selection can answer.
#include "document/EActionRegistry.h"

#include "document/EDocument.h"
#include "document/ESelection.h"
#include "framework/TCommandIds.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TView.h"

#include <QAction>
#include <QSignalMapper>

EActionRegistry::EActionRegistry(TView* view, QObject* parent)
    : QObject(parent), mapper_(new QSignalMapper(parent)), view_(view)
{
    connect(mapper_, &QSignalMapper::mappedInt, this, &EActionRegistry::actionTriggered);
}

EActionRegistry::~EActionRegistry() = default;

void EActionRegistry::registerAction(QAction* action, int commandId)
{
    actions_.append(qMakePair(commandId, action));
    connect(action, &QAction::triggered, mapper_, QOverload<>::of(&QSignalMapper::map));
    mapper_->setMapping(action, commandId);
}

void EActionRegistry::activate()
{
    for (const auto& entry : actions_)
        entry.second->setEnabled(selection_ && selection_->respondsToCommand(entry.first));
}

void EActionRegistry::setSelection(const boost::shared_ptr<ESelection>& selection)
{
    selection_ = selection;
    activate();
}

QAction* EActionRegistry::actionFor(int commandId) const
{
    for (const auto& entry : actions_)
        if (entry.first == commandId)
            return entry.second;
    return nullptr;
}

void EActionRegistry::actionTriggered(int commandId)
{
    if (!selection_)
        return;
    // A command chosen from a menu, a shortcut or the toolbar may reach any
    // part of the document (copy, select all, slides): a long document still
    // being read is read whole first. Every menu command passes here, also
    // one chosen from a platform's own menu bar, which the view never sees
    // as an event. Paste alone acts at the selection, in the part read, as
    // typing does: the clipboard's paragraphs carry no identifiers, and the
    // blocks still to come are numbered after them as they arrive. When the
    // rest turns out damaged the command is not run: the window has said
    // what became of the document.
    EDocument* document = view_->getDocument();
    if (document && commandId != CommandId::Paste && !document->finishReading())
        return;
    if (TTarvolinCommand* command = selection_->reactToCommand(commandId))
        view_->postCommand(command);
}
