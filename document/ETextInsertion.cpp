// The caret is the container's caret rectangle at the position, inverted.
#include "document/ETextInsertion.h"

#include "document/EGraphics.h"
#include "document/ETextContainer.h"

ETextInsertion::ETextInsertion(ETextContainer* c, int p) : container(c), position(p) {}

void ETextInsertion::draw(EGraphics* g) const
{
    if (isVisible())
        g->invertRectangle(container->positionToRect(position));
}

QRegion ETextInsertion::regionForm() const { return QRegion(container->positionToRect(position)); }

bool ETextInsertion::containsPoint(const QPoint& point) { return regionForm().contains(point); }

boost::shared_ptr<ESelection> ETextInsertion::extend(const QPoint& point)
{
    return container->expandToRange(position, point);
}

TEventHandler* ETextInsertion::getNextHandler() const { return container; }
