// The selection of a picture holder: the holder names the picture and its
// rectangle; the keys, Copy and moves are the whole-picture selection's.
#include "features/EPictureSelection.h"

#include "features/EPictureHolder.h"

bool EPictureSelection::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagPict);
}

EStructComp* EPictureSelection::element() const
{
    return holder_;
}

QRect EPictureSelection::pictureRect() const
{
    return holder_->getPictureRect();
}

QPixmap EPictureSelection::picture() const
{
    return holder_->getPixmap();
}
