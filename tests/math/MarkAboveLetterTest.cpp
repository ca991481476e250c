// A combining mark pasted after a letter of a formula (k and U+0301, v and
// U+20D7) is drawn over that letter, clear of its ink, on the screen as in
// print: the pixels painted above the letter's own top hold the mark.
#include "MathTestSupport.h"

#include "document/WordLayout.h"

#include <QPainter>

using namespace mathtest;

namespace {

class MarkAboveLetter : public MathFixture {
protected:
    void TearDown() override
    {
        WordLayout::setReuseShapedGlyphs(true);
        WordLayout::clearMeasureCache();
    }
};

// A formula painted on white, its basepoint at (40, 150).
struct Painted {
    QImage image;
    int ascent = 0;
};

// keptGlyphs: drawn from the glyphs shaped at the first paint, as the screen
// draws; otherwise shaped as it is drawn, as printing does.
Painted paintFormula(const QString& formula, int pointSize, bool keptGlyphs)
{
    WordLayout::setReuseShapedGlyphs(keptGlyphs);
    WordLayout::clearMeasureCache();
    Painted painted{QImage(400, 220, QImage::Format_ARGB32), 0};
    painted.image.fill(Qt::white);
    QPainter painter(&painted.image);
    {
        EGraphics g(&painted.image, &painter, pointSize, 1.0, 400 * 72.0 / painted.image.logicalDpiX());
        ECompList line(formula);
        line.setDownSize(0);
        g.setStyle(3);
        line.computeLayout(&g);
        line.setBasepoint(QPoint(40, 150));
        line.draw(&g);
        painted.ascent = line.getAscent();
    }
    painter.end();
    return painted;
}

bool inked(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// The box of the ink in the columns from left on; empty when there is none.
QRect inkBox(const QImage& image, int left = 0)
{
    const int right = image.width() - 1;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x <= std::min(right, image.width() - 1); ++x)
            if (inked(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The number of rows above row top that hold ink within the columns.
int inkedRowsAbove(const QImage& image, int top, int left, int right)
{
    int rows = 0;
    for (int y = 0; y < top; ++y)
        for (int x = left; x <= right; ++x)
            if (inked(image, x, y)) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST_F(MarkAboveLetter, AMarkAfterALetterIsDrawnAboveItOnTheScreenAsInPrint)
{
    struct Case {
        const char* name;
        QString before; // what stands before the letter
        QChar letter;
        QChar mark;
        QString after;
    };
    const Case cases[] = {
        {"an acute over an italic k", "", 'k', QChar(0x0301), "+1"},
        {"an acute over a k alone", "", 'k', QChar(0x0301), ""},
        {"a hat over an h", "", 'h', QChar(0x0302), "=1"},
        {"an acute over a capital", "", 'A', QChar(0x0301), ""},
        {"an arrow over a v after a digit", "2", 'v', QChar(0x20D7), ""},
        {"a tilde over an n after an operator", "x+", 'n', QChar(0x0303), ""},
        {"an arrow over a small letter", "", 'a', QChar(0x20D7), "b"},
    };
    for (int pointSize : {12, 24}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(pointSize) + " points");
            const QString formula = c.before + c.letter + c.mark + c.after;
            const Painted marked = paintFormula(formula, pointSize, true);
            const Painted plain = paintFormula(c.before + c.letter + c.after, pointSize, true);
            // The letter's columns: what its prefix adds to the ink of what
            // stands before it; the mark as tall as it paints alone.
            const int start =
                c.before.isEmpty() ? 0 : inkBox(paintFormula(c.before, pointSize, true).image).right() + 1;
            const QRect letter = inkBox(paintFormula(c.before + c.letter, pointSize, true).image, start);
            const QRect alone = inkBox(paintFormula(QString(c.mark), pointSize, true).image);
            ASSERT_FALSE(letter.isEmpty());
            ASSERT_FALSE(alone.isEmpty());
            const int left = letter.left();
            const int right = letter.right();
            EXPECT_EQ(inkedRowsAbove(plain.image, letter.top(), left, right), 0) << "no mark, no ink above";
            EXPECT_GE(inkedRowsAbove(marked.image, letter.top(), left, right), alone.height())
                << "the whole mark stands above its letter";
            // Its line holds it.
            EXPECT_LE(150 + marked.ascent, inkBox(marked.image).top());
            // The print's way of drawing shapes the text anew: the same pixels.
            EXPECT_EQ(paintFormula(formula, pointSize, false).image, marked.image);
        }
    }
}
