// Block box arithmetic; containment is inclusive on all four sides.
#include "document/EBlockLayout.h"

QRect EBlockLayout::getCoreLocation() const
{
    return QRect(origin, QPoint(origin.x() + width, origin.y() + height));
}

bool EBlockLayout::containsPoint(const QPoint& p) const
{
    return origin.x() <= p.x() && p.x() <= origin.x() + width && origin.y() <= p.y()
           && p.y() <= origin.y() + height;
}

void EBlockLayout::setOrigin(const QPoint& p, EGraphics*)
{
    origin = p;
    layoutStale = false;
}

bool EBlockLayout::intersects(const QRect& r) const
{
    return QRect(origin, QPoint(origin.x() + width - 1, origin.y() + height - 1)).intersects(r);
}
