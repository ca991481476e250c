// The picture selection of a plot; commands it does not take itself go to
// the plot, which is its container.
#include "features/EPlotPictureSelection.h"

#include "features/EPictureClipData.h"
#include "features/EPlotter.h"

#include "document/ACutCommand.h"
#include "document/ASelectionAction.h"
#include "document/EGraphics.h"
#include "document/ETextContainer.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

TTarvolinCommand* EPlotPictureSelection::reactToKey(int key, const QString&, bool, bool)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down: return new ASMoveRight(self(), false);
    case Qt::Key_Left:
    case Qt::Key_Up: return new ASMoveLeft(self(), false);
    default: return nullptr;
    }
}

bool EPlotPictureSelection::respondsToCommand(int id)
{
    if (id == CommandId::Copy || id == CommandId::CopyPicture)
        return true;
    return plot_->respondsToCommand(id);
}

TTarvolinCommand* EPlotPictureSelection::reactToCommand(int id)
{
    if (id == CommandId::Copy || id == CommandId::CopyPicture)
        return new ACopyCommand(self());
    return plot_->reactToCommand(id);
}

QRect EPlotPictureSelection::rectForm() const
{
    return plot_->getPictureRect();
}

void EPlotPictureSelection::draw(EGraphics* g) const
{
    g->highlightRegion(QRegion(rectForm()), false);
}

TClipping EPlotPictureSelection::copy(TResolver*)
{
    return TClipping(new EPictureClipData(plot_->getPixmap()));
}

QPixmap EPlotPictureSelection::pictureForm()
{
    return plot_->getPixmap();
}

EContainer* EPlotPictureSelection::getContainer() const
{
    return plot_;
}

bool EPlotPictureSelection::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<EPlotPictureSelection*>(other.get());
    return o && o->plot_ == plot_;
}

EEditorSelectionPtr EPlotPictureSelection::beside(int after)
{
    ETextContainer* parent = plot_->getContainer();
    if (!parent)
        return self();
    EEditorSelectionPtr caret = parent->positionToInsertion(plot_->getStart() + after);
    return caret ? caret : self();
}

EPlotPictureTracker::EPlotPictureTracker(TView* view, const QPoint& point, EPlotter* plot)
    : TTracker(view, point), selection_(new EPlotPictureSelection(plot))
{
    view->setSelection(selection_, true);
}
