// The selection is installed again afterwards so the menus follow the change.
#include "document/EChangeParagraphCommand.h"

#include "document/EFormatDictionary.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

EChangeParagraphCommand::EChangeParagraphCommand(EEditorSelectionPtr s, EParFormat::ParKind k)
    : TTarvolinCommand(QStringLiteral("Change Paragraph Format"), s), selection_(s), kind_(k)
{}

void EChangeParagraphCommand::redo()
{
    // The kind is looked up in the dictionary only when the command runs, and the format goes in
    // before the selection is installed again. Without a view the format still changes.
    selection_->setFormat(EFormatDictionary::getInstance()->getFormat(kind_));
    if (getView())
        getView()->setSelection(selection_, true);
}

int EChangeParagraphCommand::id() const
{
    return UndoId::ChangeParagraph;
}
