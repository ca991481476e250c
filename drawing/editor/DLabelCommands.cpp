// Making and showing labels.
#include "drawing/editor/DLabelCommands.h"

#include "document/ECompList.h"
#include "document/EEditorSelection.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingElement.h"
#include "drawing/model/DPlot.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

#include <QWidget>

// Puts a label into the drawing and takes it out again as undoable steps. The add command obtains
// the label on its first run, from the element or as a new free label, and later runs put that
// same object back; it owns the label while it is out of the drawing. The show command asks the
// plot to generate or remove its label on each run and keeps no pointer to it.
DAddLabelCommand::DAddLabelCommand(DDrawingEnvironment* drawing, DDrawingElement* element, DBaseLabel* label)
    : TTarvolinCommand(QStringLiteral("Make Label")), drawing_(drawing), element_(element), label_(label)
{}

DAddLabelCommand::~DAddLabelCommand()
{
    if (!inDrawing_)
        delete label_;
}

int DAddLabelCommand::id() const
{
    return UndoId::AddLabel;
}

void DAddLabelCommand::redo()
{
    if (!madeOnce_) {
        if (element_) {
            label_ = element_->generateLabel(drawing_);
        } else {
            auto* free = new DShapeLabel(drawing_->getCenterPoint(), DPoint(), new ECompList());
            drawing_->addLabel(free);
            label_ = free;
        }
        madeOnce_ = true;
    } else if (element_) {
        element_->restoreLabel(label_);
    } else {
        // The cast holds because without an element the first run made the label as a DShapeLabel.
        drawing_->addLabel(static_cast<DShapeLabel*>(label_));
    }
    drawing_->unselectAll(true);
    inDrawing_ = label_ != nullptr;
    drawing_->forceRedraw(true, true);
    // The caret goes into the new label's text only when there is nothing in
    // it to type over: a label made on a distance, angle, radius or vertex
    // already shows its value, and a caret placed before that value would
    // join the next keys to it.
    TView* view = drawing_->getView();
    DSet<ECompList*> lists;
    if (label_)
        label_->gatherLists(&lists);
    // Starting from false when the label gave no lists also guards the lists[0] access below. With
    // two lists, one empty and one holding 3 items, the result is false and no caret is placed.
    bool empty = lists.getCount() > 0;
    for (ECompList* list : lists)
        empty = empty && list->getCount() == 0;
    if (view && empty) {
        boost::shared_ptr<EEditorSelection> caret = lists[0]->positionToInsertion(0);
        if (caret)
            view->setSelection(caret, true);
        // The focus moves to the dialog's widget even when no caret could be made.
        if (QWidget* widget = view->dialogParent()) {
            widget->setFocus(Qt::OtherFocusReason);
            widget->activateWindow();
        }
    }
}

void DAddLabelCommand::undo()
{
    if (element_)
        element_->removeLabel();
    else
        drawing_->removeLabel(static_cast<DShapeLabel*>(label_));
    // From here the command owns the label again, and its destructor deletes it unless a redo
    // comes first.
    inDrawing_ = false;
    drawing_->forceRedraw(true, true);
}

DShowLabelCommand::DShowLabelCommand(DDrawingEnvironment* drawing, DPlot* plot)
    : TTarvolinCommand(QStringLiteral("Make Label")), drawing_(drawing), plot_(plot)
{}

int DShowLabelCommand::id() const
{
    return UndoId::ShowLabel;
}

void DShowLabelCommand::redo()
{
    plot_->generateLabel(drawing_);
    shown_ = true;
    drawing_->forceRedraw(true, true);
}

void DShowLabelCommand::undo()
{
    plot_->removeLabel();
    shown_ = false;
    drawing_->forceRedraw(true, true);
}
