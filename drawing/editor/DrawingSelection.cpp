// The drawing selection's command table, context menu and clipboard answers.
#include "drawing/editor/DrawingSelection.h"

#include "document/EDocument.h"
#include "drawing/editor/DDrawingClipData.h"
#include "drawing/editor/DDrawingEditCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingStateCommand.h"
#include "drawing/editor/DSolveCommands.h"
#include "framework/ANothing.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TTypeDescriptor.h"
#include "framework/TView.h"

#include <QAction>
#include <QMenu>

namespace {
// The runner is a local static, created on first use. It is returned by reference so that
// setMenuRunner can replace it for all selections.
DrawingSelection::MenuRunner& menuRunner()
{
    static DrawingSelection::MenuRunner runner =
        [](TView* view, const std::vector<DrawingSelection::MenuEntry>& entries, const QPoint& at) {
            QMenu menu(view ? view->dialogParent() : nullptr);
            for (const auto& entry : entries) {
                if (entry.commandId == 0) {
                    menu.addSeparator();
                    continue;
                }
                QAction* action = menu.addAction(entry.text);
                action->setData(entry.commandId);
                action->setEnabled(entry.enabled);
            }
            // exec() waits until the menu closes and returns null when it was dismissed. The
            // actions belong to the local menu, so the id must be read before the function
            // returns. Separators cannot be chosen, which leaves 0 free to mean "nothing".
            QAction* chosen = menu.exec(at);
            return chosen ? chosen->data().toInt() : 0;
        };
    return runner;
}

const TTypeDescriptor kDrawTag("Draw");
} // namespace

// The replacement stays in force until the next call. It must hold a callable, since invoking an
// empty std::function throws.
void DrawingSelection::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

// A null drawing is accepted here and gives a null view, but the methods that forward to the
// drawing need a real one.
DrawingSelection::DrawingSelection(DDrawingEnvironment* drawing) : drawing_(drawing)
{
    view_ = drawing_ ? drawing_->getView() : nullptr;
}

TTarvolinCommand* DrawingSelection::reactToKey(int key, const QString& text, bool shift, bool control)
{
    return drawing_->reactToKey(key, text, shift, control);
}

TTarvolinCommand* DrawingSelection::reactToDoubleClick(TView* view, const QPoint& point)
{
    return drawing_->reactToDoubleClick(view, point);
}

// Cut, Copy and Paste are always listed and merely disabled when they do not apply, whereas the
// later groups are left out. With nothing selected there are three entries; when both selection
// tests hold there are seven, two of them separators.
std::vector<DrawingSelection::MenuEntry> DrawingSelection::contextMenuEntries() const
{
    std::vector<MenuEntry> entries{
        {QObject::tr("Cut"), CommandId::Cut, drawing_->hasSelection()},
        {QObject::tr("Copy"), CommandId::Copy, canCopy()},
        {QObject::tr("Paste"), CommandId::Paste, canPaste(TClipboard::getInstance()->getClipping())},
    };
    if (drawing_->hasSelection()) {
        entries.push_back({QString(), 0, true});
        entries.push_back({QObject::tr("Hide Selected Constraints"), 952, true});
    }
    if (drawing_->hasShapeSelection()) {
        entries.push_back({QString(), 0, true});
        entries.push_back({QObject::tr("Color..."), CommandId::DrawingColor, true});
    }
    return entries;
}

// The chosen id goes through reactToCommand, the same path as any other command. A dismissed menu
// and a command that yields null both become an ANothing, so the caller always receives a command
// object.
TTarvolinCommand* DrawingSelection::reactToContextMenu(TView* view, const QPoint& globalPoint)
{
    const int chosen = menuRunner()(view, contextMenuEntries(), globalPoint);
    if (chosen == 0)
        return new ANothing();
    TTarvolinCommand* command = reactToCommand(chosen);
    return command ? command : new ANothing();
}

// This must agree with reactToCommand, or an enabled command could do nothing. Cut, Copy and Paste
// have no case here and are answered by ESelection.
bool DrawingSelection::respondsToCommand(int id)
{
    // The range tests rely on the ids of each group being numbered without foreign ids in between.
    if ((id >= CommandId::MakeVertex && id <= CommandId::MakeLabel)
        || (id >= CommandId::SelectionTool && id <= CommandId::TransitionTool))
        return true;
    switch (id) {
    case CommandId::HideConstraints:
    case CommandId::ShowConstraints:
    case CommandId::HideVertices:
    case CommandId::ShowVertices:
    case CommandId::DrawingProperties:
    case CommandId::CopyPicture: return true; // the whole drawing, selected shapes or not
    case CommandId::ValidateLabels: return drawing_->getComponentListCount() > 0;
    case CommandId::DrawingColor:
    case CommandId::BringToFront:
    case CommandId::SendToBack: return drawing_->hasShapeSelection();
    default: return ESelection::respondsToCommand(id);
    }
}

// The id ranges are tried first, then the single ids, and ESelection gets the rest. Each call
// builds a new command object, and null means there is nothing to do.
TTarvolinCommand* DrawingSelection::reactToCommand(int id)
{
    if (id >= CommandId::MakeVertex && id <= CommandId::MakeLabel)
        return drawing_->createElement(id);
    // ValidateLabels is excluded from the range so that it reaches the switch below and gets its
    // solving command. Without the exclusion it would be taken for a state change.
    if ((id >= CommandId::SelectionTool && id <= CommandId::TransitionTool)
        || (id >= CommandId::HideConstraints && id <= CommandId::DrawingProperties
            && id != CommandId::ValidateLabels))
        return new DDrawingStateCommand(drawing_, id);
    switch (id) {
    // The conditions are tested again here because a command can arrive without its enabling
    // having been asked first.
    case CommandId::Cut: return canCopy() ? new DCACutCommand(drawing_) : nullptr;
    case CommandId::Copy: return canCopy() ? new DCACopyCommand(drawing_) : nullptr;
    case CommandId::CopyPicture: return new DCACopyPictureCommand(drawing_);
    case CommandId::Paste:
        return canPaste(TClipboard::getInstance()->getClipping()) ? new DCAPasteCommand(drawing_) : nullptr;
    case CommandId::ValidateLabels: return new DSolveLabelsCommand(drawing_);
    default: return ESelection::reactToCommand(id);
    }
}

TEventHandler* DrawingSelection::getNextHandler() const
{
    return drawing_;
}

QRect DrawingSelection::rectForm() const
{
    return drawing_->getCoreLocation();
}

bool DrawingSelection::canCopy() const
{
    return drawing_->hasSelection();
}

bool DrawingSelection::canPaste(const TClipping& clipping) const
{
    return clipping.canConvertTo(kDrawTag);
}

// The clipping is converted to the drawing type and its drawing merged into this one. The result
// is an empty pointer in every case, so callers cannot tell from it whether anything was pasted.
boost::shared_ptr<EEditorSelection> DrawingSelection::paste(TClipping& clipping)
{
    if (!clipping.canConvertTo(kDrawTag))
        return {};
    TClipping converted = clipping.convertTo(kDrawTag);
    // The data is reached through the converted clipping, so that local has to stay alive until
    // the merge is done. The cast gives null for data of another class, and nothing is then merged
    // or marked as changed.
    auto* data = dynamic_cast<DDrawingClipData*>(converted.peek());
    if (data && data->getDrawing()) {
        drawing_->mergeWith(data->getDrawing(), nullptr);
        // The release follows the merge, which still needs the drawing held by the clip data.
        data->releaseData();
        drawing_->markChanged(true);
    }
    return {};
}

EContainer* DrawingSelection::getContainer() const
{
    return drawing_;
}

QPixmap DrawingSelection::pictureForm() const
{
    return drawing_->pictureForm();
}

// Two selection objects are equal when they stand for the same drawing, whatever is selected in
// it. A null pointer or another kind of selection fails the cast and gives false.
bool DrawingSelection::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* same = dynamic_cast<const DrawingSelection*>(other.get());
    return same && same->getContainer() == getContainer();
}
