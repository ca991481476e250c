// The drawing's clipboard commands.
#include "drawing/editor/DDrawingEditCommands.h"

#include "drawing/editor/DDrawingClipData.h"
#include "drawing/editor/DrawingSelection.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TResolver.h"

namespace {
// A fresh drawing selection for the drawing's view, when it has one.
void reselect(TTarvolinCommand* command, DDrawingEnvironment* drawing)
{
    if (command->getView())
        command->setSelection(drawing->selectSelf());
}

// A copy of a drawing with its links re-made inside the copy.
DDrawingEnvironment* copyOf(DDrawingEnvironment* drawing)
{
    TResolver resolver;
    auto* copy = static_cast<DDrawingEnvironment*>(drawing->clone(&resolver));
    resolver.resolveAll();
    return copy;
}
} // namespace

DCARemovalCommand::DCARemovalCommand(const QString& text, DDrawingEnvironment* drawing)
    : TTarvolinCommand(text, drawing->getView(), nullptr), drawing_(drawing),
      selection_(drawing->recordSelection())
{}

DCARemovalCommand::~DCARemovalCommand()
{
    // Done and dropped: the records let go of what the removal split off,
    // and the removed elements go for good. Undone: the set is empty.
    undoSet_.purge();
    removed_.reset();
}

void DCARemovalCommand::redo()
{
    drawing_->restoreSelection(selection_);
    removed_.reset(drawing_->removeSelection(&undoSet_));
    removed(removed_.get());
    reselect(this, drawing_);
}

void DCARemovalCommand::undo()
{
    restored();
    drawing_->mergeWith(removed_.release(), &undoSet_);
    undoSet_.purge();
    reselect(this, drawing_);
}

DCACutCommand::DCACutCommand(DDrawingEnvironment* drawing) : DCARemovalCommand(QStringLiteral("Cut"), drawing)
{}

int DCACutCommand::id() const
{
    return UndoId::DrawingCut;
}

void DCACutCommand::removed(DDrawingEnvironment* taken)
{
    // The clipboard gets a copy: what the command keeps for its undo never
    // depends on what another program does to the clipboard.
    previous_ = TClipboard::getInstance()->swapClipping(TClipping(new DDrawingClipData(copyOf(taken))));
}

void DCACutCommand::restored()
{
    TClipboard::getInstance()->swapClipping(previous_);
    previous_ = TClipping();
}

DCAClearCommand::DCAClearCommand(DDrawingEnvironment* drawing)
    : DCARemovalCommand(QStringLiteral("Delete"), drawing)
{}

int DCAClearCommand::id() const
{
    return UndoId::DrawingClear;
}

DCACopyCommand::DCACopyCommand(DDrawingEnvironment* drawing)
    : TTarvolinCommand(QStringLiteral("Copy"), drawing->getView(), nullptr), drawing_(drawing)
{}

int DCACopyCommand::id() const
{
    return UndoId::DrawingCopy;
}

void DCACopyCommand::redo()
{
    TResolver resolver;
    DDrawingEnvironment* copy = drawing_->cloneSelection(&resolver);
    resolver.resolveAll();
    previous_ = TClipboard::getInstance()->swapClipping(TClipping(new DDrawingClipData(copy)));
}

void DCACopyCommand::undo()
{
    TClipboard::getInstance()->swapClipping(previous_);
    previous_ = TClipping();
}

DCACopyPictureCommand::DCACopyPictureCommand(DDrawingEnvironment* drawing)
    : TTarvolinCommand(QStringLiteral("Copy Picture"), drawing->getView(), nullptr), drawing_(drawing)
{}

int DCACopyPictureCommand::id() const
{
    return UndoId::CopyPicture;
}

void DCACopyPictureCommand::redo()
{
    swapped_ = false;
    // Without the picture payload's maker (the document features register
    // it) there is nothing to put on the clipboard, and nothing to give back.
    TClipData* data = TClipboard::makePicturePayload(drawing_->pictureForm());
    if (!data)
        return;
    previous_ = TClipboard::getInstance()->swapClipping(TClipping(data));
    swapped_ = true;
}

void DCACopyPictureCommand::undo()
{
    if (swapped_)
        TClipboard::getInstance()->swapClipping(previous_);
    previous_ = TClipping();
}

DCAPasteCommand::DCAPasteCommand(DDrawingEnvironment* drawing)
    : TTarvolinCommand(QStringLiteral("Paste"), drawing->getView(), nullptr), drawing_(drawing)
{}

DCAPasteCommand::~DCAPasteCommand() = default;

int DCAPasteCommand::id() const
{
    return UndoId::DrawingPaste;
}

void DCAPasteCommand::redo()
{
    if (!pastedOnce_) {
        pastedOnce_ = true;
        TClipping copy = TClipboard::getInstance()->copyClipping().convertTo(gTagDraw);
        auto* data = dynamic_cast<DDrawingClipData*>(copy.peek());
        if (!data || !data->getDrawing())
            return;
        pasted_ = DDrawingEnvironment::contentsOf(data->getDrawing());
        drawing_->mergeWith(data->getDrawing(), nullptr);
        data->releaseData();
    } else if (removed_) {
        drawing_->mergeWith(removed_.release(), nullptr);
    }
    reselect(this, drawing_);
}

void DCAPasteCommand::undo()
{
    drawing_->restoreSelection(pasted_);
    DUndoSet local;
    removed_.reset(drawing_->removeSelection(&local));
    local.purge();
    reselect(this, drawing_);
}
