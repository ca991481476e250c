// The drawing's tool dispatch and its two menu dialogs: a palette tool runs
// when it accepts the selection and explains itself when it does not; the
// plot tool ends here; the properties and colour dialogs apply on OK only.
#include "document/ECompList.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DFactory.h"
#include "drawing/editor/DLabelCommands.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DToolMessages.h"
#include "drawing/editor/DrawingLineOptionsDialog.h"
#include "drawing/editor/DrawingOptionsDialog.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DShape.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

#include <exception>

TTarvolinCommand* DDrawingEnvironment::createElement(int id)
{
    if (id == CommandId::MakeLabel) {
        // The first selected shape that can carry a label wins, ahead of any holder. If neither a
        // shape nor a holder qualifies, the label is made with no owner.
        for (int i = 0; i < selectedShapes_->getCount(); ++i) {
            DShape* shape = selectedShapes_->getItem(i);
            if (!shape->canMakeLabel())
                continue;
            // The isPlot test is what makes the cast valid; a plot gets the command that shows its
            // label instead of one that adds a label.
            if (shape->isPlot())
                return new DShowLabelCommand(this, static_cast<DPlot*>(shape));
            return new DAddLabelCommand(this, shape, nullptr);
        }
        for (DConstraintHolder* holder : *selectedHolders_)
            if (holder->canMakeLabel())
                return new DAddLabelCommand(this, holder, nullptr);
        return new DAddLabelCommand(this, nullptr, nullptr);
    }
    DFactory* factory = getFactory(id);
    // An id without a factory gives null silently, whereas a refused selection also gives null but
    // first shows the tool's own explanation.
    if (!factory)
        return nullptr;
    if (!factory->accepts(selectedShapes_.get(), graphics_)) {
        showErrorMessage(factory->complain());
        return nullptr;
    }
    // A tool that fails half-way leaves the drawing as it was; nothing
    // leaves the menu command that ran it.
    try {
        return factory->generate(selectedShapes_.get(), this, getCenterPoint());
    } catch (const std::exception&) {
        return nullptr;
    }
}

void DDrawingEnvironment::showErrorMessage(const std::string& text)
{
    // The bytes are read as Latin-1, so a tool's message must not hold UTF-8 sequences.
    DToolMessages::show(QString::fromLatin1(text.c_str()));
}

DPoint DDrawingEnvironment::getCenterPoint() const
{
    return graphics_.getCenterPoint();
}

TTarvolinCommand* DDrawingEnvironment::handleNewPlot(TView*, ECompList* expression)
{
    // The axes are switched on at once, before the returned command runs.
    if (!showAxes_)
        showAxes_ = true;
    auto* label = new DPlotLabel(expression);
    // The label is registered with the drawing before the plot is built on it, and the evaluator
    // is updated before the plot goes into the command.
    label->registerIn(this);
    auto* plot = new DPlot(label, false);
    plot->updateEvaluator();
    return new DShapeCommand(this, plot);
}

void DDrawingEnvironment::handlePropertiesDialog()
{
    TView* view = getView();
    // The dialog gets the drawing itself and no values are read back here; accepting it only marks
    // the drawing as changed. Without a view it opens with no parent.
    DrawingOptionsDialog dialog(this, view ? view->dialogParent() : nullptr);
    if (dialog.exec() == QDialog::Accepted)
        markChanged(true);
}

void DDrawingEnvironment::handleColorDialog()
{
    TView* view = getView();
    QWidget* parent = view ? view->dialogParent() : nullptr;
    // One snapshot both picks the dialog and fills in its starting values. As the style is the
    // first shape's, accepting the dialog unchanged still spreads that style over the whole
    // selection.
    const SelectionProperties selection = getSelectionProperties();
    if (selection.fillable) {
        DrawingFillOptionsDialog dialog(selection.properties, parent);
        if (dialog.exec() == QDialog::Accepted)
            setSelectionProperties(dialog.getProperties());
    } else {
        DrawingLineOptionsDialog dialog(selection.properties, parent);
        if (dialog.exec() == QDialog::Accepted)
            setSelectionProperties(DDrawingProperties(dialog.getLineProperties()));
    }
}
