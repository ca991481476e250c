// The result builder by tables: each tree comes back as the characters and
// structured elements of the fixed notation, with parentheses exactly where
// the precedence level of the context asks for them.
#include "../document/DocModelSupport.h"
#include "../mathmodel/ScriptNodeFixture.h"

#include "calculation/MathCompMaker.h"
#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EStyleDictionary.h"
#include "document/TextStream.h"
#include "export/ETeXStream.h"
#include "math/MConstructs.h"
#include "math/MGrid.h"
#include "math/TwoDTable.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"

#include <cxxabi.h>

#include <functional>
#include <memory>

namespace {

// Characters as themselves; every structured component as its class name
// and its plain-text form in angle brackets.
QString describe(ETextContainer* list)
{
    // A component that is an ECharacterComp adds its code to the text, and any other component
    // adds one bracketed entry. The entry takes its contents from writeToText, so nesting is
    // flattened: a group around a power reads <ParenthesisGroup:(x^2)>, with no inner
    // <Exponent:...>. Parentheses standing outside angle brackets are therefore plain characters
    // in the list.
    QString out;
    for (ETextComp* component : list->getElements()) {
        if (auto* character = dynamic_cast<ECharacterComp*>(component)) {
            out += character->getCode();
            continue;
        }
        int status = 0;
        // typeid on the dereferenced pointer gives the dynamic class, so the expected texts depend
        // on the real class names and change when a class is renamed. The demangler allocates the
        // name with malloc, which is why it is released with free and not delete.
        char* name = abi::__cxa_demangle(typeid(*component).name(), nullptr, nullptr, &status);
        TextStream text;
        component->writeToText(&text);
        // The two-argument form of arg fills both places in one pass, so a percent sign inside the
        // component's text is not taken for a further placeholder.
        out += QString("<%1:%2>").arg(QString::fromLatin1(name), text.getText());
        std::free(name);
    }
    return out;
}

// Runs a tree through the maker into a fresh list and gives that list back as text. The tests
// compare the text, and where text is not enough they look into target_ for the elements
// themselves.
class ResultBuilder : public ScriptNodeFixture {
protected:
    void SetUp() override
    {
        docmodel::startModel();
        MConstructs::registerMakers();
        ScriptNodeFixture::SetUp();
    }

    // The level stands for the precedence the surrounding context asks for. Most tests leave it at
    // the slot level, so the parentheses they expect come from the tree's own nesting; the level
    // test passes 0 to 5 to see when the outermost node encloses itself.
    QString built(ScriptNode* tree, int level = MathCompMaker::kSlot)
    {
        // The list of the previous call is destroyed here. Elements fetched from target_, such as
        // the grids further down, are therefore read before the next call of built.
        target_ = std::make_unique<ECompList>();
        MathCompMaker maker(target_.get(), gStyles->getMathStyle(), level);
        // The node calls back into the maker for its own kind, and the maker appends to target_.
        // The result is read from the list, not from a return value.
        tree->accept(&maker);
        return describe(target_.get());
    }

    // Makes a negation node around another node. That differs from ScriptNumberObject("-3"), where
    // the minus is part of the number's text: after a term, the first gives "a - b" but the second
    // "a + -3".
    static ScriptNode* neg(ScriptNode* n) { return new ScriptNegationObject(n, false, false); }
    static ScriptNode* pow(ScriptNode* b, ScriptNode* e) { return new ScriptExponentObject(b, e); }
    // Builds the product directly from nodes, so a factor can be a negation, a power or a signed
    // number made by the other helpers. The factors may have different node classes, since the
    // braced list converts each pointer to ScriptNode*.
    template <class... Factors>
    static ScriptNode* times(Factors... factors)
    {
        return new ScriptProductObject(std::vector<ScriptNode*>{factors...});
    }
    static ScriptNode* cmp(const char* op, ScriptNode* a, ScriptNode* b)
    {
        return new ScriptComparisonObject(op, a, b);
    }

    // Outlives the call of built so that a test can cast an element or export the list after
    // comparing its text.
    std::unique_ptr<ECompList> target_;
};

// The tree is held as a function, so its nodes are made only when the row is run. The lambdas
// capture nothing, which limits them to static helpers and to nodes they create themselves.
struct Case {
    std::function<ScriptNode*()> tree;
    // Compared with toStdString, which gives UTF-8, so characters beyond ASCII are written here as
    // their UTF-8 bytes.
    const char* text;
};

} // namespace

TEST_F(ResultBuilder, OperatorsAndParenthesesFollowTheContext)
{
    // Some neighbouring rows differ in one detail on purpose. The power 1/2 becomes a square root,
    // but 2/4 stays an exponent because it is not reduced first. sin gets a parenthesis group, and
    // an argument already grouped gets no second one, while f keeps square brackets as plain
    // characters.
    const Case cases[] = {
        {[] { return tree("plus[a, b]"); }, "a + b"},
        {[] {
             // The sum takes the minus of a negated term as its operator, with a space on both
             // sides, in place of a plus followed by -b.
             return new ScriptSumObject(std::vector<ScriptNode*>{tree("a"), neg(tree("b"))});
         },
         "a - b"},
        {[] {
             // A negated first term also gets the spaced minus of a sum, "- a", whereas a negation
             // standing alone is written tight as "-a".
             return new ScriptSumObject(std::vector<ScriptNode*>{neg(tree("a")), tree("b")});
         },
         "- a + b"},
        {[] { return neg(tree("a")); }, "-a"},
        {[] { return neg(neg(tree("x"))); }, "--x"},
        {[] {
             // Here the negation is on the first factor and not around the whole product. The sum
             // still drops its plus, but the minus stays tight against the number: a, space, -2,
             // space, x.
             return new ScriptSumObject(std::vector<ScriptNode*>{
                 tree("a"), new ScriptProductObject(std::vector<ScriptNode*>{neg(tree("2")), tree("x")})});
         },
         "a -2 x"},
        {[] {
             // Without the parentheses, the second factor would read as a subtraction, a minus 3.
             // They are plain characters and not a ParenthesisGroup, so no angle brackets appear.
             return new ScriptProductObject(
                 std::vector<ScriptNode*>{tree("a"), new ScriptNumberObject("-3")});
         },
         "a (-3)"},
        {[] { return pow(new ScriptNumberObject("-3"), tree("2")); }, "-3<Exponent:^2>"},
        {[] {
             // The sign belongs to the number's text, so the sum does not see a negation and keeps
             // its plus.
             return new ScriptSumObject(std::vector<ScriptNode*>{tree("a"), new ScriptNumberObject("-3")});
         },
         "a + -3"},
        {[] {
             // One pair of parentheses encloses both minus signs; the inner negation adds none of
             // its own.
             return new ScriptProductObject(std::vector<ScriptNode*>{tree("a"), neg(neg(tree("x")))});
         },
         "a (--x)"},
        {[] { return tree("times[plus[a, b], c]"); }, "<ParenthesisGroup:(a + b)> c"},
        {[] { return tree("plus[times[a, b], c]"); }, "a b + c"},
        {[] { return pow(tree("plus[a, b]"), tree("2")); }, "<ParenthesisGroup:(a + b)><Exponent:^2>"},
        {[] { return pow(pow(tree("x"), tree("2")), tree("3")); }, "<ParenthesisGroup:(x^2)><Exponent:^3>"},
        {[] { return pow(tree("x"), new ScriptFractionObject(tree("1"), tree("2"))); },
         "<SquareRoot:sqrt(x)>"},
        {[] { return pow(tree("x"), new ScriptFractionObject(tree("2"), tree("4"))); }, "x<Exponent:^2/4>"},
        {[] { return pow(tree("x"), neg(tree("1"))); }, "x<Exponent:^(-1)>"},
        {[] {
             // A factor with the exponent -1 goes below the line when it stands in a product. The
             // same power alone, in the row before, stays an exponent: x<Exponent:^(-1)>.
             return new ScriptProductObject(
                 std::vector<ScriptNode*>{tree("a"), pow(tree("b"), neg(tree("1")))});
         },
         "<Fraction:a/b>"},
        {[] {
             // Both reciprocal factors are gathered into one denominator, b c, instead of making a
             // fraction within a fraction.
             return new ScriptProductObject(std::vector<ScriptNode*>{
                 tree("a"), pow(tree("b"), neg(tree("1"))), pow(tree("c"), neg(tree("1")))});
         },
         "<Fraction:a/(b c)>"},
        {[] {
             return new ScriptProductObject(
                 std::vector<ScriptNode*>{tree("plus[a, b]"), pow(tree("c"), neg(tree("1")))});
         },
         "<Fraction:(a + b)/c>"},
        {[] { return tree("sin[x]"); }, "sin<ParenthesisGroup:(x)>"},
        {[] { return tree("sin[group[x]]"); }, "sin<ParenthesisGroup:(x)>"},
        {[] { return tree("f[x]"); }, "f[x]"},
        {[] { return tree("f[x, y]"); }, "f[x,y]"},
        {[] { return tree("sin[x, y]"); }, "sin<ParenthesisGroup:(x,y)>"},
        {[] { return pow(tree("sin[x]"), tree("2")); }, "(sin<ParenthesisGroup:(x)>)<Exponent:^2>"},
        {[] { return tree("kxPi"); }, "\xCF\x80"},
        {[] { return tree("alpha"); }, "alpha"},
        {[] { return new ScriptSymbolObject("\xCE\xB1\xE2\x88\x91"); }, "\xCE\xB1\xE2\x88\x91"},
        {[] { return cmp("<=", tree("a"), tree("b")); }, "a \xE2\x89\xA4 b"},
        {[] { return cmp("=", tree("x"), tree("2")); }, "x = 2"},
        {[] {
             // An or directly inside an or is written without parentheses, since the grouping does
             // not change the meaning.
             return new ScriptOrObject(std::vector<ScriptNode*>{
                 tree("a"), new ScriptOrObject(std::vector<ScriptNode*>{tree("b"), tree("c")})});
         },
         "a or b or c"},
        {[] {
             // By the table of the next test, an or encloses itself from level 2 and a product
             // only from level 4. That fits both results here: the or inside a sum is enclosed,
             // while "a b + c" has no parentheses.
             return new ScriptSumObject(std::vector<ScriptNode*>{
                 new ScriptOrObject(std::vector<ScriptNode*>{tree("a"), tree("b")}), tree("c")});
         },
         "<ParenthesisGroup:(a or b)> + c"},
        {[] { return tree("group[plus[a, b]]"); }, "<ParenthesisGroup:(a + b)>"},
        {[] { return new ScriptPrimeObject(tree("f"), tree("1")); }, "f<PrimeMarker:\xE2\x80\xB2>"},
        {[] { return new ScriptSubscriptObject(tree("x"), tree("1"), tree("2")); }, "x<Subscript:_1,2>"},
        {[] { return tree("list[x, 2]"); }, "[x, 2]"},
        {[] { return ScriptAtom::trueNode; }, "true"},
        {[] { return ScriptAtom::undefinedNode; }, "unknown"},
    };
    for (const Case& c : cases) {
        ScriptNode* t = c.tree();
        // The expected text is repeated as the failure message so that the failing row can be
        // found in the loop.
        EXPECT_EQ(built(t).toStdString(), c.text) << c.text;
    }
}

TEST_F(ResultBuilder, EachKindIsParenthesisedFromItsOwnLevel)
{
    // Levels 0 to 5, left to right: "(" marks the level at which the kind
    // encloses itself.
    const struct {
        std::function<ScriptNode*()> tree;
        // One character for each level, with the position as the level: "...(((" means that a sum
        // stands open at 0, 1 and 2 and is enclosed at 3, 4 and 5. The signed number is the odd
        // one, enclosed at 4 but open again at 5, which agrees with -3<Exponent:^2> in the test
        // before.
        const char* enclosedAt;
    } cases[] = {
        {[] { return tree("plus[a, b]"); }, "...((("},
        {[] {
             return new ScriptOrObject(std::vector<ScriptNode*>{tree("a"), tree("b")});
         },
         "..(((("},
        {[] { return tree("times[a, b]"); }, "....(("},
        {[] {
             return new ScriptDotObject(std::vector<ScriptNode*>{tree("a"), tree("b")});
         },
         ".....("},
        {[] { return new ScriptSummationObject(tree("k"), tree("k"), tree("1"), tree("n")); }, "....(("},
        {[] { return pow(tree("x"), tree("2")); }, ".....("},
        {[] { return neg(tree("x")); }, "....(("},
        {[] { return tree("f[x]"); }, ".....("},
        {[] { return new ScriptNumberObject("-3"); }, "....(."},
        {[] { return tree("group[x]"); }, "(((((("},
        {[] { return new ScriptFractionObject(tree("a"), tree("b")); }, "......"},
        {[] { return cmp("=", tree("a"), tree("b")); }, "......"},
    };
    for (const auto& c : cases) {
        std::string seen;
        for (int level = 0; level <= 5; ++level) {
            // A new tree is made for each level, so nothing an earlier build left on the nodes can
            // affect the next one.
            const QString text = built(c.tree(), level);
            // Enclosure comes in two forms, plain characters as in "(-3)" and a ParenthesisGroup
            // element, and both count. For a sum, level 2 gives "a + b" and adds a dot, while
            // level 3 begins with the group and adds a parenthesis.
            seen += (text.startsWith("(") || text.startsWith("<ParenthesisGroup")) ? '(' : '.';
        }
        EXPECT_EQ(seen, c.enclosedAt) << built(c.tree()).toStdString();
    }
}

TEST_F(ResultBuilder, StructuredKindsComeBackAsTheirElements)
{
    // Where the body goes depends on the kind. Integrals and derivatives hold it inside their
    // element, so it shows within the angle brackets; limits and summations hold only the
    // operator, and the body follows in the list as separate components.
    const Case cases[] = {
        {[] { return new ScriptFractionObject(tree("plus[a, b]"), tree("c")); }, "<Fraction:(a + b)/c>"},
        {[] { return new ScriptSqrtObject(tree("x"), false, false); }, "<SquareRoot:sqrt(x)>"},
        {[] { return new ScriptRootObject(tree("x"), tree("3")); }, "<SquareRoot:(x)^(1/3)>"},
        {[] { return new ScriptLimitObject(tree("f"), tree("x"), tree("0"), ScriptAtom::aboveNode); },
         "<Limit:lim_(x\xE2\x86\x92"
         "0^(+)) >f"},
        {[] {
             // With undefinedNode as the direction, the limit shows no side, where aboveNode gives
             // ^(+). The expected text is split after \x92 because a hex escape swallows the hex
             // digits that follow, so the 0 has to start a new literal.
             return new ScriptLimitObject(tree("plus[a, b]"), tree("x"), tree("0"),
                                          ScriptAtom::undefinedNode);
         },
         "<Limit:lim_(x\xE2\x86\x92"
         "0) ><ParenthesisGroup:(a + b)>"},
        {[] { return new ScriptDerivativeObject(tree("f"), tree("x"), tree("1")); },
         "<TotalDerivative:d f/d x>"},
        {[] { return new ScriptDerivativeObject(tree("f"), tree("x"), tree("2")); },
         "<TotalDerivative:d^2 f/d^2 x>"},
        {[] { return new ScriptIntegralObject(tree("f"), tree("x")); }, "<Integral:I f dx>"},
        {[] { return new ScriptIntegralObject(tree("f"), tree("x"), tree("0"), tree("1")); },
         "<Integral:I_(0)^(1) f dx>"},
        {[] { return new ScriptSummationObject(tree("k"), tree("k"), tree("1"), tree("n")); },
         "<Summation:Sigma_(k = 1)^(n) >k"},
        {[] {
             return new ScriptEqnSetObject(
                 std::vector<ScriptNode*>{cmp("=", tree("x"), tree("1")), cmp("=", tree("y"), tree("2"))});
         },
         "<EqnSet:{ x = 1,y = 2 }>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(built(c.tree()).toStdString(), c.text) << c.text;
}

// The body of an integral, a derivative, a limit or a sum that is itself a
// sum or a difference stands in parentheses, on screen and in the LaTeX
// export; a product or a negation needs none.
TEST_F(ResultBuilder, ASumAsTheBodyOfABoundOperatorIsParenthesised)
{
    const struct {
        // The rows pair bodies that need parentheses, a sum or a difference, with a product or a
        // negation that does not, so a change that encloses too much fails as well as one that
        // encloses too little.
        std::function<ScriptNode*()> tree;
        const char* text;
        const char* tex; // a part the LaTeX form holds
    } cases[] = {
        {[] { return new ScriptIntegralObject(tree("plus[a, b]"), tree("x")); }, "<Integral:I (a + b) dx>",
         "\\left( a"},
        {[] {
             // A negated term makes this a difference. It is still a sum node, so it is enclosed
             // like a + b, here together with limits on the integral.
             return new ScriptIntegralObject(
                 new ScriptSumObject(std::vector<ScriptNode*>{tree("a"), neg(tree("b"))}), tree("x"),
                 tree("0"), tree("1"));
         },
         "<Integral:I_(0)^(1) (a - b) dx>", "\\left( a"},
        {[] { return new ScriptIntegralObject(tree("times[a, b]"), tree("x")); }, "<Integral:I a b dx>", ""},
        {[] { return new ScriptIntegralObject(neg(tree("a")), tree("x")); }, "<Integral:I -a dx>", ""},
        {[] {
             // The negation is around the whole product 5 x, so the sum writes a spaced minus, " -
             // 5 x", unlike the tight "-2 x" that results when only the first factor is negated.
             return new ScriptDerivativeObject(
                 new ScriptSumObject(std::vector<ScriptNode*>{pow(tree("x"), tree("2")),
                                                              neg(tree("times[5, x]")), tree("6")}),
                 tree("x"), tree("1"));
         },
         "<TotalDerivative:d (x^2 - 5 x + 6)/d x>",
         "\\frac{d \\left( x^{2}\\ -\\ 5\\ x\\ +\\ 6\\right) }{dx }"},
        {[] { return new ScriptDerivativeObject(tree("plus[a, b]"), tree("x"), tree("2")); },
         "<TotalDerivative:d^2 (a + b)/d^2 x>", "\\left( a"},
        {[] { return new ScriptDerivativeObject(tree("times[a, b]"), tree("x"), tree("1")); },
         "<TotalDerivative:d a b/d x>", ""},
        {[] { return new ScriptDerivativeObject(neg(tree("a")), tree("x"), tree("1")); },
         "<TotalDerivative:d -a/d x>", ""},
        {[] {
             // A pair of variable and order. The derivative takes such pairs in a list inside
             // another list, and this single pair gives the d^1 x below the line.
             auto* delta = new ScriptList(std::vector<ScriptNode*>{tree("x"), tree("1")});
             return new ScriptPartialDerivativeObject(
                 tree("plus[x, y]"),
                 std::vector<ScriptNode*>{new ScriptList(std::vector<ScriptNode*>{delta})});
         },
         "<PartialDerivative:d^1 (x + y)/d^1 x>", "\\left( x"},
        {[] {
             // The body stands after the limit in the list, so its parentheses show up as a
             // separate ParenthesisGroup and not as text inside the element.
             return new ScriptLimitObject(tree("plus[a, b]"), tree("x"), tree("0"),
                                          ScriptAtom::undefinedNode);
         },
         "<Limit:lim_(x\xE2\x86\x92"
         "0) ><ParenthesisGroup:(a + b)>",
         ""},
        {[] { return new ScriptSummationObject(tree("plus[k, 1]"), tree("k"), tree("1"), tree("n")); },
         "<Summation:Sigma_(k = 1)^(n) ><ParenthesisGroup:(k + 1)>", ""},
    };
    for (const auto& c : cases) {
        // Names the row for both checks below, since the message of the LaTeX check prints only
        // the exported text.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(built(c.tree()).toStdString(), c.text);
        // An empty part skips the export. For the other rows the order matters: the export reads
        // target_, which holds this row's components only because built has just run.
        if (*c.tex) {
            ETeXStream out;
            for (ETextComp* component : target_->getElements())
                component->exportToTeX(&out);
            // Only the fragment is looked for, so the rest of the LaTeX form can change without
            // breaking this test.
            EXPECT_NE(out.text().toStdString().find(c.tex), std::string::npos) << out.text().toStdString();
        }
    }
}

// A comparison as a side of a comparison (a case of a split definition
// listed as value = condition) stands in parentheses; other sides need none.
TEST_F(ResultBuilder, AComparisonInsideAComparisonIsParenthesised)
{
    // In the level table, a comparison is not enclosed at any level from 0 to 5, so these
    // parentheses depend on its being the side of another comparison. The last row shows that a
    // sum on a side stays open.
    const Case cases[] = {
        {[] { return cmp("=", tree("x"), cmp(">", tree("x"), tree("0"))); },
         "x = <ParenthesisGroup:(x > 0)>"},
        {[] { return cmp("=", cmp("<", tree("a"), tree("b")), tree("c")); },
         "<ParenthesisGroup:(a < b)> = c"},
        {[] { return cmp("=", tree("x"), tree("plus[a, b]")); }, "x = a + b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(built(c.tree()).toStdString(), c.text) << c.text;
}

TEST_F(ResultBuilder, GridsAreBuiltColumnByColumn)
{
    // Makes a row of cells for matrices, tables and split definitions, and also the pairs of
    // variable and first value that the two-dimensional table takes.
    auto row = [](std::vector<ScriptNode*> cells) { return new ScriptListObject(cells); };
    // The rows have different lengths, two cells and three. The grid takes its width from the
    // longer one, giving three columns.
    built(new ScriptMatrixObject(
        std::vector<ScriptNode*>{row({tree("a"), tree("b")}), row({tree("c"), tree("d"), tree("e")})}));
    auto* matrix = dynamic_cast<MGrid*>(target_->getElement(0));
    ASSERT_NE(matrix, nullptr);
    ASSERT_EQ(matrix->getColumnCount(), 3);

    // An empty cell marker gives an empty cell in a table, while in the matrix below the same atom
    // is written out by name as kxEmpty.
    built(new ScriptTableObject(std::vector<ScriptNode*>{row({tree("kxEmpty"), tree("x")})}));
    auto* table = dynamic_cast<MGrid*>(target_->getElement(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getColumnCount(), 2);
    // Cells are reached by column first and then by row within that column.
    EXPECT_EQ(describe(table->getColumn(0)->getComponentList(0)), "");
    built(new ScriptMatrixObject(std::vector<ScriptNode*>{row({tree("kxEmpty")})}));
    EXPECT_EQ(describe(static_cast<MGrid*>(target_->getElement(0))->getColumn(0)->getComponentList(0)),
              "kxEmpty");

    // Each row holds a value and its condition. The condition true is not written as such but
    // becomes "otherwise", as the second cell of column 1 shows.
    built(new ScriptPiecewiseObject(
        std::vector<ScriptNode*>{row({tree("x"), cmp(">", tree("x"), tree("0"))}),
                                 row({neg(tree("x")), new ScriptSymbolObject("true")})}));
    auto* split = dynamic_cast<MGrid*>(target_->getElement(0));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(describe(split->getColumn(1)->getComponentList(0)), "x > 0");
    EXPECT_EQ(describe(split->getColumn(1)->getComponentList(1)), "otherwise");

    // The arguments are the entry's name, the row variable with its first value, the column
    // variable with its first value, the constraint, and the rows of values. The column's first
    // value is a letter here to exercise the fallback to 0.
    built(new ScriptTwoDTableObject(tree("f"), row({tree("i"), tree("1")}), row({tree("j"), tree("a")}),
                                    cmp("<=", tree("i"), tree("j")),
                                    row({row({tree("1"), tree("2")}), row({tree("3"), tree("4")})})));
    auto* twoD = dynamic_cast<TwoDTable*>(target_->getElement(0));
    ASSERT_NE(twoD, nullptr);
    EXPECT_EQ(twoD->variable, "f");
    EXPECT_EQ(twoD->rowVariable, "i");
    EXPECT_EQ(twoD->rowStart, 1);
    EXPECT_EQ(twoD->columnVariable, "j");
    EXPECT_EQ(twoD->columnStart, 0) << "a first value that is no number";
    // The constraint is kept as plain text with the ASCII operator, not the single character that
    // a comparison gets in the built notation.
    EXPECT_EQ(twoD->constraint, "i <= j");
}

TEST_F(ResultBuilder, PositionsCountFromWhatTheContainerHeldBefore)
{
    // The two characters take indexes 0 and 1, so what is built next begins at 2.
    target_ = std::make_unique<ECompList>(QStringLiteral("ab"));
    // Kept in a variable because the position is read from the node itself after the build.
    ScriptNode* three = tree("3");
    auto* sum = new ScriptSumObject(std::vector<ScriptNode*>{tree("x"), three});
    ScriptNode* equation = cmp("=", sum, tree("5"));
    // Appends to the given list instead of replacing it, and records on the nodes where their
    // components landed.
    MathCompMaker::build(equation, target_.get());
    EXPECT_EQ(describe(target_.get()), "abx + 3 = 5");
    auto span = [](ScriptNode* node) {
        ScriptPosition* p = static_cast<ScriptObject*>(node)->getPosition();
        // A node without a position gives -1 for both ends, which matches none of the expected
        // spans and fails the check instead of dereferencing null.
        return p ? std::make_pair(p->getStart().getIndex(), p->getEnd().getIndex()) : std::make_pair(-1, -1);
    };
    // The end is one past the last component. In "abx + 3 = 5" the x is at 2, the 3 at 6 and the 5
    // at 10, so the equation spans 2 to 11, the sum 2 to 7 and the 3 only 6 to 7.
    EXPECT_EQ(span(equation), std::make_pair(2, 11));
    EXPECT_EQ(span(sum), std::make_pair(2, 7));
    EXPECT_EQ(span(three), std::make_pair(6, 7));
}

// Two numbers side by side in a product would read as one ("2 3" as 23):
// between them stands the multiplication sign U+00B7, also in the parts of a
// fraction a product makes; any other neighbours keep the space.
TEST_F(ResultBuilder, TwoNumbersInAProductHaveTheMultiplicationSignBetweenThem)
{
    // A power counts by its base: 2^2 before 3 gets the sign, but x^2 before 3 keeps the space
    // although a digit stands next to it. A fraction of numbers counts as a number, and so does a
    // negated first factor. A later negative factor needs no sign because its parentheses already
    // separate it.
    const Case cases[] = {
        {[] { return tree("times[2, 3]"); }, "2\u00B73"},
        {[] { return tree("times[2, 3, x]"); }, "2\u00B73 x"},
        {[] { return tree("times[2, x, 3]"); }, "2 x 3"},
        {[] { return times(neg(tree("2")), tree("3")); }, "-2\u00B73"},
        {[] { return times(tree("2"), neg(tree("3"))); }, "2 (-3)"},
        {[] { return times(tree("2"), new ScriptNumberObject("-3")); }, "2 (-3)"},
        {[] { return times(pow(tree("2"), tree("2")), tree("3")); }, "2<Exponent:^2>\u00B73"},
        {[] { return times(tree("2"), pow(tree("3"), tree("x"))); }, "2\u00B73<Exponent:^x>"},
        {[] { return times(pow(tree("x"), tree("2")), tree("3")); }, "x<Exponent:^2> 3"},
        {[] { return times(tree("3"), pow(tree("x"), tree("2"))); }, "3 x<Exponent:^2>"},
        {[] { return times(tree("2"), new ScriptFractionObject(tree("3"), tree("4"))); },
         "2\u00B7<Fraction:3/4>"},
        {[] { return times(tree("2"), tree("3"), pow(tree("x"), neg(tree("1")))); }, "<Fraction:2\u00B73/x>"},
        {[] {
             // The rule also applies to a product nested in a sum and a comparison; the 3 after
             // the plus is a term and not a factor, so it gets no sign.
             return cmp("=", new ScriptSumObject(std::vector<ScriptNode*>{tree("times[2, 2]"), tree("3")}),
                        tree("7"));
         },
         "2\u00B72 + 3 = 7"},
    };
    for (const Case& c : cases) {
        ScriptNode* t = c.tree();
        EXPECT_EQ(built(t).toStdString(), c.text) << c.text;
    }
}
