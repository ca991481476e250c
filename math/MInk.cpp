// Ink extents of a slot, read from the layout units its last pass built.
#include "math/MInk.h"

#include "document/ECompList.h"
#include "document/WordLayout.h"

namespace MInk {

Span ofSlot(ECompList const* slot)
{
    Span span;
    span.right = slot->getWidth();
    const std::vector<ETextLayout*>& units = slot->getLayouts();
    if (units.empty())
        return span;
    if (auto* first = dynamic_cast<WordLayout*>(units.front()))
        span.left = first->getInkLeft();
    if (auto* last = dynamic_cast<WordLayout*>(units.back())) {
        int x = 0;
        for (size_t i = 0; i + 1 < units.size(); ++i)
            x += units[i]->getWidth();
        span.right = x + last->getInkRight() + 1;
    }
    if (span.right <= span.left)
        span = Span{0, slot->getWidth()};
    return span;
}

} // namespace MInk
