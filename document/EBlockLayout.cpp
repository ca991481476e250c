// Block box arithmetic; containment is inclusive on all four sides.
#include "document/EBlockLayout.h"

// Derives a block's rectangles and hit test from its origin, width and height.
QRect EBlockLayout::getCoreLocation() const
{
    // A QRect built from two corners includes both, so a width_ of 100 gives a rectangle 101 wide.
    return QRect(origin_, QPoint(origin_.x() + width_, origin_.y() + height_));
}

bool EBlockLayout::containsPoint(const QPoint& p) const
{
    return origin_.x() <= p.x() && p.x() <= origin_.x() + width_ && origin_.y() <= p.y()
           && p.y() <= origin_.y() + height_;
}

void EBlockLayout::setOrigin(const QPoint& p, EGraphics*)
{
    origin_ = p;
    layoutStale_ = false;
}

bool EBlockLayout::intersects(const QRect& r) const
{
    return QRect(origin_, QPoint(origin_.x() + width_ - 1, origin_.y() + height_ - 1)).intersects(r);
}
