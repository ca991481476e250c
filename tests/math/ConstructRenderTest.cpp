// Lays out and draws a page of every construct, some nested three deep, into
// an image in the build tree for a person to look at, and checks the layout
// rules a reader sees: slots centred, baselines shared, levels shrinking.
#include "MathTestSupport.h"
#include "RecordingDevice.h"
#include "tests/support/TestPaths.h"

#include "app/TDocumentFile.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"

#include "document/MissingMarker.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/ECalculationPlaceholder.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MMatrix.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"

using namespace mathtest;

namespace {

// Builds a fresh page of seven lines on each call, because laying out, moving or deleting
// constructs uses them up. The lists belong to the caller: the drawing tests delete them at the
// end, and the document test empties each one into a paragraph before deleting it.
std::vector<ECompList*> pageLines()
{
    std::vector<ECompList*> lines;
    lines.push_back(
        L({mathChar("x"), new Exponent(L("2")), mathChar("+"), new Fraction(L("a+b"), L("c")), mathChar("="),
           new SquareRoot(L("x+1"), L("3")), mathChar("-"), new SquareRoot(L("y"), nullptr)}));
    // The bounds are given upper first, then lower: the integral runs from 0 to 1, the sum from
    // i=1 to n and the product from j=1 to k. Swapping two arguments still compiles and only shows
    // in the picture.
    lines.push_back(L({new Integral(L("x", new Exponent(L("2"))), L("x"), L("1"), L("0")), mathChar("+"),
                       new Summation(L("n"), L("i=1")), mathChar("i"), new Exponent(L("2")), mathChar("+"),
                       new Product(L("k"), L("j=1")), mathChar("j")}));
    lines.push_back(
        L({new Limit(L(QStringLiteral("x\u21920"))), mathChar("f"), new PrimeMarker(QChar(0x2032)),
           mathChar("+"), mathChar("a"), new Subscript(L("ij")), new MathMarker(L("m+1")),
           new Overbar(L("z")), new Overscript(L("v"), QChar(0x21C0)), new MissingMarker()}));
    // Three deep: a fraction whose numerator holds a root of a fraction with
    // an exponent, over an integral.
    auto* inner =
        new Fraction(L({mathChar("1"), mathChar("+"), mathChar("x"), new Exponent(L("n"))}), L("2"));
    // From the outside in, the numerator goes fraction, root, fraction, exponent, so size levels
    // and heights have to pass up through several layouts before the outer bar can be placed.
    lines.push_back(
        L({new Fraction(L({new SquareRoot(L({inner}), nullptr)}), L({new Integral(L("t"), L("t"))})),
           mathChar("="), new ECalculationPlaceholder(nullptr)}));
    // Appends the text to one cell, a math character at a time, so "b+1" becomes three elements.
    // The column comes before the row, as in getList, and anything already in the cell stays in
    // front.
    auto cell = [](MGrid* g, int c, int r, QString const& t) {
        for (QChar ch : t)
            g->getList(c, r)->appendElement(mathChar(QString(ch)));
    };
    auto* m = new MMatrix(2, 2);
    cell(m, 0, 0, "a");
    cell(m, 1, 0, "b+1");
    cell(m, 0, 1, "c");
    cell(m, 1, 1, "d");
    // This cell already holds "d", so the fraction follows it and the bottom row becomes taller
    // than a row of plain letters.
    m->getList(1, 1)->appendElement(new Fraction(L("1"), L("2")));
    auto* eqn = new EqnSet(2);
    cell(eqn, 0, 0, "x+y=1");
    cell(eqn, 0, 1, "x-y=3");
    // Column 0 takes the values and column 1 their conditions, so the rows read "x when x>0" and
    // "0 otherwise".
    auto* split = new SplitFunction(2);
    cell(split, 0, 0, "x");
    cell(split, 1, 0, "x>0");
    cell(split, 0, 1, "0");
    cell(split, 1, 1, "otherwise");
    lines.push_back(L({m, mathChar("+"), eqn, mathChar("+"), split}));
    auto* table = new Table(2, 2);
    cell(table, 0, 0, "x");
    cell(table, 1, 0, "y");
    cell(table, 0, 1, "1");
    cell(table, 1, 1, "2");
    // Only three cells are filled. Since column 2 and row 1 exist, at least (1,0), (2,0) and (0,1)
    // stay empty, which puts the drawing of empty cells on the page too.
    auto* two = new TwoDTable("a", "i", 1, 2, "j", 0, 3, "");
    cell(two, 0, 0, "1");
    cell(two, 1, 1, "22");
    cell(two, 2, 1, "x");
    lines.push_back(L({table, mathChar(" "), two}));
    // The constructor takes the first delta, and further ones go in by index. Index 1 puts the y
    // delta behind x, giving the orders 2 and n.
    auto* partial = new PartialDerivative(L("f"), new PartialDelta(L("x"), L("2")));
    partial->addDerivative(1, new PartialDelta(L("y"), L("n")));
    // The second total derivative has no function of its own (nullptr), so it stands as an
    // operator in front of the separate "h".
    lines.push_back(
        L({new TotalDerivative(L("g"), new TotalDelta(L("t"), L("2"))), mathChar("="), partial, mathChar("+"),
           new TotalDerivative(nullptr, new TotalDelta(L("x"), nullptr)), mathChar("h")}));
    return lines;
}

} // namespace

class ConstructRender : public MathFixture {};

// Stacks the lines down the page by their own measured heights. The checks here are coarse, since
// the saved picture is meant to be judged by eye.
TEST_F(ConstructRender, PageOfConstructsIsDrawnIntoTheBuildTree)
{
    Canvas canvas(900, 1000, 22);
    std::vector<ECompList*> lines = pageLines();
    int y = 40;
    for (ECompList* line : lines) {
        // The size level and the style have to be in place before computeLayout, because the
        // ascent, descent and width read further down are results of that layout.
        line->setDownSize(0);
        canvas.g->setStyle(3);
        line->computeLayout(canvas.g.get());
        // Ascents are negative, as y grows downwards, so subtracting one moves from the top of the
        // line to its baseline. With y at 40, an ascent of -20 and a descent of 8, the baseline
        // lands at 60 and the next line starts at 60 + 8 + 30 = 98.
        y -= line->getAscent();
        line->setBasepoint(QPoint(20, y));
        line->draw(canvas.g.get());
        // A line whose constructs collapsed to nothing would still draw without an error, so a
        // minimum width is required.
        EXPECT_GT(line->getWidth(), 100);
        y += line->getDescent() + 30;
    }
    // After the loop y is the bottom of the last line plus the gap. If it passed the image height,
    // the lower lines would be cut off in the saved picture.
    EXPECT_LT(y, canvas.image.height());
    // Painting has to end before the image is saved, so that the file is written from a finished
    // picture.
    canvas.painter.end();
    EXPECT_TRUE(canvas.image.save(tarvolinBuildPath("constructs.png")));
    for (ECompList* line : lines)
        delete line;
}

// The same page as a document of equation paragraphs, saved next to the
// picture so that it can be opened in the editor and looked at on screen; it
// must read back whole.
TEST_F(ConstructRender, PageOfConstructsIsSavedAsADocument)
{
    EDocument document;
    ETextFlow* flow = document.getFlow();
    // A new document's flow already has an element at index 0. It is taken out and deleted, as
    // removeElement hands it to the caller, so that the flow holds only the lines of the page.
    delete flow->removeElement(0);
    for (ECompList* line : pageLines()) {
        auto* paragraph = new EParagraph(EParFormat::kEquation);
        // Taking component 0 until the list is empty keeps the order and moves the constructs
        // rather than copying them. The list deleted afterwards is empty, so the constructs live
        // on in the paragraph.
        while (line->getCount() > 0)
            paragraph->appendComponent(line->takeComponent(0));
        flow->appendElement(paragraph);
        delete line;
    }
    const QString path = tarvolinBuildPath("constructs.tvdc");
    ESlideShow slides;
    EWebExportPrefs web;
    QString error;
    ASSERT_TRUE(TDocumentFile::save(path, &document, slides, web, &error)) << error.toStdString();
    // The error text is shared with the save above, and a failed load shows as a null document,
    // which is tested before the flow is reached through it.
    TDocumentFile::Loaded back = TDocumentFile::load(path, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    EXPECT_EQ(back.document->getFlow()->getCount(), flow->getCount());
}

// A glyph missing from its font is drawn from a fallback font or as a box; the
// page (empty table cells included) must draw only what its fonts hold.
TEST_F(ConstructRender, EveryGlyphOnThePageIsInItsFont)
{
    RecordingDevice device;
    std::vector<ECompList*> lines = pageLines();
    {
        // The inner block ends the life of the painter and the graphics object before the recorded
        // texts are read, and before the device they paint on goes away.
        QPainter painter(&device);
        EGraphics g(&device, &painter, 22, 1.0, 1500);
        int y = 40;
        for (ECompList* line : lines) {
            line->setDownSize(0);
            g.setStyle(3);
            line->computeLayout(&g);
            // Here y stays at the top of the line and the baseline is worked out in place, so the
            // step to the next line is the full height plus the gap.
            line->setBasepoint(QPoint(20, y - line->getAscent()));
            line->draw(&g);
            y += line->getHeight() + 30;
        }
    }
    // Without this floor the loop below would pass on an empty recording, having checked nothing.
    EXPECT_GT(device.engine.texts.size(), 50u);
    for (DrawnText const& t : device.engine.texts) {
        // The metrics are made for the recording device, so the font is resolved for the same
        // device that received the text.
        QFontMetrics fm(t.font, &device);
        // The check goes by UTF-16 unit, which suits the page because its symbols all fit in one
        // unit. A character outside that range would be tested as two surrogate halves and fail.
        for (QChar c : t.text)
            EXPECT_TRUE(fm.inFont(c))
                << "U+" << std::hex << c.unicode() << " not in " << t.font.family().toStdString();
    }
    for (ECompList* line : lines)
        delete line;
}

// Pins down the slot positions of both fraction formats in exact pixels where the rule is exact,
// and by comparison where it depends on font metrics.
TEST_F(ConstructRender, VerticalFractionCentresItsSlotsAndLinearOneKeepsTheBaseline)
{
    Canvas canvas;
    Fraction f(L("abcdef"), L("x"));
    canvas.place(&f, QPoint(100, 100));
    int s = canvas.g->spacing();
    ECompList* n = f.getNumerator();
    ECompList* d = f.getDenominator();
    // The numerator is the wider slot here, so it alone sets the width, with one spacing on either
    // side. With s = 3 and a numerator 60 wide, the core is 66 and the numerator starts at 103. A
    // denominator 10 wide then starts at 100 + (66 - 10) / 2 = 128.
    EXPECT_EQ(f.getCoreWidth(), n->getWidth() + 2 * s);
    EXPECT_EQ(n->getBasepoint().x(), 100 + s);
    EXPECT_EQ(d->getBasepoint().x(), 100 + (f.getCoreWidth() - d->getWidth()) / 2);
    // midlineHeight is an offset from the baseline at 100. The bottom of the numerator has to stay
    // above that line and, in the next check, the top of the denominator below it, so neither slot
    // touches the bar.
    EXPECT_LT(n->getBasepoint().y() + n->getDescent(), 100 + canvas.g->midlineHeight());
    EXPECT_GT(d->getBasepoint().y() + d->getAscent(), 100 + canvas.g->midlineHeight());

    Fraction linear(L("a"), L("b"));
    // The format is set before placing, because it decides which of the two layouts is computed.
    linear.setFormat(Fraction::kLinear);
    canvas.place(&linear, QPoint(100, 200));
    EXPECT_EQ(linear.getNumerator()->getBasepoint().y(), 200);
    EXPECT_EQ(linear.getDenominator()->getBasepoint().y(), 200);
    EXPECT_GT(linear.getDenominator()->getBasepoint().x(),
              linear.getNumerator()->getBasepoint().x() + linear.getNumerator()->getWidth());
}

TEST_F(ConstructRender, ScriptsAndBoundsShrinkByTheirLevels)
{
    Canvas canvas;
    Exponent e(L("2"));
    Integral i(L("f"), L("x"), L("b"), L("a"));
    Summation sum(L("n"), L("i=1"));
    SquareRoot root(L("x"), L("3"));
    Limit lim(L("x"));
    // The list type is written out because the pointers have different classes, from which a plain
    // braced list could not deduce a common one.
    for (EStructComp* c : std::initializer_list<EStructComp*>{&e, &i, &sum, &root, &lim})
        canvas.place(c, QPoint(50, 50));
    // Levels are counted from the construct's own level 0. Main slots such as the integrand and
    // radicand stay at 0, the limit's approach drops by 1, exponents, integral limits and root
    // indices by 2, and the sum's lower bound by 3.
    struct Case {
        ECompList* list;
        short level;
    } cases[] = {
        {e.getSlot(), 2},        {i.getIntegrand(), 0},    {i.getUpperLimit(), 2},
        {i.getLowerLimit(), 2},  {sum.getLowerBound(), 3}, {root.getIndex(), 2},
        {root.getRadicand(), 0}, {lim.getApproach(), 1},   {lim.getName(), 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.list->getDownSize(), c.level);
    // The exponent is raised above the baseline; the sum's bounds sit above and
    // below its symbol.
    EXPECT_LT(e.getSlot()->getBasepoint().y(), 50);
    // The core ascent is negative, so this asks for the upper bound's baseline to lie above half
    // the symbol's height. With an ascent of -30 it must be smaller than 50 - 15 = 35.
    EXPECT_LT(sum.getUpperBound()->getBasepoint().y(), 50 + sum.getCoreAscent() / 2);
    EXPECT_GT(sum.getLowerBound()->getBasepoint().y(), 50);
}

TEST_F(ConstructRender, EmptyOptionalSlotsTakeNoRoom)
{
    Canvas canvas;
    Integral withLimits(L("f"), L("x"), L("1"), L("0"));
    Integral without(L("f"), L("x"));
    canvas.place(&withLimits, QPoint(10, 100));
    canvas.place(&without, QPoint(10, 200));
    // An integral built without limits still has its limit lists, so callers get a list and not
    // null. The list is simply empty and measures 0.
    EXPECT_EQ(without.getUpperLimit()->getWidth(), 0);
    EXPECT_GT(withLimits.getCoreWidth(), without.getCoreWidth());
    SquareRoot square(L("x"), nullptr);
    // The index is three digits long so that it clearly widens the root. A single small digit
    // might fit into the space the root sign takes anyway.
    SquareRoot cube(L("x"), L("333"));
    canvas.place(&square, QPoint(10, 300));
    canvas.place(&cube, QPoint(10, 400));
    EXPECT_GT(cube.getCoreWidth(), square.getCoreWidth());
}
