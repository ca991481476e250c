// The selection is installed again afterwards so the menus follow the change.
#include "document/EStyleCommand.h"

#include "document/EStyleDictionary.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

EStyleCommand::EStyleCommand(EEditorSelectionPtr s, short id)
    : TTarvolinCommand(QStringLiteral("Change Text Style"), s), selection_(s), styleId_(id)
{}

void EStyleCommand::redo()
{
    if (EStyleEntry* entry = gStyles ? gStyles->findEntry(styleId_) : nullptr)
        selection_->setStyle(entry);
    if (getView())
        getView()->setSelection(selection_, true);
}

int EStyleCommand::id() const
{
    return UndoId::Style;
}
