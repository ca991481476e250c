// The painting context. Size levels scale the base size by 0.85 per step, in
// single precision as the stored documents were laid out. Delimiters take the
// first STIX size font whose glyph covers the span, and taller ones are built
// from top, middle, bottom and extension pieces, overlapping evenly.
#include "document/EGraphics.h"

#include "document/EDocumentPrefs.h"
#include "document/EPageScaler.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"

#include <QFontMetrics>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const char* const kSizeFontNames[4] = {"STIXSizeOneSym", "STIXSizeTwoSym", "STIXSizeThreeSym",
                                       "STIXSizeFourSym"};

// Pieces of an assembled delimiter: top, middle, bottom, extension. Square
// brackets, ceilings and floors have no middle piece of their own (middle =
// extension); a zero top means the character has no pieces.
struct Pieces {
    ushort top, middle, bottom, extension;
};

Pieces piecesOf(QChar c)
{
    switch (c.unicode()) {
    case '(': return {0x239B, 0x239C, 0x239D, 0x239C};
    case ')': return {0x239E, 0x239F, 0x23A0, 0x239F};
    case '{': return {0x23A7, 0x23A8, 0x23A9, 0x23AA};
    case '}': return {0x23AB, 0x23AC, 0x23AD, 0x23AA};
    case '|': return {'|', '|', '|', '|'};
    case '[': return {0x23A1, 0x23A2, 0x23A3, 0x23A2};
    case ']': return {0x23A4, 0x23A5, 0x23A6, 0x23A5};
    case 0x2308: return {0x23A1, 0x23A2, 0x23A2, 0x23A2}; // left ceiling
    case 0x2309: return {0x23A4, 0x23A5, 0x23A5, 0x23A5}; // right ceiling
    case 0x230A: return {0x23A2, 0x23A2, 0x23A3, 0x23A2}; // left floor
    case 0x230B: return {0x23A5, 0x23A5, 0x23A6, 0x23A5}; // right floor
    default: return {0, 0, 0, 0};
    }
}

QRect inkOf(const QFontMetrics& fm, QChar c)
{
    return fm.boundingRect(c);
}

} // namespace

EGraphics::EGraphics(QPaintDevice* device, QPainter* p, int base, double mag, double printableWidth,
                     bool isPrinting, TView* v)
    : baseFontSize_(base), dpiX_(device->logicalDpiX()), dpiY_(device->logicalDpiY()),
      magnification_(isPrinting ? 1.0 : mag), view_(v), surface_(dynamic_cast<QWidget*>(device)), painter_(p),
      printing_(isPrinting)
{
    if (printing_)
        surface_ = nullptr;
    sizeLevels_.push_back(0);
    bracketPointSize_ = getPointSize();
    rightEdge_ = int(std::floor(dpiX_ * (printableWidth * magnification_) / 72.0 + 0.5));
    QPen pen(Qt::black, printing_ ? penWidth() / 2 : penWidth(), Qt::SolidLine);
    painter_->setPen(pen);
    for (int i = 0; i < 4; ++i) {
        sizeFonts_[i] = new QFont(kSizeFontNames[i]);
        sizeFonts_[i]->setPointSize(bracketPointSize_);
    }
}

EGraphics::EGraphics(QPaintDevice* device, const EDocumentPrefs* prefs, QPainter* p, TView* v)
    : EGraphics(device, p, prefs->getBaseFontSize(), prefs->getMagnification(), prefs->getPrintableWidth(),
                false, v)
{}

EGraphics::EGraphics(QPagedPaintDevice* printer, const EDocumentPrefs* prefs, QPainter* p)
    : EGraphics(printer, p, prefs->getBaseFontSize(), 1.0, prefs->getPrintableWidth(), true, nullptr)
{}

EGraphics::~EGraphics()
{
    for (QFont* f : sizeFonts_)
        delete f;
}

int EGraphics::penWidth() const
{
    return int(std::floor(dpiX_ * (float(baseFontSize_ / 11.0) * magnification_) / 72.0 + 0.5));
}

int EGraphics::scaleFixedPoints(int n, bool horizontal) const
{
    const int dpi = horizontal ? dpiX_ : dpiY_;
    const float factor = float(baseFontSize_ / 11.0 * n);
    return int(std::floor(dpi * (factor * magnification_) / 72.0 + 0.5));
}

EPageScaler* EGraphics::cloneScaler() const
{
    return new EPageScaler(dpiX_, dpiY_, magnification_);
}

int EGraphics::pointSizeOfLevel(int base, double mag, int level)
{
    float s = float(base);
    for (int i = 0; i < level; ++i)
        s = float(double(s) * 0.85);
    for (int i = 0; i < -level; ++i)
        s = float(double(s) / 0.85);
    // Deep levels stop shrinking at the smallest legible size: below it a
    // glyph draws as a dot or nothing, and a size that rounds to 0 would make
    // the font fall back to its default size.
    const float smallest = std::min(float(base), float(kSmallestPointSize));
    if (level > 0 && s < smallest)
        s = smallest;
    return std::max(1, int(std::floor(s * mag + 0.5)));
}

int EGraphics::getPointSize() const
{
    return pointSizeOfLevel(baseFontSize_, magnification_, sizeLevels_.back());
}

void EGraphics::setStyle(short index)
{
    EStyleEntry* entry = gStyles ? gStyles->findEntry(index) : nullptr;
    if (!entry || entry == currentStyle_)
        return;
    currentStyle_ = entry;
    newFont();
}

void EGraphics::newFont()
{
    if (currentStyle_)
        painter_->setFont(*currentStyle_->getFont(getPointSize()));
}

void EGraphics::pushDownSize(short level)
{
    sizeLevels_.push_back(level);
    newFont();
}

void EGraphics::popDownSize()
{
    // Level 0 stays at the bottom: an unbalanced pop must not empty the stack.
    if (sizeLevels_.size() > 1)
        sizeLevels_.pop_back();
    newFont();
}

void EGraphics::upNSizes(int n)
{
    pushDownSize(short(sizeLevels_.back() - n));
}

int EGraphics::defaultHeight() const
{
    return -(getPointSize() * 7 / 10);
}
int EGraphics::defaultWidth() const
{
    return getPointSize() / 2;
}
int EGraphics::midlineHeight() const
{
    return -(getPointSize() / 3);
}

QRect EGraphics::defaultBoxFrame() const
{
    const int ps = getPointSize();
    return QRect(QPoint(0, -ps), QPoint(ps / 2, 0));
}

int EGraphics::measureString(const QString& s) const
{
    return painter_->fontMetrics().horizontalAdvance(s);
}

int EGraphics::measureString(const QString& s, int n) const
{
    return painter_->fontMetrics().horizontalAdvance(s, n);
}

QRect EGraphics::tightInk(const QFontMetrics& fm, const QString& s)
{
    const QRect ink = fm.tightBoundingRect(s);
    if (!ink.isEmpty())
        return ink;
    // Qt answers text of no advance with the placeholder whether it draws or
    // not, and combining marks standing alone do draw: each hangs over where
    // its base letter would stand, left of its pen point, as its own glyph's
    // box says. Format characters are dropped by shaping whatever glyph the
    // font has, so they add nothing.
    QRect marks;
    for (int i = 0; i < s.size(); ++i) {
        if (!s[i].isMark())
            continue;
        const QRect glyph = fm.boundingRect(s[i]);
        if (!glyph.isEmpty())
            marks |= glyph.translated(fm.horizontalAdvance(s, i), 0);
    }
    return marks.isEmpty() ? QRect(0, 0, fm.horizontalAdvance(s), 0) : marks;
}

void EGraphics::tightFrameChar(QChar c, EFontBox& box) const
{
    const QFontMetrics fm = painter_->fontMetrics();
    // A format character (a soft hyphen, say) may have a glyph in the font,
    // which the character's own metrics answer with, yet shaping drops it
    // when it is drawn: it is measured as drawn.
    const bool format = c.category() == QChar::Other_Format;
    const QRect ink = format ? tightInk(fm, QString(c)) : inkOf(fm, c);
    const int advance = format ? fm.horizontalAdvance(QString(c)) : fm.horizontalAdvance(c);
    box.fontAscent = -fm.ascent();
    box.fontDescent = fm.descent();
    box.top = ink.top();
    box.bottom = ink.bottom();
    box.width = ink.right() < 1 ? advance : ink.right();
}

void EGraphics::tightFrame(const QString& s, EFontBox& box) const
{
    const QFontMetrics fm = painter_->fontMetrics();
    const QRect ink = tightInk(fm, s);
    box.top = ink.top();
    box.bottom = ink.bottom();
    box.width = ink.right();
    box.fontAscent = std::min(2 - fm.ascent(), box.top);
    box.fontDescent = std::max(fm.descent() - 2, box.bottom);
}

QFontMetrics EGraphics::fontMetrics() const
{
    return painter_->fontMetrics();
}

namespace {

// The frames of short texts already measured: a label or a line's space is
// measured at every layout of its paragraph, and shaping it is the cost.
struct FrameKey {
    QString text;
    QFont font;
    int dpiX;
    int dpiY;
    bool operator==(const FrameKey& o) const
    {
        return dpiX == o.dpiX && dpiY == o.dpiY && text == o.text && font == o.font;
    }
};

uint qHash(const FrameKey& k, uint seed = 0)
{
    return ::qHash(k.text, seed) ^ ::qHash(k.font, seed) ^ uint(k.dpiX * 1031 + k.dpiY);
}

const int kMaxFramesKept = 4096;
const int kLongestTextKept = 32;

} // namespace

QRect EGraphics::textFrame(const QString& s) const
{
    // Layout runs on whichever thread uses the document.
    thread_local QHash<FrameKey, QRect> frames;
    const QPaintDevice* device = painter_->device();
    if (!device || s.size() > kLongestTextKept)
        return measureTextFrame(s);
    FrameKey key{s, painter_->font(), device->logicalDpiX(), device->logicalDpiY()};
    const auto it = frames.constFind(key);
    if (it != frames.constEnd())
        return *it;
    if (frames.size() >= kMaxFramesKept)
        frames.clear();
    const QRect frame = measureTextFrame(s);
    frames.insert(std::move(key), frame);
    return frame;
}

QRect EGraphics::measureTextFrame(const QString& s) const
{
    const QFontMetrics fm = painter_->fontMetrics();
    QRect r = fm.boundingRect(s);
    r.setTop(r.top() + 2);
    r.setBottom(r.bottom() - 2);
    // Text of no advance (zero-width characters, combining marks alone)
    // comes back with placeholder edges 100000 pixels to the right: it
    // starts at the basepoint, widened to whatever ink it draws.
    if (r.left() > r.right()) {
        const QRect ink = tightInk(fm, s);
        r.setCoords(std::min(0, ink.left()), std::min(r.top(), ink.top()), std::max(0, ink.right()),
                    std::max(r.bottom(), ink.bottom()));
    }
    if (r.right() < 1)
        r.setRight(fm.horizontalAdvance(s));
    return r;
}

void EGraphics::setBracketFont(int i)
{
    const int ps = getPointSize();
    if (ps != bracketPointSize_) {
        for (QFont* f : sizeFonts_)
            f->setPointSize(ps);
        bracketPointSize_ = ps;
    }
    // Font 5 (assembly from pieces) is the first size font.
    painter_->setFont(*sizeFonts_[i >= 1 && i <= 4 ? i - 1 : 0]);
}

void EGraphics::restoreStyleFont()
{
    newFont();
}

void EGraphics::measureBracketChar(EBigCharData& d)
{
    const int want = d.descent - d.ascent;
    EFontBox box;
    int size = 1;
    setBracketFont(1);
    tightFrameChar(d.character, box);
    while (box.bottom - box.top < want && size < 5) {
        ++size;
        setBracketFont(size);
        if (size < 5) {
            tightFrameChar(d.character, box);
        } else {
            const Pieces pc = piecesOf(d.character);
            if (pc.top) {
                tightFrameChar(QChar(pc.top), box);
            } else {
                // No pieces: the glyph of the largest size is stretched, so
                // its width is the one to reserve.
                setBracketFont(4);
                tightFrameChar(d.character, box);
            }
        }
    }
    d.size = size;
    if (size < 5) {
        const int excess = (box.bottom - box.top - want) / 2;
        d.ascent -= excess;
        d.descent += excess;
        d.offset = d.ascent - box.top;
    } else {
        d.offset = 0;
    }
    d.width = box.width;
    restoreStyleFont();
}

int EGraphics::leftGapForBracketChar(const EBigCharData& d)
{
    setBracketFont(d.size);
    const int gap = inkOf(painter_->fontMetrics(), d.character).left();
    restoreStyleFont();
    return gap;
}

void EGraphics::drawBracketChar(const EBigCharData& d)
{
    if (d.size >= 1 && d.size <= 4) {
        setBracketFont(d.size);
        penPoint_.ry() += d.offset;
        painter_->drawText(penPoint_, QString(d.character));
    } else if (piecesOf(d.character).top) {
        drawAssembled(d);
    } else {
        drawStretched(d);
    }
    restoreStyleFont();
}

// Draws piece c with its ink top (or, byBottom, its ink bottom) at row y.
void EGraphics::drawPieceAt(QChar c, int x, int y, bool byBottom)
{
    const QRect ink = inkOf(painter_->fontMetrics(), c);
    const int baseline = byBottom ? y - ink.bottom() : y - ink.top();
    painter_->drawText(QPoint(x, baseline), QString(c));
}

void EGraphics::drawAssembled(const EBigCharData& d)
{
    setBracketFont(5);
    const Pieces pc = piecesOf(d.character);
    const QFontMetrics fm = painter_->fontMetrics();
    const QRect t = inkOf(fm, QChar(pc.top));
    const QRect b = inkOf(fm, QChar(pc.bottom));
    const int x = penPoint_.x();
    const int yTop = penPoint_.y() + d.ascent;
    const int yBottom = penPoint_.y() + d.descent;
    drawPieceAt(QChar(pc.top), x, yTop, false);
    const int yTopEnd = yTop + (t.bottom() - t.top());
    drawPieceAt(QChar(pc.bottom), x, yBottom, true);
    const int yBottomStart = yBottom + (b.top() - b.bottom());

    if (pc.middle == pc.extension) {
        fillWithExtension(QChar(pc.extension), x, yTopEnd, yBottomStart);
        return;
    }
    const QRect m = inkOf(fm, QChar(pc.middle));
    const int mid = (yBottomStart + yTopEnd) / 2;
    const int xTop = mid - (m.bottom() - m.top()) / 2;
    drawPieceAt(QChar(pc.middle), x, xTop, false);
    fillWithExtension(QChar(pc.extension), x, yTopEnd, xTop);
    fillWithExtension(QChar(pc.extension), x, xTop + (m.bottom() - m.top()), yBottomStart);
}

// Fills the rows between two pieces with the extension glyph stretched to
// the gap, reaching one pixel into each piece. Copies stacked end to end
// would double the anti-aliased ink where they overlap and show seams.
void EGraphics::fillWithExtension(QChar e, int x, int fromY, int toY)
{
    if (toY - fromY + 2 > 0)
        fillGlyphStretched(e, x, fromY - 1, toY + 1);
}

// The glyph's outline scaled vertically so that its ink runs exactly from
// top to bottom. Outlines, not integer ink boxes, fix the scale: a rounding
// error of a fraction of a pixel would grow with the stretch into a gap.
void EGraphics::fillGlyphStretched(QChar c, int x, int top, int bottom)
{
    QPainterPath path;
    path.addText(0, 0, painter_->font(), QString(c));
    const QRectF ink = path.boundingRect();
    if (ink.height() <= 0 || bottom <= top)
        return;
    QTransform t;
    t.translate(x, top);
    t.scale(1.0, double(bottom - top) / ink.height());
    t.translate(0, -ink.top());
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->fillPath(t.map(path), painter_->pen().color());
    painter_->restore();
}

// A delimiter without pieces, taller than its largest glyph: the largest
// glyph stretched to the span, so that it never vanishes.
void EGraphics::drawStretched(const EBigCharData& d)
{
    setBracketFont(4);
    fillGlyphStretched(d.character, penPoint_.x(), penPoint_.y() + d.ascent, penPoint_.y() + d.descent);
}

void EGraphics::measureBigChar(EBigCharData& d)
{
    setStyle(3);
    upNSizes(2);
    EFontBox box;
    tightFrameChar(d.character, box);
    d.size = 2;
    d.ascent = box.top;
    d.descent = box.bottom;
    d.width = box.width;
    d.offset = 0;
    popDownSize();
}

void EGraphics::drawBigChar(const EBigCharData& d)
{
    setStyle(3);
    upNSizes(d.size);
    penPoint_.ry() += d.offset;
    painter_->drawText(penPoint_, QString(d.character));
    popDownSize();
}

void EGraphics::drawText(const QString& s)
{
    painter_->drawText(penPoint_, s);
}

void EGraphics::drawLine(int dx, int dy)
{
    drawLineTo(penPoint_ + QPoint(dx, dy));
}

void EGraphics::drawLineTo(const QPoint& p)
{
    painter_->drawLine(penPoint_, p);
    penPoint_ = p;
}

void EGraphics::normalPen()
{
    painter_->setPen(QPen(Qt::black, 1));
}

void EGraphics::setColor(const QColor& c)
{
    savedPen_ = painter_->pen();
    QPen pen = savedPen_;
    pen.setColor(c);
    painter_->setPen(pen);
}

void EGraphics::revertColor()
{
    painter_->setPen(savedPen_);
}

void EGraphics::drawRect(const QRect& r)
{
    painter_->save();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(r);
    painter_->restore();
}

void EGraphics::frameRectGray(const QRect& r)
{
    painter_->setPen(QPen(Qt::gray, 1));
    drawRect(r);
    painter_->setPen(QPen(Qt::black, 1));
}

void EGraphics::frameRectBold(const QRect& r, const QColor& c)
{
    if (printing_) {
        drawRect(r);
        return;
    }
    painter_->setPen(QPen(c, 2));
    drawRect(r);
    painter_->setPen(QPen(Qt::black, 1));
}

void EGraphics::fillRectYellow(const QRect& r)
{
    painter_->fillRect(r, Qt::yellow);
}
void EGraphics::fillRectGray(const QRect& r)
{
    painter_->fillRect(r, Qt::gray);
}

void EGraphics::eraseRect(const QRect& r)
{
    painter_->fillRect(r, painter_->background().style() == Qt::NoBrush ? QBrush(Qt::white)
                                                                        : painter_->background());
}

void EGraphics::eraseRegion(const QRegion& g)
{
    QPainterPath path;
    path.addRegion(g);
    painter_->fillPath(path, Qt::white);
}

void EGraphics::frameRegion(const QRegion& g, int stage)
{
    QPainterPath path;
    path.addRegion(g);
    if (stage == kGrayStage)
        painter_->setPen(QPen(Qt::gray, 1));
    else if (stage == kRedStage)
        painter_->setPen(QPen(Qt::red, 1));
    painter_->save();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path.simplified());
    painter_->restore();
    painter_->setPen(QPen(Qt::black, 1));
}

void EGraphics::drawBlackRegion(const QRegion& g)
{
    QPainterPath path;
    path.addRegion(g);
    painter_->fillPath(path, Qt::black);
}

void EGraphics::drawGrayRegion(const QRegion& g)
{
    QPainterPath path;
    path.addRegion(g);
    painter_->fillPath(path, Qt::gray);
}

void EGraphics::highlightRegion(const QRegion& g, bool outline)
{
    QPainterPath path;
    path.addRegion(g);
    if (outline) {
        painter_->save();
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPath(path.simplified());
        painter_->restore();
        return;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_Exclusion);
    painter_->fillPath(path, Qt::white);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void EGraphics::invertRectangle(const QRect& r)
{
    painter_->setCompositionMode(QPainter::CompositionMode_Exclusion);
    painter_->fillRect(r, Qt::white);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void EGraphics::drawDot(const QPoint& p)
{
    const int rd = penWidth();
    painter_->drawEllipse(QRect(QPoint(p.x() - rd, p.y() - rd), QPoint(p.x() + rd - 1, p.y() + rd - 1)));
}

void EGraphics::drawOval(const QRect& r)
{
    painter_->save();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(r);
    painter_->restore();
}

void EGraphics::fillOval(const QRect& r, const QColor& c)
{
    painter_->save();
    painter_->setBrush(QBrush(c, Qt::SolidPattern));
    painter_->drawEllipse(r);
    painter_->restore();
}

void EGraphics::drawArc(const QPoint& c, int r, const QPoint& p, const QPoint& q)
{
    const double pi = 3.14159265;
    auto angle = [&](const QPoint& P) -> double {
        const double cosine = std::max(-1.0, std::min(1.0, double(P.x() - c.x()) / r));
        if (P.y() < c.y())
            return std::acos(cosine) * 180 * 16 / pi;
        if (P.y() == c.y())
            return P.x() < c.x() ? 2880 : 0;
        return 5760 - std::acos(cosine) * 180 * 16 / pi;
    };
    if (r <= 0)
        return;
    const double a = angle(p);
    const double b = angle(q);
    const double start = b > a ? a : a - 5760;
    int span = int(b > a ? b - a : b - a + 5760);
    if (span > 2880)
        span -= 5760;
    painter_->drawArc(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), int(start), span);
}

void EGraphics::drawPixmap(const QPoint& p, int width, const QPixmap& pixmap)
{
    if (printing_ && width != pixmap.width() && !pixmap.isNull()) {
        // At printer resolution the shown width is many times the picture's:
        // scaling the pixels up first would hand the printer (a PDF file) an
        // image of tens of megapixels per picture. The painter scales the
        // picture as it stands instead, and the printer keeps it at its size.
        const int height = int(std::lround(double(pixmap.height()) * width / pixmap.width()));
        painter_->save();
        painter_->setRenderHint(QPainter::SmoothPixmapTransform);
        painter_->drawPixmap(QRect(p, QSize(width, height)), pixmap);
        painter_->restore();
        return;
    }
    if (width != pixmap.width())
        painter_->drawPixmap(p, pixmap.scaledToWidth(width, Qt::SmoothTransformation));
    else
        painter_->drawPixmap(p, pixmap);
}

void EGraphics::drawFilledPath(const QPoint* points, int n, const QColor& c)
{
    if (n < 1)
        return;
    QPainterPath path(points[0]);
    for (int i = 1; i < n; ++i)
        path.lineTo(points[i]);
    painter_->fillPath(path, QBrush(c, Qt::SolidPattern));
    painter_->drawPath(path);
}

void EGraphics::clipTo(const QRect& r)
{
    painter_->setClipRect(r);
}
void EGraphics::clipTo(const QRegion& g)
{
    painter_->setClipRegion(g);
}
void EGraphics::resetClipping()
{
    painter_->setClipping(false);
}

void EGraphics::setDrawArea(const QRect& area)
{
    drawArea_ = painter_->worldTransform().mapRect(area);
}

bool EGraphics::drawArea(QRect& area) const
{
    const QTransform& t = painter_->worldTransform();
    if (drawArea_.isNull() || !t.isInvertible())
        return false;
    area = t.inverted().mapRect(drawArea_);
    return true;
}

void EGraphics::invalidateRect(const QRect& r)
{
    if (!printing_ && surface_)
        surface_->update(r);
}

void EGraphics::invalidateRegion(const QRegion& g)
{
    if (!printing_ && surface_)
        surface_->update(g);
}
