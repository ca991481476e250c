// Word measuring. A document re-lays out a whole line after each keystroke,
// so the measurements of a word (its ink box and prefix widths) are kept in a
// process-wide cache keyed by text, style, point size and resolution; the
// cache is dropped when the style fonts change and when it grows large.
#include "document/WordLayout.h"

#include "document/EGraphics.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextComp.h"
#include "document/ETextContainer.h"

#include <QHash>

std::set<QString> WordLayout::magicNames_;

namespace {

struct MeasureKey {
    QString text;
    short style;
    int pointSize;
    int dpiX;
    int dpiY;
    bool operator==(const MeasureKey& o) const
    {
        return style == o.style && pointSize == o.pointSize && dpiX == o.dpiX && dpiY == o.dpiY
            && text == o.text;
    }
};

uint qHash(const MeasureKey& k, uint seed = 0)
{
    return ::qHash(k.text, seed) ^ uint(k.style * 131 + k.pointSize * 7919 + k.dpiX * 31 + k.dpiY);
}

struct Measured {
    EFontBox box;
    std::vector<int> widths; // prefix widths; the last is the core width
};

// Bounded so that a long session of distinct words cannot grow it without end.
const int kMaxCached = 50000;

QHash<MeasureKey, Measured>& measureCache()
{
    static QHash<MeasureKey, Measured> cache;
    return cache;
}

} // namespace

void WordLayout::clearMeasureCache() { measureCache().clear(); }

WordLayout::WordLayout(ETextContainer* c, int s, short st) : ETextLayout(c, s), style(st), drawStyle(st) {}

void WordLayout::init()
{
    magicNames_ = {"sin", "cos", "tan", "csc", "sec", "cot", "arcsin", "arccos", "arctan", "ln", "lim"};
}

void WordLayout::shutDown() { magicNames_.clear(); }

bool WordLayout::isVariableChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0x03B1 && u <= 0x03C9);
}

bool WordLayout::canAppend(ETextComp* c) const
{
    if (!c->isCharacter() || c->isWhitespace() || c->getStyle() != style)
        return false;
    if (style != EStyleDictionary::kMath)
        return true;
    return isVariableChar(c->getCharacter()) == isVariableChar(text.back());
}

void WordLayout::append(ETextComp* c) { text.append(c->getCharacter()); }

void WordLayout::computeLayout(EGraphics* g)
{
    drawStyle = style;
    if (style == EStyleDictionary::kMath && !isMagicName(text) && isVariableName(text))
        drawStyle = EStyleDictionary::kItalic;
    g->setStyle(drawStyle);

    const MeasureKey key{text, drawStyle, g->getPointSize(), g->getDpiX(), g->getDpiY()};
    QHash<MeasureKey, Measured>& cache = measureCache();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        Measured m;
        g->tightFrame(text, m.box);
        const QFontMetrics fm = g->fontMetrics();
        int total = fm.horizontalAdvance(text);
        // Italics lean past their advance: one pixel keeps the next glyph clear.
        if (drawStyle == EStyleDictionary::kItalic)
            total += 1;
        const int n = text.size();
        m.widths.assign(size_t(n), 0);
        for (int k = 0; k + 1 < n; ++k)
            m.widths[size_t(k)] = fm.horizontalAdvance(text, k + 1);
        if (n > 0)
            m.widths[size_t(n - 1)] = total;
        if (cache.size() >= kMaxCached)
            cache.clear();
        it = cache.insert(key, m);
    }
    lineAscent = it->box.fontAscent;
    lineDescent = it->box.fontDescent;
    coreAscent = it->box.top;
    coreDescent = it->box.bottom;
    widths = it->widths;
    coreWidth = widths.empty() ? 0 : widths.back();
    resetToCore();
}

void WordLayout::draw(EGraphics* g)
{
    g->movePen(basepoint);
    g->setStyle(drawStyle);
    g->drawText(text);
}

int WordLayout::measureText(int p) const
{
    if (p <= start || widths.empty())
        return 0;
    const size_t k = size_t(p - start - 1);
    return k < widths.size() ? widths[k] : widths.back();
}

int WordLayout::prefixWithin(const std::vector<int>& prefixWidths, int distance)
{
    if (distance <= 0)
        return 0;
    // Largest count c with width(c) <= distance, width(0) being 0.
    int lo = 0;
    int hi = int(prefixWidths.size());
    while (lo < hi) {
        const int m = lo + (hi - lo + 1) / 2;
        if (prefixWidths[size_t(m - 1)] <= distance)
            lo = m;
        else
            hi = m - 1;
    }
    return lo;
}

int WordLayout::shallowLocatePoint(const QPoint& point) const
{
    return start + prefixWithin(widths, point.x() - basepoint.x());
}

TTracker* WordLayout::reactToMouse(QTarvolinWidget* view, const QPoint& point, bool, bool)
{
    int c = shallowLocatePoint(point);
    if (c < getEnd()) {
        const int left = basepoint.x() + measureText(c);
        const int right = basepoint.x() + measureText(c + 1);
        if (right - point.x() < point.x() - left)
            ++c;
    }
    return caretTracker(view, point, c);
}

QRect WordLayout::positionToRect(int p) const
{
    const QRect box = getExtendedLocation();
    const int left = basepoint.x() + measureText(p);
    return QRect(QPoint(left, box.top()), QPoint(left + 1, box.bottom()));
}
