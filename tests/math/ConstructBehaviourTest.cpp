// What the constructs do for the editor: the construct each command inserts,
// where the caret goes and what is grabbed, reduction, lexeme codes, the HTML
// and LaTeX forms, and the calculation placeholder's life.
#include "MathTestSupport.h"

#include "framework/TCommandIds.h"
#include "framework/TResolver.h"
#include "math/BoundedSymbol.h"
#include "math/ECalculationPlaceholder.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MElementCommands.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"

using namespace mathtest;

// Builds constructs directly or through the command table and checks what they answer to the
// editor, without opening a view. Constructs made on the heap go into unique_ptr, since the
// factory functions hand them to the caller. The last two tests follow a calculation placeholder
// through its handle, which may outlive it, and through a copy.
class ConstructBehaviour : public MathFixture {};

TEST_F(ConstructBehaviour, CommandsInsertTheirConstructs)
{
    struct Case {
        int id;
        TTypeDescriptor tag;
    } cases[] = {
        {CommandId::Mark, gTagMark},
        {CommandId::Fraction, gTagFrac},
        {CommandId::Exponent, gTagExpo},
        {CommandId::Subscript, gTagSubs},
        {CommandId::Radical, gTagRadi},
        {CommandId::TotalDerivative, gTagTDer},
        {CommandId::Prime, gTagPrim},
        {CommandId::DoublePrime, gTagPrim},
        {CommandId::PartialDerivative, gTagPDer},
        {CommandId::Integral, gTagInte},
        {CommandId::Summation, gTagSumm},
        {CommandId::Limit, gTagLimi},
        {CommandId::Group, gTagParG},
        {CommandId::AbsoluteValue, gTagAbsV},
    };
    // For each id, makesConstruct() and makeConstruct() must agree, and the tag shows which class
    // was made. Both prime commands give the same tag.
    for (auto const& c : cases) {
        EXPECT_TRUE(MElementCommands::makesConstruct(c.id));
        std::unique_ptr<EStructComp> made(MElementCommands::makeConstruct(c.id, nullptr, QString()));
        ASSERT_NE(made, nullptr) << c.id;
        EXPECT_EQ(made->variety(), c.tag) << c.id;
    }
    // Drawing is a command as well, but it makes no construct, so a caller can ask first.
    EXPECT_FALSE(MElementCommands::makesConstruct(CommandId::Drawing));
    std::unique_ptr<EStructComp> partial(
        MElementCommands::makeConstruct(CommandId::PartialDerivative, nullptr, {}));
    // A new partial derivative starts with one delta already in place, not with an empty list.
    EXPECT_EQ(static_cast<PartialDerivative*>(partial.get())->getDerivCount(), 1);
}

TEST_F(ConstructBehaviour, AccentChoiceMakesOverbarOrOverscript)
{
    // A space as the accent stands for the bar and gives an overbar. Another character gives an
    // overscript that keeps it as its accent.
    std::unique_ptr<EStructComp> bar(Overscript::makeDecoration(QChar(' '), "ab"));
    EXPECT_EQ(bar->variety(), gTagOBar);
    std::unique_ptr<EStructComp> vec(Overscript::makeDecoration(QChar(0x21C0), "v"));
    ASSERT_EQ(vec->variety(), gTagOScr);
    EXPECT_EQ(static_cast<Overscript*>(vec.get())->getAccent(), QChar(0x21C0));
    EXPECT_FALSE(vec->wantsToGrab());
    std::unique_ptr<EStructComp> empty(Overscript::makeDecoration(QChar('.'), ""));
    // Content decides about grabbing: the decoration made with v does not want to grab, the one
    // made with empty text does.
    EXPECT_TRUE(empty->wantsToGrab());
    EXPECT_EQ(tex(vec.get()), "\\vec {v}");
    Overscript unknown(L("q"), QChar('*'));
    // An accent without a LaTeX command is dropped and the base is still written in braces, so the
    // content is not lost.
    EXPECT_EQ(tex(&unknown), "{q}");
}

TEST_F(ConstructBehaviour, GrabbingReductionAndLexemeCodes)
{
    MathMarker emptyMark;
    MathMarker fullMark(L("a"));
    SquareRoot root;
    Fraction frac;
    Limit limit;
    // An exponent made of a lone plus or minus has its own lexeme code, 9 or 10. One that merely
    // begins with a plus, such as +1, gets the ordinary code 1.
    Exponent plus(QChar('+')), minus(QChar('-')), other(L("+1"));
    EXPECT_TRUE(emptyMark.wantsToGrab());
    // A marker can be reduced only when it has content, whereas the square root below can be
    // reduced even when empty.
    EXPECT_FALSE(emptyMark.canReduce());
    EXPECT_FALSE(fullMark.wantsToGrab());
    EXPECT_TRUE(fullMark.canReduce());
    EXPECT_TRUE(root.canReduce());
    EXPECT_FALSE(frac.canReduce());
    // The limit is empty too but does not grab, so being empty is not enough by itself.
    EXPECT_FALSE(limit.wantsToGrab());
    EXPECT_EQ(plus.getLexemeCode(), 9);
    EXPECT_EQ(minus.getLexemeCode(), 10);
    EXPECT_EQ(other.getLexemeCode(), 1);
    EXPECT_EQ(limit.getLexemeCode(), 4);
    EXPECT_EQ(Summation().getLexemeCode(), 6);
    EXPECT_EQ(Product().getLexemeCode(), 7);
    EXPECT_EQ(Subscript().getLexemeCode(), 5);
    EXPECT_EQ(frac.getLexemeCode(), 11);
    // Null means the caret comes from outside the fraction. Moving forward enters at the numerator
    // and moving backward enters at the denominator.
    EXPECT_EQ(frac.after(nullptr), frac.getNumerator());
    EXPECT_EQ(frac.after(frac.getNumerator()), frac.getDenominator());
    EXPECT_EQ(frac.before(nullptr), frac.getDenominator());
    EXPECT_EQ(frac.above(frac.getDenominator()), frac.getNumerator());
    EXPECT_EQ(frac.below(frac.getNumerator()), frac.getDenominator());
}

TEST_F(ConstructBehaviour, HTMLFormsKeepCompoundPartsTogether)
{
    Fraction linear(L("a+b"), L("2"));
    // The format decides whether there is an HTML form: a linear fraction has one, a vertical one
    // does not.
    linear.setFormat(Fraction::kLinear);
    EXPECT_TRUE(linear.hasHTMLForm());
    // The compound numerator is put in parentheses, because a+b/2 would read as a plus half of b.
    // The single 2 needs none.
    EXPECT_EQ(linear.HTMLForm(), "(<i>a</i>+<i>b</i>)/2");
    Fraction vertical(L("a"), L("b"));
    vertical.setFormat(Fraction::kVertical);
    EXPECT_FALSE(vertical.hasHTMLForm());
    EXPECT_EQ(Exponent(L("2")).HTMLForm(), "<sup>2</sup>");
    EXPECT_EQ(Subscript(L("2")).HTMLForm(), "<sub>2</sub>");
    EXPECT_EQ(Overbar(L("2")).HTMLForm(), "<span style=\"text-decoration: overline;\">2</span>");
}

TEST_F(ConstructBehaviour, LaTeXOfTheFamily)
{
    // The table holds raw pointers, and each turn of the loop takes ownership of its own. The loop
    // uses EXPECT and not ASSERT, so a failure does not leave the remaining constructs unfreed.
    struct Case {
        EStructComp* c;
        // The integral takes the upper limit before the lower one: 1 then 0 gives _{0}^{1}.
        // Without limits it writes no scripts, while the summation writes both even when they are
        // empty.
        char const* tex;
    } cases[] = {
        {new Fraction(L("a"), L("b")), "\\frac{a}{b}"},
        {new Exponent(L("2")), "^{2}"},
        {new SquareRoot(L("x"), L("3")), "\\sqrt[3]{x}"},
        {new Integral(L("f"), L("x"), L("1"), L("0")), "\\int_{0}^{1} f d x"},
        {new Integral(L("f"), L("x")), "\\int f d x"},
        {new Summation(L(""), L("")), "\\sum_{}^{} "},
        {new Limit(L("x")), "\\lim_{x}"},
        {new Overbar(L("z")), "\\overline{z}"},
    };
    for (auto const& c : cases) {
        std::unique_ptr<EStructComp> owned(c.c);
        EXPECT_EQ(tex(owned.get()), QByteArray(c.tex));
    }
}

TEST_F(ConstructBehaviour, PlaceholderIsNeverNotifiedOnceGone)
{
    // The handle is declared outside the block so that it outlives the placeholder, as a late
    // calculation result would.
    ECalculationPlaceholder::Handle handle;
    {
        ECalculationPlaceholder working(nullptr);
        handle = working.handle();
        EXPECT_TRUE(handle.isAlive());
        EXPECT_EQ(working.message(), "Working...");
        // Outside any container the late result is ignored.
        handle.calculationDone(nullptr);
        EXPECT_TRUE(working.isWorking());
        // Cancelling through the handle acts on the placeholder at once, even outside a container,
        // unlike the finished result above.
        handle.calculationCanceled();
        EXPECT_EQ(working.message(), "Canceled");
    }
    EXPECT_FALSE(handle.isAlive());
    // Both calls must do nothing once the placeholder is destroyed. The test passes if they return
    // without touching it.
    handle.calculationDone(nullptr);
    handle.calculationCanceled();
}

TEST_F(ConstructBehaviour, CopiedPlaceholderDoesNotClaimToWork)
{
    // The original is still working when it is cloned, so the Canceled state below comes from the
    // copying and not from the source.
    ECalculationPlaceholder working(nullptr);
    TResolver resolver;
    std::unique_ptr<EElement> copy(working.clone(&resolver));
    auto* placeholder = static_cast<ECalculationPlaceholder*>(copy.get());
    EXPECT_FALSE(placeholder->isWorking());
    EXPECT_EQ(placeholder->message(), "Canceled");
    EXPECT_EQ(placeholder->getLexemeCode(), 0);
    // The LaTeX form is a fixed word and does not follow the message, which is Canceled at this
    // point.
    EXPECT_EQ(tex(placeholder), "Calculation");
}
