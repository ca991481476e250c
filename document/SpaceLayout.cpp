// Space runs. The x-height and the space box are measured per style and size
// once and kept, since every word boundary of a line makes a space unit.
#include "document/SpaceLayout.h"

#include "document/EGraphics.h"
#include "document/ETextComp.h"
#include "document/ETextContainer.h"

#include <QHash>

namespace {
// Lays out a whitespace run by counting instead of measuring each character. Appending grows the
// character and unit counts, layout multiplies the units by a cached space width, and hit-tests
// and caret rectangles walk the run with that same width. They therefore need a layout first, and
// append expects canAppend to have agreed.
struct SpaceMetrics {
    int xTop;
    QRect spaceFrame;
};
QHash<quint64, SpaceMetrics>& spaceCache()
{
    static QHash<quint64, SpaceMetrics> cache;
    return cache;
}
} // namespace

void SpaceLayout::clearMeasureCache()
{
    spaceCache().clear();
}

SpaceLayout::SpaceLayout(ETextContainer* c, int s) : ETextLayout(c, s)
{
    ETextComp* comp = c->getComponent(s);
    if (comp) {
        style_ = comp->getStyle();
        append(comp);
    }
}

bool SpaceLayout::canAppend(ETextComp* c) const
{
    // One style per run is required, since a single set of metrics serves all of it.
    return c->isWhitespace() && c->getStyle() == style_;
}

void SpaceLayout::append(ETextComp* c)
{
    ++count_;
    // Character 9 is the tab. Space, tab, space makes a count of 3 but 4 units.
    units_ += c->getCharacter().unicode() == 9 ? 2 : 1;
}

// The run keeps no copy of its characters: without tabs (units equal to
// characters) every one is a space, else the container is asked.
bool SpaceLayout::isTab(int k) const
{
    if (units_ == count_ || !container_)
        return false;
    const ETextComp* c = container_->getComponent(start_ + k);
    return c && c->getCharacter().unicode() == 9;
}

void SpaceLayout::computeLayout(EGraphics* g)
{
    // Style, point size and the two resolutions take 16 bits each and do not overlap. The font is
    // not part of the key, hence clearMeasureCache.
    const quint64 key = (quint64(quint16(style_)) << 48) ^ (quint64(quint16(g->getPointSize())) << 32)
                        ^ (quint64(quint16(g->getDpiX())) << 16) ^ quint64(quint16(g->getDpiY()));
    auto it = spaceCache().constFind(key);
    if (it == spaceCache().constEnd()) {
        g->setStyle(style_);
        EFontBox x;
        g->tightFrameChar(QChar('x'), x);
        it = spaceCache().insert(key, SpaceMetrics{x.top, g->textFrame(QStringLiteral(" "))});
    }
    coreAscent_ = it->xTop;
    coreDescent_ = 0;
    lineAscent_ = it->spaceFrame.top();
    lineDescent_ = it->spaceFrame.bottom();
    coreWidth_ = units_ * it->spaceFrame.right();
    resetToCore();
}

int SpaceLayout::shallowLocatePoint(const QPoint& point) const
{
    const int x = point.x();
    if (x <= basepoint_.x())
        return start_;
    if (x >= basepoint_.x() + coreWidth_)
        return start_ + count_;
    // With a width of 10, a space then a tab, and the run starting at 0, x of 6 gives gap 1. The
    // tab's middle lies at 20, so 19 also gives 1 and 22 gives 2.
    const int u = spaceWidth();
    int e = basepoint_.x();
    int k = 0;
    while (k < count_) {
        if (isTab(k)) {
            if (e + u >= x)
                break;
            e += 2 * u;
        } else {
            if (e + u / 2 >= x)
                break;
            e += u;
        }
        ++k;
        if (e >= x)
            break;
    }
    return start_ + k;
}

TTracker* SpaceLayout::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return caretTracker(view, point, shallowLocatePoint(point));
}

QRect SpaceLayout::positionToRect(int p) const
{
    const QRect box = getExtendedLocation();
    const int u = spaceWidth();
    int left = box.left();
    // A position before the run gives its left edge, one beyond it the right edge.
    for (int k = 0; k < count_ && start_ + k < p; ++k)
        left += isTab(k) ? 2 * u : u;
    return QRect(QPoint(left, box.top()), QPoint(left + 1, box.bottom()));
}
