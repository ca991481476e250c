// Word measuring. A document re-lays out a whole line after each keystroke,
// so the measurements of a word (its ink box and prefix widths) are kept in a
// process-wide cache keyed by text, style, point size, resolution and the
// word's neighbours; the cache is dropped when the style fonts change and
// when it grows large. In the math style a word is also typeset: a typed
// hyphen is shown as a minus sign, and binary operators, relations and commas
// get the spaces a mathematical typesetter puts around them.
#include "document/WordLayout.h"

#include "document/EGraphics.h"
#include "document/EStructComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextComp.h"
#include "document/ETextContainer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

std::set<QString> WordLayout::magicNames_;

namespace {

struct MeasureKey {
    QString text;
    short style;
    int pointSize;
    int dpiX;
    int dpiY;
    int context; // the neighbours' classes and whether operators are spaced
    bool operator==(const MeasureKey& o) const
    {
        return style == o.style && pointSize == o.pointSize && dpiX == o.dpiX && dpiY == o.dpiY
               && context == o.context && text == o.text;
    }
};

uint qHash(const MeasureKey& k, uint seed = 0)
{
    return ::qHash(k.text, seed)
           ^ uint(k.style * 131 + k.pointSize * 7919 + k.dpiX * 31 + k.dpiY + k.context * 104729);
}

// What a neighbouring atom is, for the spacing of operators. Structures
// count as operands, except the big operators (sum, product, limit), which
// the grammar tells apart by their lexeme codes.
enum AtomClass { kNone = 0, kOrdinary, kBinary, kRelation, kOpen, kPunct, kSpace, kBigOperator };

AtomClass classOf(QChar c)
{
    switch (c.unicode()) {
    case '+':
    case '-':
    case '*':
    case 0x2212:
    case 0x00B1:
    case 0x2213:
    case 0x00D7:
    case 0x00F7:
    case 0x00B7:
    case 0x22C5:
    case 0x2217:
    case 0x2218:
    case 0x2219:
    case 0x2227:
    case 0x2228:
    case 0x2229:
    case 0x222A:
    case 0x2295:
    case 0x2296:
    case 0x2297: return kBinary;
    case '=':
    case '<':
    case '>':
    case 0x2260:
    case 0x2264:
    case 0x2265:
    case 0x2248:
    case 0x2261:
    case 0x223C:
    case 0x2243:
    case 0x2245:
    case 0x221D:
    case 0x226A:
    case 0x226B:
    case 0x2190:
    case 0x2192:
    case 0x2194:
    case 0x21A6:
    case 0x21D0:
    case 0x21D2:
    case 0x21D4:
    case 0x2208:
    case 0x2209:
    case 0x220B:
    case 0x2282:
    case 0x2283:
    case 0x2286:
    case 0x2287:
    case 0x22A2: return kRelation;
    case '(':
    case '[':
    case '{':
    case 0x27E8: return kOpen;
    case ',':
    case ';': return kPunct;
    default: return c.isSpace() ? kSpace : kOrdinary;
    }
}

// Lexeme codes of the limit, the summation and the product.
const int kLimitLexeme = 4;
const int kSumLexeme = 6;
const int kProductLexeme = 7;

AtomClass classOfComponent(ETextComp* c)
{
    if (!c)
        return kNone;
    if (!c->isCharacter()) {
        auto* structure = dynamic_cast<EStructComp*>(c);
        const int code = structure ? structure->getLexemeCode() : 0;
        return code == kLimitLexeme || code == kSumLexeme || code == kProductLexeme ? kBigOperator
                                                                                    : kOrdinary;
    }
    return c->isWhitespace() ? kSpace : classOf(c->getCharacter());
}

// The glyph a math character is shown with: the hyphen key types a minus.
QChar shownChar(QChar c)
{
    return c == QLatin1Char('-') ? QChar(0x2212) : c;
}

bool isCombiningMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing;
}

// A mark drawn above its letter (an acute, a hat, a vector arrow).
bool isMarkAbove(QChar c)
{
    return isCombiningMark(c) && c.combiningClass() == 230;
}

// What stands in a math word's drawn text where a mark above is drawn on
// its own: nothing, of no advance, as the mark has none.
const QChar kPlacedMarkStandIn(0x200B);

} // namespace

struct WordLayout::Measured {
    QString text; // the characters of the word, shared with the cache's key
    EFontBox box;
    std::vector<int> widths; // prefix widths; the last is the core width
    QString shown;           // the glyphs drawn; empty when they are the text itself
    std::vector<int> glyphX; // left edge of each glyph; empty when drawn as one run
    int inkLeft = 0;         // horizontal extent of the ink from the basepoint
    int inkRight = 0;
    // Top of the last glyph's ink, measured when a script first asks.
    mutable std::optional<int> lastInkTop;
    // The glyphs as shaped at the first paint, placed from the basepoint, and
    // the font they were shaped in: words of equal text share them, and a
    // paint draws them without shaping the text again.
    mutable std::vector<QGlyphRun> glyphs;
    mutable QFont shapedFont;
    mutable bool shaped = false;
    // Shaped for a line of its own, a soft hyphen that ends a run shows as
    // a hyphen, as at a line break, where plain text and the printer show
    // nothing: such a word is drawn as plain text.
    bool softHyphen = false;
    // The marks above letters of a math word, drawn in the math font with
    // their pen at a point from the basepoint, clear of their letter.
    struct PlacedMark {
        QChar mark;
        QPoint pen;
    };
    std::vector<PlacedMark> placedMarks;
};

namespace {

// Bounded so that a long session of distinct words cannot grow it without end.
const int kMaxCached = 50000;

// The advance of every prefix of text (entry k: the first k characters) as
// QFontMetrics::horizontalAdvance(text, k) gives it, which shapes the whole
// text for each prefix: a word typed long grew costlier with every key. One
// shaping gives them all when every character became one glyph of one run,
// which is checked, as is the agreement on the whole and on a middle prefix;
// anything else is measured prefix by prefix.
std::vector<int> prefixAdvances(const QFontMetrics& fm, const QFont& font, const QString& text)
{
    const int n = text.size();
    std::vector<int> advance(size_t(n) + 1, 0);
    advance[size_t(n)] = fm.horizontalAdvance(text);
    bool exact = false;
    if (n > 3) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const QVector<QPointF> at = runs.size() == 1 ? runs.front().positions() : QVector<QPointF>();
        exact = line.isValid() && at.size() == n && qRound(line.naturalTextWidth()) == advance[size_t(n)];
        for (int k = 0; exact && k < n; ++k) {
            exact = at[k].y() == at[0].y() && (k == 0 || at[k].x() >= at[k - 1].x());
            advance[size_t(k)] = qRound(at[k].x() - at[0].x());
        }
        exact = exact && fm.horizontalAdvance(text, n / 2) == advance[size_t(n / 2)];
    }
    if (!exact)
        for (int k = 1; k < n; ++k)
            advance[size_t(k)] = fm.horizontalAdvance(text, k);
    advance[0] = 0;
    return advance;
}

bool reuseShapedGlyphs = true;

// Appends the glyph runs of text in font, moved so that the baseline of the
// text's start is at offset.
void shapeInto(const QString& text, const QFont& font, QPaintDevice* device, const QPointF& offset,
               std::vector<QGlyphRun>& runs)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    const QPointF shift = offset - QPointF(0, line.y() + line.ascent());
    for (QGlyphRun run : layout.glyphRuns()) {
        QVector<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p += shift;
        run.setPositions(positions);
        runs.push_back(run);
    }
}

// Joins the runs that follow each other in one font into one: a math word's
// glyphs, set apart by math spaces, were each shaped and drawn on their own,
// and every draw call has its own cost.
void joinRunsOfOneFont(std::vector<QGlyphRun>& runs)
{
    std::vector<QGlyphRun> joined;
    joined.reserve(runs.size());
    for (const QGlyphRun& run : runs) {
        if (!joined.empty()) {
            QGlyphRun& last = joined.back();
            if (last.rawFont() == run.rawFont() && last.flags() == run.flags()) {
                const QRectF bounds = last.boundingRect().united(run.boundingRect());
                last.setGlyphIndexes(last.glyphIndexes() + run.glyphIndexes());
                last.setPositions(last.positions() + run.positions());
                last.setBoundingRect(bounds);
                continue;
            }
        }
        joined.push_back(run);
    }
    runs.swap(joined);
}

// Kept glyphs are drawn only by the raster engine, which places glyphs as
// plain text does; printers and pictures shape the text as they draw it.
bool keepsGlyphs(QPainter* painter)
{
    return reuseShapedGlyphs && painter && painter->paintEngine()
           && painter->paintEngine()->type() == QPaintEngine::Raster;
}

QHash<MeasureKey, std::shared_ptr<const WordLayout::Measured>>& measureCache()
{
    static QHash<MeasureKey, std::shared_ptr<const WordLayout::Measured>> cache;
    return cache;
}

} // namespace

void WordLayout::clearMeasureCache()
{
    measureCache().clear();
}

void WordLayout::setReuseShapedGlyphs(bool reuse)
{
    reuseShapedGlyphs = reuse;
}

WordLayout::WordLayout(ETextContainer* c, int s, short st) : ETextLayout(c, s), style_(st), drawStyle_(st) {}

void WordLayout::init()
{
    magicNames_ = {"sin", "cos", "tan", "csc", "sec", "cot", "arcsin", "arccos", "arctan", "ln", "lim"};
}

void WordLayout::shutDown()
{
    magicNames_.clear();
}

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
    if (!c->isCharacter() || c->isWhitespace() || c->getStyle() != style_)
        return false;
    if (style_ != EStyleDictionary::kMath)
        return true;
    // A combining mark belongs to the letter before it, which it is drawn on;
    // what follows is told apart from that letter.
    if (isCombiningMark(c->getCharacter()))
        return true;
    const ETextComp* last = nullptr;
    for (int i = start_ + length_ - 1; container_ && i >= start_; --i) {
        last = container_->getComponent(i);
        if (!last || !last->isCharacter() || !isCombiningMark(last->getCharacter()))
            break;
    }
    return last && isVariableChar(c->getCharacter()) == isVariableChar(last->getCharacter());
}

// The text is gathered once, at layout, so that building the units of a long
// line costs no string per word.
void WordLayout::append(ETextComp*)
{
    ++length_;
}

QString WordLayout::gatherText() const
{
    QString text(length_, Qt::Uninitialized);
    for (int i = 0; i < length_; ++i) {
        ETextComp* c = container_ ? container_->getComponent(start_ + i) : nullptr;
        text[i] = c ? c->getCharacter() : QChar(' ');
    }
    return text;
}

QString WordLayout::getText() const
{
    return measured_ ? measured_->text : gatherText();
}

bool WordLayout::addPaintKey(size_t& key) const
{
    mixKey(key, size_t(unsigned(style_)) << 16 | unsigned(drawStyle_ & 0xffff));
    if (!measured_) {
        mixKey(key, qHash(gatherText()));
        return true;
    }
    // What is drawn, and where each glyph stands in the word.
    mixKey(key, qHash(measured_->shown.isEmpty() ? measured_->text : measured_->shown));
    for (const int x : measured_->glyphX)
        mixKey(key, size_t(unsigned(x)));
    return true;
}

int WordLayout::getLineAscent() const
{
    return measured_ ? measured_->box.fontAscent : 0;
}

int WordLayout::getLineDescent() const
{
    return measured_ ? measured_->box.fontDescent : 0;
}

namespace {

// The spaces around each glyph of a math word, in pixels, as a mathematical
// typesetter sets them: a medium space around a binary operator that has an
// operand on both sides (so a leading minus is a sign, not an operator), a
// thick space around a relation, a thin one after a comma and before what
// follows a big operator (a summand, say, whose italic tail would otherwise
// reach under a wide bound). A side next to a typed space gets nothing more.
struct Neighbours {
    AtomClass before = kNone; // nearest atom before the word, typed spaces skipped
    AtomClass after = kNone;  // nearest atom after it
    bool spaceBefore = false; // the word follows a typed space
    bool spaceAfter = false;  // a typed space follows the word
    int key() const { return before + 8 * after + 64 * spaceBefore + 128 * spaceAfter; }
};

void operatorPads(const QString& text, const Neighbours& n, double em, std::vector<int>& left,
                  std::vector<int>& right)
{
    const int thin = int(em * 3 / 18 + 0.5);
    const int medium = int(em * 4 / 18 + 0.5);
    const int thick = int(em * 5 / 18 + 0.5);
    const int count = text.size();
    left.assign(size_t(count), 0);
    right.assign(size_t(count), 0);
    for (int k = 0; k < count; ++k) {
        const AtomClass prev = k > 0 ? classOf(text[k - 1]) : n.before;
        const AtomClass next = k + 1 < count ? classOf(text[k + 1]) : n.after;
        const bool typedBefore = k == 0 && n.spaceBefore;
        const bool typedAfter = k + 1 == count && n.spaceAfter;
        int l = 0;
        int r = 0;
        switch (classOf(text[k])) {
        case kBinary:
            if (prev == kOrdinary && next != kNone && next != kRelation && next != kPunct)
                l = r = medium;
            break;
        case kRelation:
            if (prev != kNone && prev != kOpen && prev != kRelation)
                l = thick;
            if (next != kNone && next != kRelation && next != kPunct)
                r = thick;
            break;
        case kPunct:
            if (next != kNone)
                r = thin;
            break;
        default: break;
        }
        if (prev == kBigOperator)
            l = std::max(l, thin);
        left[size_t(k)] = typedBefore ? 0 : l;
        right[size_t(k)] = typedAfter ? 0 : r;
    }
}

} // namespace

void WordLayout::computeLayout(EGraphics* g)
{
    const QString text = gatherText();
    drawStyle_ = style_;
    if (style_ == EStyleDictionary::kMath && !isMagicName(text) && isVariableName(text))
        drawStyle_ = EStyleDictionary::kItalic;
    // Operators are spaced only in math at full size: scripts and limits are
    // set tight, as a typesetter sets them.
    const bool math = style_ == EStyleDictionary::kMath;
    const bool spaced = math && g->getSizeLevel() <= 0;
    Neighbours around;
    if (math && container_) {
        for (int i = start_ - 1; i >= 0; --i) {
            const AtomClass c = classOfComponent(container_->getComponent(i));
            if (c != kSpace) {
                around.before = c;
                break;
            }
            around.spaceBefore = true;
        }
        for (int i = start_ + length_; i < container_->getCount(); ++i) {
            const AtomClass c = classOfComponent(container_->getComponent(i));
            if (c != kSpace) {
                around.after = c;
                break;
            }
            around.spaceAfter = true;
        }
    }
    // The point size does not depend on the style, so a word measured before
    // needs no font switch at all.
    const MeasureKey key{text,         drawStyle_,   g->getPointSize(),
                         g->getDpiX(), g->getDpiY(), spaced ? 256 + around.key() : 0};
    auto& cache = measureCache();
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        measured_ = it.value();
    } else {
        g->setStyle(drawStyle_);
        auto m = std::make_shared<Measured>();
        m->text = text;
        QString shown = text;
        if (math)
            for (QChar& c : shown)
                c = shownChar(c);
        const int n = shown.size();
        std::vector<int> left(size_t(n), 0);
        std::vector<int> right(size_t(n), 0);
        if (spaced)
            operatorPads(shown, around, g->getPointSize() * g->getDpiY() / 72.0, left, right);
        const bool padded = std::any_of(left.begin(), left.end(), [](int p) { return p != 0; })
                            || std::any_of(right.begin(), right.end(), [](int p) { return p != 0; });
        g->tightFrame(shown, m->box);
        // A word of characters that draw nothing (zero-width spaces, joiners,
        // soft hyphens, as pasted text brings them) holds its line open no
        // more than a word that is not there.
        if (m->box.bottom < m->box.top)
            m->box.fontAscent = m->box.fontDescent = 0;
        const QFontMetrics fm = g->fontMetrics();
        const std::vector<int> advance = prefixAdvances(fm, g->getPainter()->font(), shown);
        int total = advance[size_t(n)];
        // Italics lean past their advance: one pixel keeps the next glyph clear.
        if (drawStyle_ == EStyleDictionary::kItalic)
            total += 1;
        m->widths.assign(size_t(n), 0);
        if (padded)
            m->glyphX.assign(size_t(n), 0);
        int pads = 0;
        for (int k = 0; k < n; ++k) {
            pads += left[size_t(k)];
            if (padded)
                m->glyphX[size_t(k)] = advance[size_t(k)] + pads;
            pads += right[size_t(k)];
            m->widths[size_t(k)] = (k + 1 < n ? advance[size_t(k + 1)] : total) + pads;
        }
        m->softHyphen = text.contains(QChar(QChar::SoftHyphen));
        const QRect ink = EGraphics::tightInk(fm, shown);
        m->inkLeft = ink.left() + (padded ? m->glyphX.front() : 0);
        m->inkRight = ink.right() + (padded ? m->glyphX.back() - advance[size_t(n - 1)] : 0);
        if (math)
            placeMarksAbove(g, shown, advance, *m);
        if (shown != text)
            m->shown = shown;
        if (cache.size() >= kMaxCached)
            cache.clear();
        cache.insert(key, m);
        measured_ = m;
    }
    coreAscent_ = measured_->box.top;
    coreDescent_ = measured_->box.bottom;
    coreWidth_ = measured_->widths.empty() ? 0 : measured_->widths.back();
    resetToCore();
}

// Text pasted from the web spells an accented letter as the letter and a
// combining mark. A font sets a mark above at the height of a small letter,
// so on a tall one (the italic k, an h, a capital) it lands on the ascender,
// where a screen's few pixels merge it into the letter and only a sharp print
// tells it apart; the italic math font has no such marks at all, and another
// font's glyph would stand in. The mark is drawn on its own, in the math
// font: centred over its letter's ink, and raised clear of it (and of a mark
// already on it) when it would touch.
void WordLayout::placeMarksAbove(EGraphics* g, QString& shown, const std::vector<int>& advance,
                                 Measured& m) const
{
    const int n = shown.size();
    if (std::none_of(shown.begin(), shown.end(), isMarkAbove))
        return;
    const QFontMetrics letters = g->fontMetrics();
    g->setStyle(EStyleDictionary::kMath);
    const QFontMetrics marks = g->fontMetrics();
    // A pixel at screen sizes, a twentieth of an em in print.
    const int gap = std::max(1, int(g->getPointSize() * g->getDpiY() / 72.0 / 20 + 0.5));
    int base = -1;
    QRect covered; // the ink of the letter and the marks on it so far
    for (int k = 0; k < n; ++k) {
        const QChar c = shown[k];
        const int x = m.glyphX.empty() ? advance[size_t(k)] : m.glyphX[size_t(k)];
        if (!isCombiningMark(c)) {
            base = k;
            covered = EGraphics::tightInk(letters, QString(c)).translated(x, 0);
            continue;
        }
        if (!isMarkAbove(c) || base < 0)
            continue;
        const QRect ink = EGraphics::tightInk(marks, QString(c));
        const QPoint pen((covered.left() + covered.right() + 1 - ink.left() - ink.right() - 1) / 2,
                         std::min(0, covered.top() - gap - ink.bottom()));
        const QRect placed = ink.translated(pen);
        m.placedMarks.push_back({c, pen});
        shown[k] = kPlacedMarkStandIn;
        covered |= placed;
        m.box.top = std::min(m.box.top, placed.top());
        m.box.fontAscent = std::min(m.box.fontAscent, placed.top());
        m.inkLeft = std::min(m.inkLeft, placed.left());
        m.inkRight = std::max(m.inkRight, placed.right());
        // A script after the word stands by the top of its last letter's ink.
        if (k == n - 1)
            m.lastInkTop = covered.top();
    }
    g->setStyle(drawStyle_);
}

template <typename Draw>
void WordLayout::forEachRun(EGraphics* g, Draw draw) const
{
    const QString shown = !measured_                   ? gatherText()
                          : measured_->shown.isEmpty() ? measured_->text
                                                       : measured_->shown;
    if (!measured_ || measured_->glyphX.empty()) {
        draw(0, shown);
        return;
    }
    // Glyphs with no space between them are drawn as one run, keeping the
    // font's kerning.
    const std::vector<int>& x = measured_->glyphX;
    const QFontMetrics fm = g->fontMetrics();
    int first = 0;
    for (int k = 1; k <= shown.size(); ++k) {
        if (k < shown.size()
            && x[size_t(k)] == x[size_t(first)] + fm.horizontalAdvance(shown.mid(first, k - first)))
            continue;
        draw(x[size_t(first)], shown.mid(first, k - first));
        first = k;
    }
}

void WordLayout::draw(EGraphics* g)
{
    g->setStyle(drawStyle_);
    QPainter* painter = g->getPainter();
    if (measured_ && !measured_->softHyphen && keepsGlyphs(painter)) {
        const Measured& m = *measured_;
        if (!m.shaped || m.shapedFont != painter->font()) {
            m.glyphs.clear();
            forEachRun(g, [&](int x, const QString& run) {
                shapeInto(run, painter->font(), painter->device(), QPointF(x, 0), m.glyphs);
            });
            if (!m.placedMarks.empty()) {
                g->setStyle(EStyleDictionary::kMath);
                for (const Measured::PlacedMark& placed : m.placedMarks)
                    shapeInto(QString(placed.mark), painter->font(), painter->device(), placed.pen, m.glyphs);
                g->setStyle(drawStyle_);
            }
            joinRunsOfOneFont(m.glyphs);
            m.glyphs.shrink_to_fit();
            m.shapedFont = painter->font();
            m.shaped = true;
        }
        for (const QGlyphRun& run : m.glyphs)
            painter->drawGlyphRun(basepoint_, run);
        return;
    }
    forEachRun(g, [&](int x, const QString& run) {
        g->movePen(QPoint(basepoint_.x() + x, basepoint_.y()));
        g->drawText(run);
    });
    if (measured_ && !measured_->placedMarks.empty()) {
        g->setStyle(EStyleDictionary::kMath);
        for (const Measured::PlacedMark& placed : measured_->placedMarks) {
            g->movePen(basepoint_ + placed.pen);
            g->drawText(QString(placed.mark));
        }
        g->setStyle(drawStyle_);
    }
}

void WordLayout::drawBetween(EGraphics* g, int from, int to)
{
    const std::vector<int>& widths = getWidths();
    const int count = int(widths.size());
    const auto leftOf = [&](int k) { return basepoint_.x() + (k == 0 ? 0 : widths[size_t(k - 1)]); };
    int first = 0;
    while (first < count && leftOf(first) < from)
        ++first;
    int end = first;
    while (end < count && leftOf(end) < to)
        ++end;
    if (first == 0 && end == count) {
        draw(g);
        return;
    }
    if (first == end)
        return;
    // The runs as the whole word draws them, cut to the characters asked
    // for, each piece where its run puts it.
    g->setStyle(drawStyle_);
    int index = 0;
    forEachRun(g, [&](int x, const QString& run) {
        const int runFirst = index;
        index += run.size();
        const int a = std::max(runFirst, first);
        const int b = std::min(index, end);
        if (a >= b)
            return;
        const int before = g->fontMetrics().horizontalAdvance(run.left(a - runFirst));
        g->movePen(QPoint(basepoint_.x() + x + before, basepoint_.y()));
        g->drawText(run.mid(a - runFirst, b - a));
    });
    if (measured_ && !measured_->placedMarks.empty()) {
        const int left = leftOf(first);
        const int right = end < count ? leftOf(end) : std::numeric_limits<int>::max();
        g->setStyle(EStyleDictionary::kMath);
        for (const Measured::PlacedMark& placed : measured_->placedMarks) {
            const QPoint pen = basepoint_ + placed.pen;
            if (pen.x() >= left && pen.x() < right) {
                g->movePen(pen);
                g->drawText(QString(placed.mark));
            }
        }
        g->setStyle(drawStyle_);
    }
}

bool WordLayout::followsBigOperator(const ETextContainer* container, int position)
{
    for (int i = position - 1; container && i >= 0; --i) {
        const AtomClass c = classOfComponent(container->getComponent(i));
        if (c != kSpace)
            return c == kBigOperator;
    }
    return false;
}

int WordLayout::mathSpace(const EGraphics* g, int eighteenths)
{
    const double em = g->getPointSize() * g->getDpiY() / 72.0;
    return int(em * eighteenths / 18 + 0.5);
}

int WordLayout::getInkLeft() const
{
    return measured_ ? measured_->inkLeft : 0;
}

int WordLayout::getLastInkTop(EGraphics* g) const
{
    if (!measured_ || measured_->text.isEmpty())
        return coreAscent_;
    if (!measured_->lastInkTop) {
        g->setStyle(drawStyle_);
        const QString& shown = measured_->shown.isEmpty() ? measured_->text : measured_->shown;
        measured_->lastInkTop = EGraphics::tightInk(g->fontMetrics(), shown.right(1)).top();
    }
    return *measured_->lastInkTop;
}

int WordLayout::getInkRight() const
{
    return measured_ ? measured_->inkRight : coreWidth_;
}

const std::vector<int>& WordLayout::getWidths() const
{
    static const std::vector<int> none;
    return measured_ ? measured_->widths : none;
}

int WordLayout::measureText(int p) const
{
    const std::vector<int>& widths = getWidths();
    if (p <= start_ || widths.empty())
        return 0;
    const size_t k = size_t(p - start_ - 1);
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

// The boundary between characters nearest the point, as for the other
// units: a drag that ends over a character's right half takes the
// character, as a press there puts the caret after it. (A glyph's advance
// runs on past its ink, so the boundary at or left of the point left out a
// character the pointer had plainly passed.)
int WordLayout::shallowLocatePoint(const QPoint& point) const
{
    int c = start_ + prefixWithin(getWidths(), point.x() - basepoint_.x());
    if (c < getEnd()) {
        const int left = basepoint_.x() + measureText(c);
        const int right = basepoint_.x() + measureText(c + 1);
        if (right - point.x() < point.x() - left)
            ++c;
    }
    return c;
}

TTracker* WordLayout::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return caretTracker(view, point, shallowLocatePoint(point));
}

QRect WordLayout::positionToRect(int p) const
{
    const QRect box = getExtendedLocation();
    const int left = basepoint_.x() + measureText(p);
    return QRect(QPoint(left, box.top()), QPoint(left + 1, box.bottom()));
}
