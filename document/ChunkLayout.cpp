// Chunk placement passes every box change to both parts, so the parts keep
// the line's height and the chunk's left and right stretching.
#include "document/ChunkLayout.h"

#include <algorithm>

ChunkLayout::ChunkLayout(ETextLayout* f, ETextLayout* s)
    : ETextLayout(f->getContainer(), f->getStart()), first(f), second(s)
{}

ChunkLayout::~ChunkLayout()
{
    first->layoutFree();
    second->layoutFree();
}

ETextLayout* ChunkLayout::partUnder(const QPoint& point) const
{
    return first->containsPoint(point) ? first : second;
}

TTracker* ChunkLayout::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    return partUnder(point)->reactToMouse(view, point, shift, command);
}

void ChunkLayout::computeLayout(EGraphics* g)
{
    first->computeLayout(g);
    second->computeLayoutWithPredecessor(g, first);
    coreAscent = std::min(first->getAscent(), second->getAscent());
    coreDescent = std::max(first->getDescent(), second->getDescent());
    coreWidth = first->getWidth() + second->getWidth();
    ELineLayout::resetToCore();
}

void ChunkLayout::draw(EGraphics* g)
{
    first->draw(g);
    second->draw(g);
}

void ChunkLayout::setBasepoint(const QPoint& p)
{
    ELineLayout::setBasepoint(p);
    first->setBasepoint(p);
    second->setBasepoint(QPoint(p.x() + first->getWidth(), p.y()));
}

void ChunkLayout::setAscent(int a)
{
    ELineLayout::setAscent(a);
    first->setAscent(a);
    second->setAscent(a);
}

void ChunkLayout::setDescent(int d)
{
    ELineLayout::setDescent(d);
    first->setDescent(d);
    second->setDescent(d);
}

void ChunkLayout::expandLeft(int n)
{
    ELineLayout::expandLeft(n);
    first->expandLeft(n);
}

void ChunkLayout::expandRight(int n)
{
    ELineLayout::expandRight(n);
    second->expandRight(n);
}

void ChunkLayout::resetToCore()
{
    ELineLayout::resetToCore();
    first->resetToCore();
    second->resetToCore();
}

void ChunkLayout::setPosition(int p)
{
    start = p;
    first->setPosition(p);
    second->setPosition(first->getEnd());
}

bool ChunkLayout::containsPosition(int p) const
{
    return first->containsPosition(p) || second->containsPosition(p);
}

int ChunkLayout::shallowLocatePoint(const QPoint& point) const
{
    return partUnder(point)->shallowLocatePoint(point);
}

QRect ChunkLayout::positionToRect(int p) const
{
    if (first->containsPosition(p))
        return first->positionToRect(p);
    return second->positionToRect(p);
}
