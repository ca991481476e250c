// The picture selection of a plot; commands it does not take itself go to
// the plot, which is its container.
#include "features/EPlotPictureSelection.h"

#include "features/EPlotter.h"

bool EPlotPictureSelection::respondsToCommand(int id)
{
    return isCopy(id) || plot_->respondsToCommand(id);
}

TTarvolinCommand* EPlotPictureSelection::reactToCommand(int id)
{
    if (isCopy(id))
        return EWholePictureSelection::reactToCommand(id);
    return plot_->reactToCommand(id);
}

EStructComp* EPlotPictureSelection::element() const
{
    return plot_;
}

QRect EPlotPictureSelection::pictureRect() const
{
    return plot_->getPictureRect();
}

QPixmap EPlotPictureSelection::picture() const
{
    return plot_->getPixmap();
}
