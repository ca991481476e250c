// Where scripts and radicals sit against what stands before them on a line:
// an exponent or a prime is raised from the last glyph it follows, not from
// the tallest letter of the word, and a radical keeps clear of the ink before
// it, be that a leaning italic letter or a big operator with its limits.
#include "MathTestSupport.h"

#include "document/ETextLayout.h"
#include "document/WordLayout.h"
#include "math/BoundedSymbol.h"
#include "math/Exponent.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"

using namespace mathtest;

namespace {

// Lays a line out at level 0 with its baseline at y = 100, x = 20.
void placeLine(Canvas& canvas, ECompList* line)
{
    line->setDownSize(0);
    canvas.g->setStyle(3);
    line->computeLayout(canvas.g.get());
    line->setBasepoint(QPoint(20, 100));
    line->draw(canvas.g.get());
}

// The ink columns of the image inside the rectangle, as a left-to-right span.
struct Span {
    int left = INT_MAX;
    int right = INT_MIN;
};

Span inkColumns(const QImage& image, const QRect& r)
{
    Span span;
    const QRect inside = r.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
    return span;
}

} // namespace

class ScriptPlacement : public MathFixture {};

// The raise of a script after a word depends on the word's last glyph only:
// "dx" raises it as "x" does, "xd" as "d" does.
TEST_F(ScriptPlacement, ExponentsAndPrimesRiseFromTheLastGlyph)
{
    struct Case {
        const char* word;
        const char* sameAs;
    };
    const Case cases[] = {{"dx", "x"}, {"bx", "x"}, {"xd", "d"}, {"xb", "b"}, {"fa", "a"}};
    auto exponentRaise = [](QString const& word) {
        Canvas canvas;
        std::unique_ptr<ECompList> line(L(word, new Exponent(L("2"))));
        placeLine(canvas, line.get());
        auto* e = static_cast<Exponent*>(line->getComponent(word.size()));
        return e->getSlot()->getBasepoint().y() - 100;
    };
    auto primeTop = [](QString const& word) {
        Canvas canvas;
        std::unique_ptr<ECompList> line(L(word, new PrimeMarker(QChar(0x2032))));
        placeLine(canvas, line.get());
        return static_cast<PrimeMarker*>(line->getComponent(word.size()))->getCoreLocation().top();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(exponentRaise(c.word), exponentRaise(c.sameAs));
        EXPECT_EQ(primeTop(c.word), primeTop(c.sameAs));
    }
    // And a tall last glyph still lifts the exponent above a short one.
    EXPECT_LT(exponentRaise("xd"), exponentRaise("dx"));
}

// The index of a radical stands in the sign's notch, clear of the glyph before
// the radical, however far that glyph leans.
TEST_F(ScriptPlacement, ARadicalIndexKeepsClearOfTheGlyphBeforeIt)
{
    for (const char* before : {"f", "b", "y=f", "d"}) {
        for (const char* index : {"3", "n+1"}) {
            SCOPED_TRACE(std::string(before) + " / " + index);
            Canvas canvas;
            auto* root = new SquareRoot(L("x+1"), L(index));
            std::unique_ptr<ECompList> line(L(before, root));
            placeLine(canvas, line.get());
            ETextLayout* word = line->getLayouts().front();
            const int wordInkRight = word->getBasepoint().x() + static_cast<WordLayout*>(word)->getInkRight();
            const QRect indexBox = root->getIndex()->getExtendedLocation();
            EXPECT_GT(indexBox.left(), wordInkRight);
            // The notch stroke under the index starts clear of the glyph too.
            const int notchY = root->getBasepoint().y() + root->getRadicand()->getDescent()
                               - root->getRadicand()->getHeight() / 2;
            const Span stroke =
                inkColumns(canvas.image, QRect(indexBox.left() - 1, notchY, indexBox.width() + 1, 1));
            EXPECT_GT(stroke.left, wordInkRight);
        }
    }
}

// After a sum with its limits, an operand that is a word gets a thin space;
// a radical gets the same, so its sign does not touch the wide bounds.
TEST_F(ScriptPlacement, ARadicalAfterABigOperatorGetsTheOperatorSpacing)
{
    Canvas canvas;
    auto* sum = new Summation(L("n"), L("i=1"));
    auto* root = new SquareRoot(L("i"), nullptr);
    std::unique_ptr<ECompList> withRoot(L({sum, root}));
    placeLine(canvas, withRoot.get());
    const int em = canvas.g->getPointSize() * canvas.g->getDpiY() / 72;
    const int thin = int(em * 3 / 18.0 + 0.5);
    ASSERT_GT(thin, 0);
    const Span sumInk = inkColumns(canvas.image, sum->getExtendedLocation().adjusted(0, 0, -1, 0));
    const Span sign = inkColumns(canvas.image, root->getExtendedLocation().adjusted(1, 0, 0, 0));
    EXPECT_GE(sign.left - sumInk.right, thin);

    // Inside a script (no operator spacing there) the radical stays tight.
    Canvas small;
    auto* tightSum = new Summation(L("n"), L("i=1"));
    auto* tightRoot = new SquareRoot(L("i"), nullptr);
    std::unique_ptr<ECompList> script(L({tightSum, tightRoot}));
    script->setDownSize(2);
    small.g->setStyle(3);
    script->computeLayout(small.g.get());
    script->setBasepoint(QPoint(20, 100));
    EXPECT_EQ(tightRoot->getCoreLocation().left(), tightSum->getExtendedLocation().right());
}
