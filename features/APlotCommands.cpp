// Plot commands. Neither list command can empty a plot: Remove is offered
// only while two lists or more stand, and a redo that finds one list left
// changes nothing.
#include "features/APlotCommands.h"

#include "features/EPlotter.h"

#include "document/ECompList.h"
#include "document/EEditorSelection.h"
#include "document/EStructComp.h"
#include "framework/TView.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("EPlotter", text);
}
} // namespace

APlotCommand::APlotCommand(EPlotter* plot) : TTarvolinCommand(tr("Plot")), plot_(plot) {}

void APlotCommand::redo()
{
    plot_->replot();
}

APlotParametersCommand::APlotParametersCommand(EPlotter* plot)
    : TTarvolinCommand(tr("Plot Options")), plot_(plot)
{}

void APlotParametersCommand::redo()
{
    plot_->doPlotOptions();
}

APlotInsertCommand::APlotInsertCommand(TView* view, EPlotter* plot)
    : TTarvolinCommand(tr("Insert Expression"), view, nullptr), plot_(plot), before_(view->getSelection())
{}

APlotInsertCommand::~APlotInsertCommand()
{
    delete held_;
}

void APlotInsertCommand::redo()
{
    ECompList* list = held_ ? held_ : new ECompList();
    held_ = nullptr;
    setSelection(plot_->insertExpression(list));
}

void APlotInsertCommand::undo()
{
    held_ = plot_->removeExpression();
    setSelection(before_);
}

APlotRemoveCommand::APlotRemoveCommand(TView* view, EPlotter* plot)
    : TTarvolinCommand(tr("Remove Expression"), view, nullptr), plot_(plot)
{}

APlotRemoveCommand::~APlotRemoveCommand()
{
    delete held_;
}

void APlotRemoveCommand::redo()
{
    if (!held_)
        held_ = plot_->removeExpression();
    setSelection(plot_->getPreferredInsertion());
}

void APlotRemoveCommand::undo()
{
    if (!held_)
        return;
    ECompList* list = held_;
    held_ = nullptr;
    setSelection(plot_->insertExpression(list));
}

namespace {

// The plot whose expression holds the selection, and that expression: the
// step from one to the next or previous, wrapping round at either end.
EEditorSelectionPtr stepExpression(const EEditorSelectionPtr& selection, bool forward)
{
    EContainer* container = selection->getContainer();
    EStructComp* plot = nullptr;
    while (container) {
        EElement* owner = container->elementCast();
        EContainer* parent = owner ? owner->getParent() : nullptr;
        EElement* parentElement = parent ? parent->elementCast() : nullptr;
        if (parentElement && (parentElement->variety() == gTagEP2d || parentElement->variety() == gTagEP3d)) {
            plot = dynamic_cast<EStructComp*>(parentElement);
            break;
        }
        container = parent;
    }
    auto* current = container ? dynamic_cast<ECompList*>(container->elementCast()) : nullptr;
    if (!plot || !current)
        return selection;
    ECompList* next = forward ? plot->after(current) : plot->before(current);
    if (!next)
        next = forward ? plot->after(nullptr) : plot->before(nullptr);
    if (!next)
        return selection;
    if (next->getCount() > 0)
        return next->rangeToSelection(0, next->getCount());
    return next->positionToInsertion(0);
}

} // namespace

EEditorSelectionPtr ASPlotNextExpression::moveIt()
{
    return stepExpression(selection, true);
}

EEditorSelectionPtr ASPlotPreviousExpression::moveIt()
{
    return stepExpression(selection, false);
}

AEInsertBesidePlot::AEInsertBesidePlot(ETextComp* element, EEditorSelectionPtr besidePlot,
                                       EEditorSelectionPtr before)
    : AEInsertElement(element, besidePlot), before_(std::move(before))
{
    // The caret beside the plot has never been installed: the command acts
    // in the view of the selection it was asked from.
    setView(before_->getView());
}

void AEInsertBesidePlot::undo()
{
    AEInsertElement::undo();
    setSelection(before_);
}
