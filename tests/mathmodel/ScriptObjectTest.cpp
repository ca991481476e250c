// Math object base and leaf objects: attributes and flags, value matching,
// copies, numbers and symbols as numeric evaluators, queries, pairs, positions.
#include <cmath>
#include <limits>
#include <map>

#include <QPoint>
#include <QString>

#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"
#include "mathmodel/NamedVariableLookup.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptQueryObject.h"
#include "tests/mathmodel/ScriptNodeFixture.h"

namespace {

// Hands out drawing variables by name and owns them. An evaluator made from it reads such a
// variable later, so it must not be evaluated after the drawing is gone.
class FakeDrawing : public NamedVariableLookup {
public:
    ~FakeDrawing() override
    {
        for (auto& entry : variables)
            delete entry.second;
    }
    DVariable* getNamedVariable(const QString& name) override
    {
        // Indexing the map inserts a null pointer for a new name, and the reference lets the new
        // variable be stored in that slot. A second request for the name returns the same
        // variable.
        DVariable*& variable = variables[name];
        if (!variable)
            variable = new DVariable(0.0);
        return variable;
    }
    // Public so that a test can see which names were asked for and change their values.
    std::map<QString, DVariable*> variables;
};

ScriptLiteralObject* literal(const char* text)
{
    return new ScriptLiteralObject(new ScriptString(text), false, false);
}

} // namespace

class ScriptObjectTest : public ScriptNodeFixture {};

// Numbers are compared as text, so 2 does not match 2.0. The class counts as well: symbol, literal
// and plain string with the text a are three different things. A group in the subject is looked
// through, so a matches group[a].
TEST_F(ScriptObjectTest, ValueObjectsMatchByClassAndText)
{
    const struct {
        ScriptNode* pattern;
        ScriptNode* subject;
        bool matches;
    } cases[] = {
        {tree("2"), tree("2"), true},        {tree("2"), tree("2.0"), false},
        {tree("a"), tree("a"), true},        {tree("a"), tree("b"), false},
        {tree("a"), literal("a"), false},    {literal("a"), literal("a"), true},
        {tree("a"), tree("group[a]"), true}, {tree("a"), new ScriptString("a"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(c.pattern->match(c.subject, root())), c.matches)
            << show(c.pattern) << " ~ " << show(c.subject);

    // Assignment compares the value itself, without looking into groups.
    EXPECT_TRUE(tree("a")->assign(tree("a"), root()));
    EXPECT_FALSE(tree("a")->assign(tree("group[a]"), root()));
}

TEST_F(ScriptObjectTest, AttributesAndFlags)
{
    auto* symbol = static_cast<ScriptSymbolObject*>(tree("a"));
    // An unset flag reads as the false atom, but an absent position reads as the undefined atom.
    // Atoms are shared, so comparing pointers is enough.
    EXPECT_EQ(symbol->getAttribute("mover"), ScriptAtom::falseNode);
    EXPECT_EQ(symbol->getAttribute("position"), ScriptAtom::undefinedNode);
    EXPECT_FALSE(symbol->hasAttribute("position"));
    EXPECT_FALSE(symbol->hasAttribute("args"));
    EXPECT_EQ(symbol->getAttribute("value"), symbol->getValue());
    // The left operand runs first, so isMover is read after the marking. The symbol gets marked
    // even though the call returns false.
    EXPECT_TRUE(symbol->markMovers(0, 1) == false && symbol->isMover());
    EXPECT_EQ(symbol->getAttribute("mover"), ScriptAtom::trueNode);
    symbol->clearMovers();
    EXPECT_FALSE(symbol->isMover());

    // A copy keeps the flags but neither the position nor the condition.
    auto* placed =
        new ScriptSymbolObject(new ScriptPosition(PComponentIterator(nullptr, 3)), new ScriptString("b"));
    placed->setTarget(true);
    placed->attachCondition(new ScriptString("c"), new ScriptList());
    EXPECT_TRUE(placed->hasAttribute("condition"));
    auto* copy = static_cast<ScriptSymbolObject*>(placed->clone());
    EXPECT_TRUE(copy->isTarget());
    EXPECT_FALSE(copy->hasPosition());
    EXPECT_EQ(copy->getCondition(), nullptr);
    // The value node is copied too, so unmarking the value of one object leaves the other's mark
    // alone.
    EXPECT_NE(copy->getValue(), placed->getValue());
}

// Seventeen significant digits are enough to read back the same double. Trailing zeros are
// dropped, so 0.5 stays short while 0.1 shows its rounding. The comparison is on text, which also
// covers nan, a value that never equals itself.
TEST_F(ScriptObjectTest, NumbersPrintDoublesWithSeventeenDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {0.1, "0.10000000000000001"},
        {-2.0, "-2"},
        {1e300, "1.0000000000000001e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(new ScriptNumberObject(c.value)), c.text);
}

TEST_F(ScriptObjectTest, NumbersAndSymbolsAsEvaluators)
{
    // Declared before the evaluators so that it outlives them.
    FakeDrawing drawing;
    const struct {
        ScriptObject* object;
        double value;
    } constants[] = {{new ScriptNumberObject("2.5"), 2.5},
                     {new ScriptNumberObject("-inf"), -std::numeric_limits<double>::infinity()},
                     {new ScriptSymbolObject("kxPi"), 3.141592653589793},
                     {new ScriptSymbolObject("kxE"), 2.718281828459045}};
    for (const auto& c : constants) {
        EXPECT_TRUE(c.object->isNumeric()) << show(c.object);
        // Exact equality is intended: the converted text and the built-in constants must give the
        // very same double.
        EXPECT_EQ(c.object->numericValue(), c.value) << show(c.object);
        MathEvaluator* evaluator = c.object->makeEvaluator(&drawing);
        EXPECT_EQ(evaluator->evaluate(), c.value) << show(c.object);
        // The caller owns what makeEvaluator returns; evaluators are not nodes that a sweep would
        // reclaim.
        delete evaluator;
    }
    // Still empty, so neither the numbers nor kxPi and kxE asked the drawing for a variable.
    EXPECT_TRUE(drawing.variables.empty());

    // Any other symbol reads the drawing variable of its name, made on demand.
    MathEvaluator* pi = static_cast<ScriptObject*>(tree("pi"))->makeEvaluator(&drawing);
    // Has to stop the test on failure, because indexing the map on the next line would insert a
    // null pointer and then call through it.
    ASSERT_EQ(drawing.variables.count("pi"), 1u);
    // Set after the evaluator was made: getting 7 back shows that the variable is read at each
    // evaluation, not copied when the evaluator is built.
    drawing.variables["pi"]->setValue(7.0);
    EXPECT_EQ(pi->evaluate(), 7.0);
    delete pi;
    // The plain name pi is not the constant kxPi, and having a drawing variable does not make it
    // numeric.
    EXPECT_FALSE(static_cast<ScriptObject*>(tree("pi"))->isNumeric());
}

TEST_F(ScriptObjectTest, NumberTextThatDoesNotConvertFailsAsEvaluation)
{
    // Engines and files can hand over number texts that are no numbers; only
    // the evaluation exception may come out of numeric work.
    for (const char* text : {"1,5", "12abc", "", "--1"}) {
        auto* number = new ScriptNumberObject(std::string(text));
        // The whole text has to convert; a leading number, as in 12abc or 1,5, is not enough.
        EXPECT_FALSE(number->isNumeric()) << text;
        EXPECT_THROW(number->numericValue(), MathEvaluateException) << text;
        // Building the evaluator succeeds even for bad text, and the failure waits until evaluate.
        // No lookup is needed because a number never consults the drawing.
        EXPECT_TRUE(number->canMakeEvaluator());
        MathEvaluator* evaluator = number->makeEvaluator(nullptr);
        ASSERT_NE(evaluator, nullptr);
        EXPECT_THROW(evaluator->evaluate(), MathEvaluateException) << text;
        delete evaluator;
    }
    // The same inside a composite form.
    ScriptObject* sum =
        new ScriptSumObject(std::vector<ScriptNode*>{tree("1"), new ScriptNumberObject("x1")});
    // A composite may decline to build an evaluator or build one that throws when evaluated; both
    // are accepted here.
    if (MathEvaluator* evaluator = sum->makeEvaluator(nullptr)) {
        EXPECT_THROW(evaluator->evaluate(), MathEvaluateException);
        delete evaluator;
    }
}

TEST_F(ScriptObjectTest, QueriesAskTheEvaluatorWithTheEvaluatedPrompt)
{
    auto* fromDocument = new ScriptQueryObject(new ScriptPosition(PComponentIterator(nullptr, 0)), tree("p"));
    // A query made from a position and a prompt alone gets Error as its default.
    EXPECT_EQ(show(fromDocument->getDefault()), "Error");

    FakeEvaluator evaluator;
    evaluator.queryAnswer = tree("42");
    auto* query = new ScriptQueryObject(tree("[a, [b]]"), tree("0"), true, false);
    EXPECT_EQ(show(query->eval(&evaluator)), "42");
    // Evaluation leaves the spliced prompt in the query itself, so [a, [b]] now reads [a, b].
    EXPECT_EQ(show(query->getPrompt()), "[a, b]");
    EXPECT_EQ(show(query->eval(&evaluator)), "42");
    // Two evaluations asked twice: an answer is not remembered in the query.
    EXPECT_EQ(evaluator.queries, 2);
    // With no engine nobody can answer: the default stands in.
    EXPECT_EQ(show(query->eval(nullptr)), "0");

    // Substitution builds a query without the mover flag, while clone carries it over.
    auto* substituted = static_cast<ScriptQueryObject*>(query->substitute(root()));
    EXPECT_FALSE(substituted->isMover());
    EXPECT_TRUE(static_cast<ScriptQueryObject*>(query->clone())->isMover());
}

namespace {
// Knows just the node and object operations, so the counters tell which of the two a node fell
// back to.
class ObjectOnlyVisitor : public ScriptNodeVisitor, public ScriptObjectVisitor {
public:
    void visitScriptNode(ScriptNode*) override { ++nodes; }
    void visitObject(ScriptObject*) override { ++objects; }
    int nodes = 0;
    int objects = 0;
};
} // namespace

TEST_F(ScriptObjectTest, PairsNeverMatchAndHideFromObjectVisitors)
{
    auto* pair = new ScriptPairObject(tree("a"), tree("x_"));
    pair->setMover(true);
    // Not even the same instance matches.
    EXPECT_FALSE(pair->match(pair, root()));
    ScriptNode* substituted = pair->substitute(root()->set("x", tree("b")));
    EXPECT_FALSE(static_cast<ScriptPairObject*>(substituted)->isMover());
    EXPECT_EQ(show(static_cast<ScriptPairObject*>(substituted)->getSecond()), "b");

    ObjectOnlyVisitor visitor;
    pair->accept(&visitor);
    tree("a")->accept(&visitor);
    // The pair counts as one plain node and its two members are not visited; otherwise the object
    // count would be above the one that comes from the separate symbol.
    EXPECT_EQ(visitor.nodes, 1);
    EXPECT_EQ(visitor.objects, 1);
}

namespace {
// Treats x as a document index in a half-open range and ignores the container, so the made-up
// container address is not dereferenced here.
bool insideRange(ETextContainer*, int start, int end, const QPoint& point)
{
    return point.x() >= start && point.x() < end;
}
} // namespace

TEST_F(ScriptObjectTest, PositionsWidenAndHitTestThroughTheDocument)
{
    auto* container = reinterpret_cast<ETextContainer*>(0x10);
    auto* position = new ScriptPosition(PComponentIterator(container, 2));
    // A position made from one iterator covers a single index, so its end is one past its start.
    EXPECT_EQ(position->getEnd().getIndex(), 3);
    // Widening 2..3 by 5..7 keeps the smaller start and takes the larger end, giving 2..7 with the
    // gap included.
    position->expandTo(
        new ScriptPosition(PComponentIterator(container, 5), PComponentIterator(container, 7)));
    EXPECT_EQ(position->getStart().getIndex(), 2);
    EXPECT_EQ(position->getEnd().getIndex(), 7);
    EXPECT_FALSE(position->match(position, root()));

    auto* symbol = new ScriptSymbolObject(position, new ScriptString("a"));
    // Index 4 lies inside 2..7, but with no hit test installed the answer is no.
    EXPECT_FALSE(symbol->containsPoint(QPoint(4, 0)));
    ScriptPosition::setRangeHitTest(&insideRange);
    EXPECT_TRUE(symbol->containsPoint(QPoint(4, 0)));
    EXPECT_FALSE(symbol->containsPoint(QPoint(8, 0)));
    // The hit test is shared by all positions, so it is removed here to keep it out of later
    // tests.
    ScriptPosition::setRangeHitTest(nullptr);

    // Replacing a position releases the old one to the next sweep.
    position->validate();
    symbol->setPosition(nullptr);
    // The old position can still be read because losing the mark deletes nothing; only a sweep
    // does.
    EXPECT_FALSE(position->isKept());
}
