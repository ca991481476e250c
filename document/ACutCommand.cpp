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

ACutCommand::ACutCommand(EEditorSelectionPtr s) : TTarvolinCommand(QStringLiteral("Cut"), s), selection_(s) {}

void ACutCommand::redo()
{
    ECutResult result = selection_->cut();
    remainder_ = result.second ? result.second : selection_;
    cutClipping_ = result.first;
    // The view's selection still names what was cut away, and a clipboard
    // change makes the view ask its selection which commands it enables: the
    // selection that remains is made current before the clipboard changes.
    setSelection(remainder_);
    swapped_ = holdsSomething(cutClipping_);
    if (swapped_) {
        // The clipboard gets its own copy; the command keeps the original.
        TResolver resolver;
        TClipping onClipboard = cutClipping_.clone(&resolver);
        resolver.resolveAll();
        previousClipping_ = TClipboard::getInstance()->swapClipping(onClipboard);
    }
}

void ACutCommand::undo()
{
    if (swapped_)
        TClipboard::getInstance()->swapClipping(previousClipping_);
    previousClipping_ = TClipping();
    EEditorSelectionPtr restored;
    if (!cutClipping_.isEmpty())
        restored = remainder_->paste(cutClipping_);
    cutClipping_ = TClipping();
    if (restored)
        selection_ = restored;
    setSelection(selection_);
}

int ACutCommand::id() const
{
    return UndoId::Cut;
}

ACopyCommand::ACopyCommand(EEditorSelectionPtr s) : TTarvolinCommand(QStringLiteral("Copy"), s), selection_(s)
{}

void ACopyCommand::redo()
{
    TResolver resolver;
    TClipping payload = selection_->copy(&resolver);
    resolver.resolveAll();
    swapped_ = holdsSomething(payload);
    if (swapped_)
        previousClipping_ = TClipboard::getInstance()->swapClipping(payload);
}

void ACopyCommand::undo()
{
    if (swapped_)
        TClipboard::getInstance()->swapClipping(previousClipping_);
    previousClipping_ = TClipping();
}

int ACopyCommand::id() const
{
    return UndoId::Copy;
}

ACopyPictureCommand::ACopyPictureCommand(EEditorSelectionPtr s)
    : TTarvolinCommand(QStringLiteral("Copy Picture"), s), selection_(s)
{}

// The picture payload belongs to the document features; until it registers
// its maker with the clipboard a picture cannot be put there.
void ACopyPictureCommand::redo()
{
    swapped_ = false;
    const QPixmap picture = selection_->pictureForm();
    TClipData* data = picture.isNull() ? nullptr : TClipboard::makePicturePayload(picture);
    if (!data)
        return;
    previousClipping_ = TClipboard::getInstance()->swapClipping(TClipping(data));
    swapped_ = true;
}

void ACopyPictureCommand::undo()
{
    if (swapped_)
        TClipboard::getInstance()->swapClipping(previousClipping_);
    previousClipping_ = TClipping();
}

int ACopyPictureCommand::id() const
{
    return UndoId::CopyPicture;
}
