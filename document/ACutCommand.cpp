// A payload with nothing in it never goes to the clipboard: the user's
// clipboard is replaced only by something that can be pasted.
#include "document/ACutCommand.h"

#include "framework/TClipData.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TResolver.h"

namespace {

bool holdsSomething(const TClipping& c)
{
    return !c.isEmpty() && c.peek()->getSize() > 0;
}

} // namespace

ACutCommand::ACutCommand(EEditorSelectionPtr s) : TTarvolinCommand(QStringLiteral("Cut"), s), selection(s) {}

void ACutCommand::redo()
{
    ECutResult result = selection->cut();
    remainder = result.second ? result.second : selection;
    cutClipping = result.first;
    swapped = holdsSomething(cutClipping);
    if (swapped) {
        // The clipboard gets its own copy; the command keeps the original.
        TResolver resolver;
        TClipping onClipboard = cutClipping.clone(&resolver);
        resolver.resolveAll();
        previousClipping = TClipboard::getInstance()->swapClipping(onClipboard);
    }
    setSelection(remainder);
}

void ACutCommand::undo()
{
    if (swapped)
        TClipboard::getInstance()->swapClipping(previousClipping);
    previousClipping = TClipping();
    EEditorSelectionPtr restored;
    if (!cutClipping.isEmpty())
        restored = remainder->paste(cutClipping);
    cutClipping = TClipping();
    if (restored)
        selection = restored;
    setSelection(selection);
}

int ACutCommand::id() const
{
    return UndoId::Cut;
}

ACopyCommand::ACopyCommand(EEditorSelectionPtr s) : TTarvolinCommand(QStringLiteral("Copy"), s), selection(s)
{}

void ACopyCommand::redo()
{
    TResolver resolver;
    TClipping payload = selection->copy(&resolver);
    resolver.resolveAll();
    swapped = holdsSomething(payload);
    if (swapped)
        previousClipping = TClipboard::getInstance()->swapClipping(payload);
}

void ACopyCommand::undo()
{
    if (swapped)
        TClipboard::getInstance()->swapClipping(previousClipping);
    previousClipping = TClipping();
}

int ACopyCommand::id() const
{
    return UndoId::Copy;
}

ACopyPictureCommand::ACopyPictureCommand(EEditorSelectionPtr s)
    : TTarvolinCommand(QStringLiteral("Copy Picture"), s), selection(s)
{}

// The picture payload belongs to the document features; until it registers
// its maker with the clipboard a picture cannot be put there.
void ACopyPictureCommand::redo()
{
    swapped = false;
    const QPixmap picture = selection->pictureForm();
    TClipData* data = picture.isNull() ? nullptr : TClipboard::makePicturePayload(picture);
    if (!data)
        return;
    previousClipping = TClipboard::getInstance()->swapClipping(TClipping(data));
    swapped = true;
}

void ACopyPictureCommand::undo()
{
    if (swapped)
        TClipboard::getInstance()->swapClipping(previousClipping);
    previousClipping = TClipping();
}

int ACopyPictureCommand::id() const
{
    return UndoId::CopyPicture;
}
