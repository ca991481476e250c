// The painting context: fixed-point scaling, size levels, the default boxes,
// and stretchy delimiters that cover every span and always leave ink.
#include "InlineTestSupport.h"

#include "document/EPageScaler.h"

using namespace inline_test;

TEST(EGraphics, ScalesFixedPointsByResolution)
{
    struct Case {
        int dpi;
        int spacing;
        int labelInset;
    };
    for (const Case& c : {Case{72, 2, 44}, Case{96, 3, 58}}) {
        Canvas canvas(c.dpi);
        EXPECT_EQ(canvas.g->spacing(), c.spacing) << c.dpi;
        EXPECT_EQ(canvas.g->getLabelInset(), c.labelInset) << c.dpi;
    }
}

TEST(EGraphics, PointSizeOfEverySizeLevel)
{
    const int expected[] = {20, 17, 14, 12, 10, 9, 7, 6, 5, 5};
    for (int level = -3; level <= 6; ++level)
        EXPECT_EQ(EGraphics::pointSizeOfLevel(12, 1.0, level), expected[level + 3]) << level;
    EXPECT_EQ(EGraphics::pointSizeOfLevel(12, 2.0, 0), 24);
}

// Past the smallest legible size the levels stop shrinking, so no depth of
// nesting rounds a font to nothing (or to the font's default size).
TEST(EGraphics, DeepLevelsStayAtTheSmallestSize)
{
    struct Case {
        int base;
        double magnification;
        int smallest;
    };
    for (const Case& c :
         {Case{12, 1.0, 5}, Case{12, 2.0, 10}, Case{10, 1.0, 5}, Case{4, 1.0, 4}, Case{12, 0.1, 1}}) {
        int previous = EGraphics::pointSizeOfLevel(c.base, c.magnification, 0);
        for (int level = 1; level <= 60; ++level) {
            const int size = EGraphics::pointSizeOfLevel(c.base, c.magnification, level);
            EXPECT_LE(size, previous) << c.base << " " << level;
            EXPECT_GE(size, c.smallest) << c.base << " " << level;
            previous = size;
        }
        EXPECT_EQ(previous, c.smallest) << c.base;
    }
}

TEST(EGraphics, DefaultBoxesAtPointSizeTwelve)
{
    Canvas canvas;
    EXPECT_EQ(canvas.g->defaultHeight(), -8);
    EXPECT_EQ(canvas.g->midlineHeight(), -4);
    EXPECT_EQ(canvas.g->defaultBoxFrame(), QRect(QPoint(0, -12), QPoint(6, 0)));
}

TEST(EGraphics, PushAndPopRestoreTheFont)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    const QFont before = canvas.painter->font();
    canvas.g->pushDownSize(2);
    EXPECT_LT(canvas.painter->font().pointSize(), before.pointSize());
    canvas.g->popDownSize();
    EXPECT_EQ(canvas.painter->font(), before);
    // An unbalanced pop keeps the base level.
    canvas.g->popDownSize();
    EXPECT_EQ(canvas.g->getPointSize(), 12);
}

TEST(EGraphics, PageScalerRoundTrip)
{
    EPageScaler s(96, 72, 1.5);
    EXPECT_EQ(s.pageToLogical(72, true), 144);
    EXPECT_EQ(s.pageToLogical(72, false), 108);
    EXPECT_DOUBLE_EQ(s.logicalToPage(144, true), 72.0);
}

TEST(EGraphics, SmallSpanKeepsSizeOneCentred)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    EBigCharData d;
    d.character = '(';
    d.ascent = -4;
    d.descent = 2;
    canvas.g->measureBracketChar(d);
    EXPECT_EQ(d.size, 1);
    EXPECT_LE(d.ascent, -4);
    EXPECT_GE(d.descent, 2);
    // Centred: what was added above and below differs by at most a pixel.
    EXPECT_LE(std::abs((-4 - d.ascent) - (d.descent - 2)), 1);
    EXPECT_GT(d.width, 0);
}

TEST(EGraphics, SizesGrowWithTheSpanAndAssemblyKeepsItExactly)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    int lastSize = 0;
    for (int half = 4; half <= 200; half += 6) {
        EBigCharData d;
        d.character = '(';
        d.ascent = -half;
        d.descent = half;
        canvas.g->measureBracketChar(d);
        EXPECT_GE(d.size, lastSize) << half;
        lastSize = d.size;
        EXPECT_LE(d.ascent, -half);
        EXPECT_GE(d.descent, half);
        if (d.size == 5) {
            EXPECT_EQ(d.ascent, -half);
            EXPECT_EQ(d.descent, half);
        }
    }
    EXPECT_EQ(lastSize, 5);
}

// Every delimiter kind leaves ink near the top and near the bottom of the
// span it covers, at every height, whether drawn from a size font, from
// pieces or stretched.
TEST(EGraphics, EveryDelimiterDrawsVisiblyAtEveryHeight)
{
    const QChar kinds[] = {'(', ')', '[', ']', '{', '}', '|', QChar(0x27E8), QChar(0x2309)};
    const int halves[] = {5, 12, 20, 30, 45, 70, 120, 200};
    for (QChar kind : kinds) {
        for (int half : halves) {
            Canvas canvas(96, 200, 600);
            canvas.g->setStyle(EStyleDictionary::kMath);
            EBigCharData d;
            d.character = kind;
            d.ascent = -half;
            d.descent = half;
            canvas.g->measureBracketChar(d);
            const QPoint base(50, 300);
            canvas.g->movePen(base);
            canvas.g->drawBracketChar(d);
            const int top = base.y() + d.ascent;
            const int bottom = base.y() + d.descent;
            const int quarter = std::max(2, (bottom - top) / 4);
            const QRect upper(base.x() - 5, top - 2, d.width + 10, quarter + 2);
            const QRect lower(base.x() - 5, bottom - quarter, d.width + 10, quarter + 3);
            EXPECT_TRUE(canvas.hasInk(upper))
                << QString(kind).toStdString() << " size " << d.size << " half " << half;
            EXPECT_TRUE(canvas.hasInk(lower))
                << QString(kind).toStdString() << " size " << d.size << " half " << half;
            // Nothing is drawn far outside the span.
            EXPECT_FALSE(canvas.hasInk(QRect(0, 0, 200, top - 6)));
            EXPECT_FALSE(canvas.hasInk(QRect(0, bottom + 6, 200, 600)));
        }
    }
}

TEST(EGraphics, BigOperatorIsTwoLevelsLarger)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    EBigCharData big;
    big.character = QChar(0x2211);
    canvas.g->measureBigChar(big);
    EFontBox normal;
    canvas.g->tightFrameChar(QChar(0x2211), normal);
    EXPECT_EQ(big.size, 2);
    EXPECT_GT(big.descent - big.ascent, normal.bottom - normal.top);
    EXPECT_EQ(canvas.g->getPointSize(), 12);
}

// Zero-width and invisible characters draw no ink, alone or repeated, in any
// style: their ink box is empty, on the baseline (top 0, bottom -1, as Qt
// answers for no text), its right edge at their advance, and the frame of a
// line of them is the font's, as for any word. Qt's own answer for them is a
// placeholder 100000 pixels below the baseline, which made lines that tall.
TEST(EGraphics, TextWithoutInkIsAnEmptyBoxOnTheBaseline)
{
    Canvas canvas;
    for (const short style : {EStyleDictionary::kText, EStyleDictionary::kItalic, EStyleDictionary::kMath,
                              EStyleDictionary::kCode}) {
        canvas.g->setStyle(style);
        EFontBox letter;
        canvas.g->tightFrame(QStringLiteral("x"), letter);
        const int lineHeight = canvas.g->fontMetrics().height();
        for (const ushort u : {0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF, 0x00AD}) {
            const QChar c(u);
            const std::string name = QString::asprintf("U+%04X style %d", u, style).toStdString();
            for (const QString& s : {QString(c), QString(3, c)}) {
                const int advance = canvas.g->measureString(s);
                canvas.g->movePen(QPoint(100, 100));
                canvas.g->drawText(s);
                ASSERT_FALSE(canvas.hasInk(canvas.image.rect())) << name;

                EFontBox word;
                canvas.g->tightFrame(s, word);
                EXPECT_EQ(word.top, 0) << name;
                EXPECT_EQ(word.bottom, -1) << name;
                EXPECT_EQ(word.width, advance - 1) << name;
                EXPECT_EQ(word.fontAscent, letter.fontAscent) << name;
                EXPECT_EQ(word.fontDescent, letter.fontDescent) << name;
                EXPECT_EQ(EGraphics::tightInk(canvas.g->fontMetrics(), s), QRect(0, 0, advance, 0)) << name;

                const QRect frame = canvas.g->textFrame(s);
                EXPECT_EQ(frame.left(), 0) << name;
                EXPECT_EQ(frame.right(), advance) << name;
                EXPECT_GE(frame.top(), -lineHeight) << name;
                EXPECT_LE(frame.bottom(), lineHeight) << name;
            }
            // A glyph alone, as the math constructs measure their signs and
            // accents: measured as drawn, though the font may hold a visible
            // glyph for the character (a soft hyphen's is a hyphen).
            EFontBox glyph;
            canvas.g->tightFrameChar(c, glyph);
            EXPECT_EQ(glyph.top, 0) << name;
            EXPECT_EQ(glyph.bottom, -1) << name;
            EXPECT_EQ(glyph.width, canvas.g->measureString(QString(c))) << name;
        }
    }
}

// A combining mark standing alone as a word (an accent, an arrow or a low
// line pasted without its letter) draws its glyph over where the letter would
// stand, left of the pen point. Qt answers it with the same placeholder as
// text that draws nothing; measured, it is the ink it draws, and the line it
// asks for holds that ink.
TEST(EGraphics, ALoneCombiningMarkIsMeasuredAsTheInkItDraws)
{
    for (const short style : {EStyleDictionary::kText, EStyleDictionary::kItalic, EStyleDictionary::kMath,
                              EStyleDictionary::kCode}) {
        for (const ushort u : {0x0301, 0x20D7, 0x0332}) {
            const QChar c(u);
            const QString s(1, c);
            const std::string name = QString::asprintf("U+%04X style %d", u, style).toStdString();
            Canvas canvas(96, 200, 200);
            canvas.g->setStyle(style);
            const QPoint pen(100, 100);
            canvas.g->movePen(pen);
            canvas.g->drawText(s);
            const QRect drawn = canvas.inkBounds().translated(-pen);
            ASSERT_FALSE(drawn.isEmpty()) << name;

            const QRect ink = EGraphics::tightInk(canvas.g->fontMetrics(), s);
            EXPECT_TRUE(ink.contains(drawn)) << name;
            EFontBox word;
            canvas.g->tightFrame(s, word);
            EXPECT_LE(word.top, drawn.top()) << name;
            EXPECT_GE(word.bottom, drawn.bottom()) << name;
            EXPECT_LE(word.fontAscent, drawn.top()) << name;
            EXPECT_GE(word.fontDescent, drawn.bottom()) << name;
            EFontBox glyph;
            canvas.g->tightFrameChar(c, glyph);
            EXPECT_LE(glyph.top, drawn.top()) << name;
            EXPECT_GE(glyph.bottom, drawn.bottom()) << name;
            // A label of it starts where its ink does.
            const QRect frame = canvas.g->textFrame(s);
            EXPECT_LE(frame.left(), drawn.left()) << name;
            EXPECT_GE(frame.right(), drawn.right()) << name;
        }
    }
}
