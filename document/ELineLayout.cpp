// Inline box arithmetic. Rectangles are built from inclusive corners, so a
// box reaches exactly to basepoint x + width and to its descent.
#include "document/ELineLayout.h"

QRect ELineLayout::getCoreLocation() const
{
    return QRect(QPoint(basepoint.x(), basepoint.y() + coreAscent),
                 QPoint(basepoint.x() + coreWidth, basepoint.y() + coreDescent));
}

QRect ELineLayout::getExtendedLocation() const
{
    return QRect(QPoint(basepoint.x() - leftExtension, basepoint.y() + ascent),
                 QPoint(basepoint.x() + width, basepoint.y() + descent));
}

bool ELineLayout::containsPoint(const QPoint& p) const
{
    return basepoint.x() - leftExtension <= p.x() && p.x() <= basepoint.x() + width
           && basepoint.y() + ascent <= p.y() && p.y() <= basepoint.y() + descent;
}

void ELineLayout::setBasepoint(const QPoint& p)
{
    basepoint = QPoint(p.x() + leftExtension, p.y());
}

void ELineLayout::resetToCore()
{
    ascent = coreAscent;
    descent = coreDescent;
    width = coreWidth;
    leftExtension = 0;
}
