// Dispatch of the drawing menu and the mouse tools by command id.
#include "drawing/editor/DDrawingStateCommand.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "framework/TCommandIds.h"

DDrawingStateCommand::DDrawingStateCommand(DDrawingEnvironment* drawing, int commandId)
    : TTarvolinCommand(QStringLiteral("Drawing Command")), drawing_(drawing), commandId_(commandId)
{}

int DDrawingStateCommand::id() const
{
    return UndoId::DrawingState;
}

// Calls straight into the drawing and records nothing to restore, in keeping with canUndo being
// false. The two dialog cases are modal, so redo returns only once the dialog is closed.
void DDrawingStateCommand::redo()
{
    switch (commandId_) {
    case CommandId::HideConstraints: drawing_->hideConstraints(); break;
    case CommandId::ShowConstraints: drawing_->showConstraints(); break;
    case 952: // hide the selected constraints; the menu has no action for it
        drawing_->hideSelection();
        break;
    case CommandId::HideVertices: drawing_->hideVertices(); break;
    case CommandId::ShowVertices: drawing_->showVertices(); break;
    case CommandId::DrawingColor: drawing_->handleColorDialog(); break;
    case CommandId::BringToFront: drawing_->bringSelectionToFront(); break;
    case CommandId::SendToBack: drawing_->sendSelectionToBack(); break;
    case CommandId::DrawingProperties: drawing_->handlePropertiesDialog(); break;
    default:
        // The tool ids form one unbroken range, and the offset from SelectionTool is the mouse
        // state: SelectionTool gives 0, the next id 1. The order of the ids must therefore match
        // the states DMouseFilter::make expects. Ids outside the range do nothing.
        if (commandId_ >= CommandId::SelectionTool && commandId_ <= CommandId::TransitionTool)
            drawing_->setMouseState(commandId_ - CommandId::SelectionTool);
        break;
    }
}

DDoubleClickCommand::DDoubleClickCommand(DDrawingEnvironment* drawing, const QPoint& point)
    : TTarvolinCommand(QStringLiteral("Drawing Selection")), drawing_(drawing), point_(point)
{}

int DDoubleClickCommand::id() const
{
    return UndoId::DoubleClick;
}

void DDoubleClickCommand::redo()
{
    // The point is tested against the selection as it stands when the command runs, not when it
    // was made.
    drawing_->shapeSelectDoubleClick(point_);
}
