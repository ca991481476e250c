// A picture selected as a whole. The selection only copies and steps out: a
// picture cannot be typed over, cut, resized or pasted on, so every other
// command is off while it is current.
#pragma once

#include "features/EWholePictureSelection.h"

class EPictureHolder;

class EPictureSelection final : public EWholePictureSelection {
public:
    explicit EPictureSelection(EPictureHolder* holder) : holder_(holder) {}

    bool canPaste(const TClipping& clipping) const override;

    EPictureHolder* getHolder() const { return holder_; }

protected:
    EStructComp* element() const override;
    QRect pictureRect() const override;
    QPixmap picture() const override;

private:
    EPictureHolder* holder_; // owned by its container
};
