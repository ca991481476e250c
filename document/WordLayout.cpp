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
#include <memory>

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

} // namespace

struct WordLayout::Measured {
    EFontBox box;
    std::vector<int> widths; // prefix widths; the last is the core width
};

namespace {

// Bounded so that a long session of distinct words cannot grow it without end.
const int kMaxCached = 50000;

QHash<MeasureKey, std::shared_ptr<const WordLayout::Measured>>& measureCache()
{
    static QHash<MeasureKey, std::shared_ptr<const WordLayout::Measured>> cache;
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

bool WordLayout::isMagicName(const QString& s)
{
    // Every upright name is 2 to 6 small letters: most words never reach the set.
    if (s.size() < 2 || s.size() > 6 || s[0].unicode() < 'a' || s[0].unicode() > 'z')
        return false;
    return magicNames_.count(s) != 0;
}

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
    return isVariableChar(c->getCharacter()) == isVariableChar(last);
}

// The text is gathered once, at layout, so that building the units of a long
// line costs one string per word and no regrowing.
void WordLayout::append(ETextComp* c)
{
    last = c->getCharacter();
    ++length;
}

void WordLayout::gatherText()
{
    if (text.size() == length)
        return;
    text.resize(length);
    for (int i = 0; i < length; ++i) {
        ETextComp* c = container ? container->getComponent(start + i) : nullptr;
        text[i] = c ? c->getCharacter() : QChar(' ');
    }
}

void WordLayout::computeLayout(EGraphics* g)
{
    gatherText();
    drawStyle = style;
    if (style == EStyleDictionary::kMath && !isMagicName(text) && isVariableName(text))
        drawStyle = EStyleDictionary::kItalic;
    // The point size does not depend on the style, so a word measured before
    // needs no font switch at all.
    const MeasureKey key{text, drawStyle, g->getPointSize(), g->getDpiX(), g->getDpiY()};
    auto& cache = measureCache();
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        measured = it.value();
    } else {
        g->setStyle(drawStyle);
        auto m = std::make_shared<Measured>();
        g->tightFrame(text, m->box);
        const QFontMetrics fm = g->fontMetrics();
        int total = fm.horizontalAdvance(text);
        // Italics lean past their advance: one pixel keeps the next glyph clear.
        if (drawStyle == EStyleDictionary::kItalic)
            total += 1;
        const int n = text.size();
        m->widths.assign(size_t(n), 0);
        for (int k = 0; k + 1 < n; ++k)
            m->widths[size_t(k)] = fm.horizontalAdvance(text, k + 1);
        if (n > 0)
            m->widths[size_t(n - 1)] = total;
        if (cache.size() >= kMaxCached)
            cache.clear();
        cache.insert(key, m);
        measured = m;
    }
    lineAscent = measured->box.fontAscent;
    lineDescent = measured->box.fontDescent;
    coreAscent = measured->box.top;
    coreDescent = measured->box.bottom;
    coreWidth = measured->widths.empty() ? 0 : measured->widths.back();
    resetToCore();
}

void WordLayout::draw(EGraphics* g)
{
    g->movePen(basepoint);
    g->setStyle(drawStyle);
    g->drawText(text);
}

const std::vector<int>& WordLayout::getWidths() const
{
    static const std::vector<int> none;
    return measured ? measured->widths : none;
}

int WordLayout::measureText(int p) const
{
    const std::vector<int>& widths = getWidths();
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
    return start + prefixWithin(getWidths(), point.x() - basepoint.x());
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
