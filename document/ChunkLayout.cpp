// Chunk placement passes every box change to both parts, so the parts keep
// the line's height and the chunk's left and right stretching.
#include "document/ChunkLayout.h"

#include <algorithm>

// Sets two line units side by side and answers for them as one unit, which takes its container and
// start from the first part and its end from the second. Computing the layout measures both parts
// and derives the joint box; the setters then pass height and place down to them. Mouse and
// position queries go to one part, and the second is the one asked when the first does not claim
// the point or position.
ChunkLayout::ChunkLayout(ETextLayout* f, ETextLayout* s)
    : ETextLayout(f->getContainer(), f->getStart()), first_(f), second_(s)
{}

ChunkLayout::~ChunkLayout()
{
    first_->layoutFree();
    second_->layoutFree();
}

ETextLayout* ChunkLayout::partUnder(const QPoint& point) const
{
    return first_->containsPoint(point) ? first_ : second_;
}

TTracker* ChunkLayout::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    return partUnder(point)->reactToMouse(view, point, shift, command);
}

void ChunkLayout::computeLayout(EGraphics* g)
{
    first_->computeLayout(g);
    // The second part is measured against the first, so the first must be computed by now.
    second_->computeLayoutWithPredecessor(g, first_);
    coreAscent_ = std::min(first_->getAscent(), second_->getAscent());
    coreDescent_ = std::max(first_->getDescent(), second_->getDescent());
    coreWidth_ = first_->getWidth() + second_->getWidth();
    // The qualified call resets the chunk's own box alone; the override would reset both parts
    // too.
    ELineLayout::resetToCore();
}

void ChunkLayout::draw(EGraphics* g)
{
    first_->draw(g);
    second_->draw(g);
}

bool ChunkLayout::addPaintKey(size_t& key) const
{
    // The parts' places within the chunk.
    mixBoxKey(key, *first_, basepoint_);
    mixBoxKey(key, *second_, basepoint_);
    // A refusal by the first part skips the second, and the key has been changed by then.
    return first_->addPaintKey(key) && second_->addPaintKey(key);
}

void ChunkLayout::setBasepoint(const QPoint& p)
{
    ELineLayout::setBasepoint(p);
    first_->setBasepoint(p);
    // With p.x() at 100 and a first part 30 wide, the second starts at 130.
    second_->setBasepoint(QPoint(p.x() + first_->getWidth(), p.y()));
}

void ChunkLayout::setAscent(int a)
{
    ELineLayout::setAscent(a);
    first_->setAscent(a);
    second_->setAscent(a);
}

void ChunkLayout::setDescent(int d)
{
    ELineLayout::setDescent(d);
    first_->setDescent(d);
    second_->setDescent(d);
}

void ChunkLayout::expandLeft(int n)
{
    ELineLayout::expandLeft(n);
    first_->expandLeft(n);
}

void ChunkLayout::expandRight(int n)
{
    ELineLayout::expandRight(n);
    second_->expandRight(n);
}

void ChunkLayout::resetToCore()
{
    ELineLayout::resetToCore();
    first_->resetToCore();
    second_->resetToCore();
}

void ChunkLayout::setPosition(int p)
{
    start_ = p;
    first_->setPosition(p);
    // The first part must be placed before its end is read.
    second_->setPosition(first_->getEnd());
}

bool ChunkLayout::containsPosition(int p) const
{
    return first_->containsPosition(p) || second_->containsPosition(p);
}

int ChunkLayout::shallowLocatePoint(const QPoint& point) const
{
    return partUnder(point)->shallowLocatePoint(point);
}

QRect ChunkLayout::positionToRect(int p) const
{
    if (first_->containsPosition(p))
        return first_->positionToRect(p);
    return second_->positionToRect(p);
}
