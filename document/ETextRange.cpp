// A range covers the caret rectangles of its two ends and what lies between;
// its end never leaves the container, however far a caller moves it.
#include "document/ETextRange.h"

#include "document/EGraphics.h"
#include "document/ETextContainer.h"

#include <algorithm>

ETextRange::ETextRange(ETextContainer* c, int f, int t) : container(c), from(f), to(t) {}

void ETextRange::draw(EGraphics* g) const { g->highlightRegion(regionForm(), false); }

QRegion ETextRange::regionForm() const
{
    const QRect a = container->positionToRect(from);
    const QRect b = container->positionToRect(to);
    return QRegion(a.united(b));
}

bool ETextRange::containsPoint(const QPoint& point) { return regionForm().contains(point); }

boost::shared_ptr<ESelection> ETextRange::extend(const QPoint& point)
{
    return container->expandToRange(from, point);
}

TEventHandler* ETextRange::getNextHandler() const { return container; }

void ETextRange::expandBy(int n) { to = std::max(from, container->clampPosition(to + n)); }
