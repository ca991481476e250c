// The painting and measuring context of one layout-and-paint pass: converts
// fixed points to pixels, keeps the current style and a stack of size levels
// that fix the painter's font, measures text and glyphs, and measures and
// draws stretchy delimiters from the STIX size fonts or from pieces.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <vector>

class QPainter;
class QPaintDevice;
class QPixmap;
class QWidget;
class TView;
class EParagraph;
class EStyleEntry;
class EPageScaler;
class EDocumentPrefs;
class QPagedPaintDevice;

// Result of measuring a string or a glyph. Ascents are negative.
struct EFontBox {
    int fontAscent = 0;  // line ascent: from the font, widened to the ink
    int fontDescent = 0; // line descent
    int top = 0;         // top of the ink, relative to the baseline
    int bottom = 0;      // bottom of the ink (inclusive)
    int width = 0;       // right coordinate of the ink
};

// A stretchy delimiter or big operator: filled in by measuring, read back by drawing.
struct EBigCharData {
    int ascent = 0;  // in: the ascent to cover; out: as measured
    int descent = 0; // in: the descent to cover; out: as measured
    int width = 0;
    int size = 0;   // 1-4: a size font; 5: assembled; big operators: levels up
    int offset = 0; // vertical shift of the glyph's baseline from the pen point
    QChar character;
};

enum colorStage { kGrayStage = 1, kRedStage = 2 };

class EGraphics {
public:
    // The context over a painter on a device whose resolution it takes.
    // printableWidth is in points; magnification is 1.0 when printing.
    EGraphics(QPaintDevice* device, QPainter* painter, int baseFontSize, double magnification,
              double printableWidth, bool printing = false, TView* view = nullptr);
    // The view's context: the device's resolution (the view's widget, an
    // image of its resolution, a picture of a selection) and the document's
    // base size, magnification and printable width.
    EGraphics(QPaintDevice* device, const EDocumentPrefs* prefs, QPainter* painter, TView* view);
    // The printer's context (a printer or a PDF file): its resolution,
    // magnification 1.0, half the pen.
    EGraphics(QPagedPaintDevice* printer, const EDocumentPrefs* prefs, QPainter* painter);
    ~EGraphics();
    EGraphics(const EGraphics&) = delete;
    EGraphics& operator=(const EGraphics&) = delete;

    // Scaling
    int scaleFixedPoints(int n, bool horizontal) const;
    int spacing() const { return scaleFixedPoints(2, false); }
    int getLabelInset() const { return scaleFixedPoints(40, true); }
    EPageScaler* cloneScaler() const;
    int getDpiX() const { return dpiX_; }
    int getDpiY() const { return dpiY_; }
    double getMagnification() const { return magnification_; }
    int getBaseFontSize() const { return baseFontSize_; }

    // Edges and paragraph link
    int getLeftEdge() const { return leftEdge_; }
    int getRightEdge() const { return rightEdge_; }
    void setLeftEdge(int x) { leftEdge_ = x; }
    void setRightEdge(int x) { rightEdge_ = x; }
    int getMaxWidth() const { return rightEdge_ - leftEdge_; }
    void indentLeftEdge(int n) { leftEdge_ += n; }
    void indentRightEdge(int n) { rightEdge_ -= n; }
    void indentEdges(int n)
    {
        indentLeftEdge(n);
        indentRightEdge(n);
    }
    void setPreviousParagraph(EParagraph* p) { previousParagraph_ = p; }
    EParagraph* getPreviousParagraph() const { return previousParagraph_; }
    bool inSlideMode() const { return false; }
    bool isPrinting() const { return printing_; }
    TView* getView() const { return view_; }
    QPainter* getPainter() const { return painter_; }
    QRegion& getUpdateRegion() { return updateRegion_; }
    // Set by the view's paint, which repaints every rectangle a layout on
    // this context adds to the update region: blocks laid out on it may then
    // report the rows that changed instead of their whole box.
    void setReportsChangedRows(bool on) { reportsChangedRows_ = on; }
    bool reportsChangedRows() const { return reportsChangedRows_; }

    // Styles, sizes and fonts
    // Levels deeper than the one that reaches this size are drawn at it.
    static constexpr int kSmallestPointSize = 5;
    static int pointSizeOfLevel(int baseFontSize, double magnification, int level);
    int getPointSize() const;
    int getSizeLevel() const { return sizeLevels_.back(); }
    void setStyle(short index);
    EStyleEntry* getCurrentStyle() const { return currentStyle_; }
    void pushDownSize(short level);
    void popDownSize();
    void upNSizes(int n);
    void newFont();
    int defaultHeight() const;
    int defaultWidth() const;
    int midlineHeight() const;
    QRect defaultBoxFrame() const;

    // Measuring, with the painter's current font
    int measureString(const QString& s) const;
    int measureString(const QString& s, int n) const;
    void tightFrameChar(QChar c, EFontBox& box) const;
    void tightFrame(const QString& s, EFontBox& box) const;
    // The ink of s as drawn in the font, relative to the basepoint. Text that
    // draws no ink (only zero-width spaces and joiners, word joiners, byte
    // order marks, soft hyphens) is an empty box on the baseline, as wide as
    // its advance: Qt answers it with a placeholder 100000 pixels below, and
    // so it does for combining marks alone, which are measured by their glyphs.
    static QRect tightInk(const QFontMetrics& fm, const QString& s);
    QRect textFrame(const QString& s) const;
    // Where the view's paint draws, for the units that draw only inside their
    // own rows to skip the rest; unset, everything is drawn. Kept in the
    // painter's device coordinates, answered in the current ones.
    void setDrawArea(const QRect& area);
    bool drawArea(QRect& area) const;
    // Metrics of the painter's current font on the device.
    QFontMetrics fontMetrics() const;
    void measureBigChar(EBigCharData& d);
    void measureBracketChar(EBigCharData& d);
    int leftGapForBracketChar(const EBigCharData& d);

    // Drawing
    void movePen(const QPoint& p) { penPoint_ = p; }
    void movePenBy(int dx, int dy) { penPoint_ += QPoint(dx, dy); }
    QPoint getPenPoint() const { return penPoint_; }
    void drawText(const QString& s);
    void drawLine(int dx, int dy);
    void drawLineTo(const QPoint& p);
    void normalPen();
    void setColor(const QColor& c);
    void revertColor();
    void drawRect(const QRect& r);
    void frameRectGray(const QRect& r);
    void frameRectBold(const QRect& r, const QColor& c);
    void fillRectYellow(const QRect& r);
    void fillRectGray(const QRect& r);
    void eraseRect(const QRect& r);
    void eraseRegion(const QRegion& g);
    void frameRegion(const QRegion& g, int stage);
    void drawBlackRegion(const QRegion& g);
    void drawGrayRegion(const QRegion& g);
    void highlightRegion(const QRegion& g, bool outline);
    void invertRectangle(const QRect& r);
    void drawDot(const QPoint& p);
    void drawOval(const QRect& r);
    void fillOval(const QRect& r, const QColor& c);
    void drawArc(const QPoint& centre, int radius, const QPoint& from, const QPoint& to);
    void drawPixmap(const QPoint& p, int width, const QPixmap& pixmap);
    void drawFilledPath(const QPoint* points, int n, const QColor& c);
    void drawBigChar(const EBigCharData& d);
    void drawBracketChar(const EBigCharData& d);
    void clipTo(const QRect& r);
    void clipTo(const QRegion& g);
    void resetClipping();
    void invalidateRect(const QRect& r);
    void invalidateRegion(const QRegion& g);

private:
    QRect measureTextFrame(const QString& s) const;
    void setBracketFont(int i);
    void restoreStyleFont();
    void drawAssembled(const EBigCharData& d);
    void drawStretched(const EBigCharData& d);
    void drawPieceAt(QChar c, int x, int inkTop, bool byBottom);
    void fillWithExtension(QChar e, int x, int fromY, int toY);
    void fillGlyphStretched(QChar c, int x, int top, int bottom);
    int penWidth() const;

    std::vector<short> sizeLevels_;
    int baseFontSize_;
    int dpiX_;
    int dpiY_;
    double magnification_;
    int leftEdge_ = 0;
    int rightEdge_ = 0;
    EParagraph* previousParagraph_ = nullptr;
    TView* view_;
    QWidget* surface_; // the widget painted on, asked to repaint; null off screen
    QPainter* painter_;
    QRegion updateRegion_;
    QPoint penPoint_;
    EStyleEntry* currentStyle_ = nullptr;
    int bracketPointSize_;
    QFont* sizeFonts_[4];
    bool printing_;
    bool reportsChangedRows_ = false;
    QRect drawArea_;
    QPen savedPen_;
};
