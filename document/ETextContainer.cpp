// Grouping of components into units. Characters of one style gather into
// words (in the math style a word also breaks where letters meet non-letters,
// so 2xy+1 is 2, xy and +1), whitespace into space runs, and a structure that
// may not start a line (an exponent, a subscript, a prime) is glued to the
// unit before it in a chunk.
#include "document/ETextContainer.h"

#include "document/ChunkLayout.h"
#include "document/EStructComp.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"

ETextContainer::~ETextContainer()
{
    clearLayout();
    for (ETextComp* c : elements_)
        c->free();
    elements_.clear();
}

void ETextContainer::clearLayout()
{
    for (ETextLayout* unit : layouts_)
        unit->layoutFree();
    layouts_.clear();
}

void ETextContainer::buildLayouts(std::vector<ETextLayout*>& units)
{
    ETextLayout* current = nullptr;
    for (int i = 0; i < getCount(); ++i) {
        ETextComp* comp = elements_[size_t(i)];
        if (current && current->canAppend(comp)) {
            current->append(comp);
        } else if (comp->isWhitespace()) {
            current = new SpaceLayout(this, i);
            units.push_back(current);
        } else if (comp->isCharacter()) {
            current = new WordLayout(this, i, comp->getStyle());
            current->append(comp);
            units.push_back(current);
        } else {
            ETextLayout* unit = static_cast<EStructComp*>(comp);
            unit->setPosition(i);
            if (unit->allowsBreak() || units.empty()) {
                units.push_back(unit);
            } else {
                ETextLayout* previous = units.back();
                units.back() = new ChunkLayout(previous, unit);
            }
            current = nullptr;
        }
    }
}

int ETextContainer::shallowLocatePoint(const QPoint& point) const
{
    const std::vector<ETextLayout*>& layouts = units();
    if (layouts.empty())
        return 0;
    if (point.x() < layouts.front()->getExtendedLocation().left())
        return 0;
    for (ETextLayout* unit : layouts)
        if (unit->containsPoint(point))
            return clampPosition(unit->shallowLocatePoint(point));
    return getCount();
}

QRect ETextContainer::positionToRect(int position) const
{
    const std::vector<ETextLayout*>& layouts = units();
    for (ETextLayout* unit : layouts)
        if (unit->containsPosition(position))
            return unit->positionToRect(position);
    if (!layouts.empty())
        return layouts.back()->positionToRect(position);
    return QRect(QPoint(0, 0), QPoint(-1, -1));
}

void ETextContainer::narrowInsertion(QRect& rect)
{
    const int m = (rect.left() + rect.right()) / 2;
    rect.setLeft(m);
    rect.setRight(m + 1);
}
