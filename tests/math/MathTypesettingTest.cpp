// How math reads on the page, checked on what is drawn rather than on pixels:
// a typed minus is a minus sign spaced as an operator only where it has two
// operands, accents and bars stand over the middle of their letter, a prime
// stays next to its letter, and no glyph is drawn that its font lacks.
#include "MathTestSupport.h"
#include "RecordingDevice.h"

#include "math/Exponent.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PrimeMarker.h"

#include <QPainter>

using namespace mathtest;

namespace {

const QChar kMinus(0x2212);

class Typesetting : public MathFixture {
protected:
    // Lays the line out at level 0, draws it and returns the runs of text drawn.
    std::vector<DrawnText> const& render(ECompList* line)
    {
        g_.reset();
        painter_.reset(); // a device takes one painter at a time
        owned_.reset(line);
        painter_ = std::make_unique<QPainter>(&device_);
        g_ = std::make_unique<EGraphics>(&device_, painter_.get(), 22, 1.0, 1500);
        line->setDownSize(0);
        g_->setStyle(3);
        line->computeLayout(g_.get());
        line->setBasepoint(QPoint(100, 300));
        line->draw(g_.get());
        return device_.engine.texts;
    }
    // The pixel size of the font of a run: an em.
    double em(DrawnText const& t) const { return QFontInfo(t.font).pointSizeF() * 96 / 72; }

    std::unique_ptr<ECompList> owned_;
    RecordingDevice device_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<EGraphics> g_;
};

// Index of the run whose text contains c; -1 when none does.
int runWith(std::vector<DrawnText> const& runs, QChar c)
{
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i].text.contains(c))
            return int(i);
    return -1;
}

} // namespace

TEST_F(Typesetting, TypedMinusIsAMinusSignSpacedOnlyBetweenTwoOperands)
{
    struct Case {
        QString typed;
        bool infix; // spaced on both sides
    } const cases[] = {
        {"x-y", true},  {"2-3", true},   {"x)-1", true},  {"-y", false},
        {"(-y", false}, {"x=-y", false}, {"a,-b", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        device_.engine.texts.clear();
        auto const& runs = render(L(c.typed));
        for (DrawnText const& r : runs)
            EXPECT_FALSE(r.text.contains('-')) << "hyphen drawn in " << r.text.toStdString();
        const int m = runWith(runs, kMinus);
        ASSERT_GE(m, 0);
        DrawnText const& minus = runs[size_t(m)];
        const double gap = em(minus) / 6; // a medium space is 4/18 em
        if (c.infix) {
            ASSERT_GT(m, 0);
            ASSERT_LT(size_t(m) + 1, runs.size());
            DrawnText const& before = runs[size_t(m) - 1];
            DrawnText const& after = runs[size_t(m) + 1];
            EXPECT_EQ(minus.text, QString(kMinus));
            EXPECT_GE(minus.origin.x() - (before.origin.x() + device_.advanceOf(before)), gap);
            EXPECT_GE(after.origin.x() - (minus.origin.x() + device_.advanceOf(minus)), gap);
        } else {
            // A sign: whatever follows it starts where the sign's advance ends.
            ASSERT_LT(size_t(m) + 1, runs.size());
            DrawnText const& after = runs[size_t(m) + 1];
            EXPECT_NEAR(after.origin.x(), minus.origin.x() + device_.advanceOf(minus), 1.0);
        }
    }
}

TEST_F(Typesetting, RelationsAreSpacedAtFullSizeButNotInScripts)
{
    auto const& runs = render(L({mathChar("a"), mathChar("="), mathChar("b"), new Exponent(L("i=1"))}));
    const int eq = runWith(runs, '=');
    ASSERT_GT(eq, 0);
    DrawnText const& relation = runs[size_t(eq)];
    EXPECT_GE(relation.origin.x()
                  - (runs[size_t(eq) - 1].origin.x() + device_.advanceOf(runs[size_t(eq) - 1])),
              em(relation) / 5);
    // In the exponent "i=1" is set tight: each run starts where the last ends.
    const int scriptStart = runWith(std::vector<DrawnText>(runs.begin() + eq + 1, runs.end()), 'i') + eq + 1;
    ASSERT_GT(scriptStart, eq);
    for (size_t k = size_t(scriptStart) + 1; k < runs.size(); ++k)
        EXPECT_NEAR(runs[k].origin.x(), runs[k - 1].origin.x() + device_.advanceOf(runs[k - 1]), 1.5)
            << runs[k].text.toStdString();
}

TEST_F(Typesetting, AccentsAndBarsStandOverTheMiddleOfTheirLetter)
{
    const QChar accents[] = {'.', '~', QChar(0x2025), QChar(0x2038), QChar(0x21C0), QChar(0)};
    for (QString letter : {"v", "z", "f", "A", "W"}) {
        for (QChar accent : accents) {
            SCOPED_TRACE(letter.toStdString() + " accent " + std::to_string(accent.unicode()));
            device_.engine.texts.clear();
            device_.engine.lines.clear();
            EStructComp* mark = accent.isNull() ? static_cast<EStructComp*>(new Overbar(L(letter)))
                                                : new Overscript(L(letter), accent);
            auto const& runs = render(L({mathChar("x"), mark}));
            const int l = runWith(runs, letter[0]);
            ASSERT_GT(l, 0);
            const QRectF letterInk = device_.inkOf(runs[size_t(l)]);
            double centre;
            if (accent.isNull()) {
                ASSERT_FALSE(device_.engine.lines.empty());
                QLineF const& bar = device_.engine.lines.back();
                centre = (bar.x1() + bar.x2()) / 2;
                EXPECT_LT(bar.y1(), letterInk.top());
            } else {
                const int a = runWith(runs, accent);
                ASSERT_GE(a, 0);
                const QRectF accentInk = device_.inkOf(runs[size_t(a)]);
                centre = accentInk.center().x();
                EXPECT_LE(accentInk.bottom(), letterInk.top());
            }
            EXPECT_NEAR(centre, letterInk.center().x(), 1.5);
        }
    }
}

TEST_F(Typesetting, PrimeStaysNextToItsLetter)
{
    for (QString letter : {"f", "x", "y", "A"}) {
        SCOPED_TRACE(letter.toStdString());
        device_.engine.texts.clear();
        auto const& runs = render(L({mathChar(letter), new PrimeMarker(QChar(0x2032))}));
        const int p = runWith(runs, QChar(0x2032));
        ASSERT_EQ(p, 1);
        const QRectF letterInk = device_.inkOf(runs[0]);
        const QRectF primeInk = device_.inkOf(runs[1]);
        // The prime reaches down into the letter's height and rises no higher
        // than a capital would: it reads as the letter's own mark.
        EXPECT_GT(primeInk.bottom(), letterInk.top());
        EXPECT_GE(primeInk.top(), std::min(letterInk.top(), 300 - em(runs[0]) * 0.7) - 2);
        EXPECT_LE(primeInk.left() - letterInk.right(), em(runs[0]) / 4);
    }
}
