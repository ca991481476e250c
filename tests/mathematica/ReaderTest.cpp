// The reader of returned packets: the table of returned heads, the forms it
// builds when an answer is short, the packet loop around kernel messages,
// and the violations that end the link (each answers the error node).
#include "calculation/mathematica/MMAReader.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "tests/mathematica/MathematicaTestSupport.h"
#include "tests/parsers/TreeForm.h"

#include <gtest/gtest.h>

namespace {

using mmatest::MemoryLink;

// An answer is queued on a MemoryLink in the kernel's notation, read by fetchNode and compared as
// the text treeForm gives for the tree. Kind 3 is the packet that carries the result; fetchNode
// works through the packets before it and picks up messages on the way. Link and reader keep their
// state from one answer to the next, so a test may queue several in turn, and a link once dead
// stays dead. The names have to be loaded before the first fetch.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptNode::init();
        reader_.loadNames();
    }
    void TearDown() override { ScriptNode::shutDown(); }

    // Sends one return packet and gives the tree read from it. A failed read shows up as the text
    // Error.
    std::string answer(const std::string& fullForm)
    {
        link_.queueForm(3, fullForm);
        return treeForm(reader_.fetchNode());
    }

    // Declared before the reader, so that it is built before its address is taken and destroyed
    // after the reader that uses it.
    MemoryLink link_;
    MMAReader reader_{&link_};
};

struct Case {
    const char* returned;
    const char* tree;
};

// Signs are moved out of numbers: Times[-3, x] becomes the negation of 3 times x, and a factor of
// -1 vanishes into the negation. The thirty-digit factor comes through digit for digit, which a
// machine integer could not hold. In Complex a zero real part and an imaginary factor of 1 are
// dropped, so Complex[2, -1] is 2 plus the negated unit.
TEST_F(ReaderTest, BuildsTheNodeKindsOfTheHeadTable)
{
    // In the trees # marks a number, and the KxUser context is gone from the names. A List becomes
    // a matrix when it is empty or made of rows, while List[1, List[2]] stays a list. What an
    // answer leaves out is filled in: D[f, x] gets order 1 and a Sum without a range gets unknown
    // for both limits. An OrSet or EqnSet of one member is replaced by that member.
    const Case cases[] = {
        {"Rational[1, 2]", "fraction[#1, #2]"},
        {"Power[KxUser`x, 2]", "power[x, #2]"},
        {"Transpose[KxUser`m]", "power[m, T]"},
        {"MatrixPower[KxUser`m, 3]", "power[m, #3]"},
        {"Times[-1, KxUser`x]", "negation[times[x]]"},
        {"Times[-3, KxUser`x]", "negation[times[#3, x]]"},
        {"Times[-123456789012345678901234567890, KxUser`x]",
         "negation[times[#123456789012345678901234567890, x]]"},
        {"Times[2, KxUser`x]", "times[#2, x]"},
        {"Plus[KxUser`a, 1.5]", "plus[a, #1.5]"},
        {"Complex[0, 1]", "kxI"},
        {"Complex[2, -1]", "plus[#2, negation[kxI]]"},
        {"Complex[0, -2]", "negation[times[#2, kxI]]"},
        {"Complex[KxUser`x, KxUser`y]", "plus[x, times[y, kxI]]"},
        {"List[]", "matrix[]"},
        {"List[List[1, 2], List[3, 4]]", "matrix[list[#1, #2], list[#3, #4]]"},
        {"List[1, List[2]]", "list[#1, list[#2]]"},
        {"EqnSet[Equal[KxUser`x, 1]]", "compare=[x, #1]"},
        {"OrSet[KxUser`a]", "a"},
        {"OrSet[KxUser`a, KxUser`b]", "or[a, b]"},
        {"EqnSet[Equal[KxUser`x, 1], Equal[KxUser`y, 2]]", "eqnset[compare=[x, #1], compare=[y, #2]]"},
        {"D[KxUser`f, KxUser`x]", "derivative[f, x, #1]"},
        {"D[KxUser`f, List[KxUser`x, 2]]", "derivative[f, x, #2]"},
        {"Dt[KxUser`f, List[KxUser`x, 2]]", "prime[f, #2]"},
        {"Dt[KxUser`f]", "prime[f, #1]"},
        {"Integrate[KxUser`f, KxUser`x]", "integral[f, x]"},
        {"Integrate[KxUser`f, List[KxUser`x, 0, 1]]", "integral[f, x, #0, #1]"},
        {"Sum[KxUser`f, List[KxUser`k, 1, KxUser`n]]", "summation[f, k, #1, n]"},
        {"Sum[KxUser`f, KxUser`k]", "summation[f, k, unknown, unknown]"},
        {"KxTable[List[1, 2], List[3, 4]]", "table[list[#1, #2], list[#3, #4]]"},
        {"KxTwoTable[1, 2, 3, 4, 5]", "table2d[#1, #2, #3, #4, #5]"},
        {"Piecewise[List[List[1, KxUser`x], List[0, True]], 0]",
         "Piecewise[list[#1, x], list[#0, otherwise]]"},
        {"Piecewise[List[1]]", "Piecewise[list[#1, unknown]]"},
        {"Exp[KxUser`x]", "power[e, x]"},
        {"GreaterEqual[KxUser`x, 1]", "compare>=[x, #1]"},
        {"Less[KxUser`x, 1]", "compare<[x, #1]"},
        {"Sin[KxUser`x]", "function[sin, x]"},
        {"Log[KxUser`x]", "function[ln, x]"},
        {"Log10[KxUser`x]", "fraction[function[ln, x], function[ln, #10]]"},
        {"And[KxUser`a, KxUser`b]", "function[and, a, b]"},
        {"Subscript[KxUser`a, 1]", "subscript[a, #1]"},
        {"Subscript[KxUser`a, 1, 2]", "subscript[a, #1, #2]"},
        {"Sqrt[KxUser`x]", "sqrt[x]"},
        {"Abs[KxUser`x]", "abs[x]"},
        {"Factorial[KxUser`n]", "factorial[n]"},
        {"Rule[KxUser`x, 1]", "list[x, #1]"},
        {"KxUser`f[KxUser`x]", "function[f, x]"},
        {"Derivative[1][KxUser`f][KxUser`x]", "function[function[function[Derivative, #1], f], x]"},
        {"Pi", "kxPi"},
        {"Infinity", "kxInfinity"},
        {"True", "true"},
        {"\"text\"", "'text'"},
        {"2.5e-3", "#2.5e-3"},
        {"Limit[KxUser`f, Rule[KxUser`x, 0]]", "limit[f, limit_params[x, #0]]"},
        {"Limit[KxUser`f, KxUser`x]", "function[limit, f, x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returned);
        EXPECT_EQ(answer(c.returned), c.tree);
        // Forms the reader has to complete, such as a Piecewise branch without a condition, are
        // ordinary answers: they set no error and leave the link alive.
        EXPECT_TRUE(reader_.errorText().isEmpty()) << reader_.errorText().toStdString();
        EXPECT_FALSE(reader_.isDeadLink());
    }
}

// A known head with too few arguments, or a table row that is not a list,
// comes back as the plain application, and nothing is read past the
// arguments: the next answer is still read correctly.
TEST_F(ReaderTest, ShortAnswersGiveThePlainApplication)
{
    // The head keeps the kernel's spelling here, Power and not power, because no node of its own
    // kind is built. In D[f, List[x]] the order is missing from the inner list, so that list stays
    // an argument as it came.
    const Case cases[] = {
        {"Power[KxUser`x]", "function[Power, x]"},
        {"Rational[1]", "function[Rational, #1]"},
        {"Sqrt[]", "function[Sqrt]"},
        {"KxTwoTable[1, 2, 3]", "function[KxTwoTable, #1, #2, #3]"},
        {"KxTable[List[1], 2]", "function[KxTable, list[#1], #2]"},
        {"Equal[KxUser`x]", "function[Equal, x]"},
        {"Complex[1]", "function[Complex, #1]"},
        {"D[KxUser`f]", "function[D, f]"},
        {"D[KxUser`f, List[KxUser`x]]", "function[D, f, list[x]]"},
        {"Subscript[KxUser`a]", "function[Subscript, a]"},
        {"Integrate[KxUser`f]", "function[Integrate, f]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returned);
        EXPECT_EQ(answer(c.returned), c.tree);
        EXPECT_FALSE(reader_.isDeadLink());
    }
    EXPECT_EQ(answer("Plus[1, 2]"), "plus[#1, #2]");
}

TEST_F(ReaderTest, OneSidedLimitsKeepTheirDirection)
{
    // Direction gives the way the variable moves: -1 means it falls towards the point, coming from
    // above, and 1 that it rises from below. An unknown value such as 7 is treated like a missing
    // option, and the limit itself is still built.
    const std::pair<const char*, ScriptAtom*> cases[] = {
        {"Limit[KxUser`f, Rule[KxUser`x, 0], Rule[Direction, -1]]", ScriptAtom::aboveNode},
        {"Limit[KxUser`f, Rule[KxUser`x, 0], Rule[Direction, 1]]", ScriptAtom::belowNode},
        {"Limit[KxUser`f, Rule[KxUser`x, 0], Rule[Direction, 7]]", ScriptAtom::undefinedNode},
        {"Limit[KxUser`f, Rule[KxUser`x, 0]]", ScriptAtom::undefinedNode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        link_.queueForm(3, c.first);
        auto* limit = dynamic_cast<ScriptLimitObject*>(reader_.fetchNode());
        ASSERT_NE(limit, nullptr);
        // The arguments are the expression and then the parameters, so the direction is found on
        // the second.
        auto* parameters = dynamic_cast<ScriptLimitParametersObject*>(limit->getArgs()->elements()[1]);
        ASSERT_NE(parameters, nullptr);
        EXPECT_EQ(parameters->getDirection(), c.second);
    }
}

TEST_F(ReaderTest, PartialDerivativesCarryOneDeltaPerVariable)
{
    // A second variable turns the derivative into a partial one. Its arguments are the function
    // and then a list of variable and order for each variable.
    link_.queueForm(3, "D[KxUser`f, List[KxUser`x, 2], KxUser`y]");
    ScriptNode* node = reader_.fetchNode();
    auto* composite = dynamic_cast<ScriptCompositeObject*>(node);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->getClass(), "partial");
    std::vector<ScriptNode*> args = composite->getArgs()->elements();
    ASSERT_EQ(args.size(), 3u);
    // Writes a delta as its parts, each followed by a space. A node that is not a list gives an
    // empty text and so fails the comparison.
    auto pairOf = [](ScriptNode* delta) {
        auto* list = dynamic_cast<ScriptList*>(delta);
        std::string form;
        if (list)
            for (ScriptNode* part : list->elements())
                form += treeForm(part) + " ";
        return form;
    };
    EXPECT_EQ(pairOf(args[1]), "x #2 ");
    // The y came without an order and gets 1.
    EXPECT_EQ(pairOf(args[2]), "y #1 ");
}

// Messages set the error text and the result is still read; other packets
// before the return are skipped.
TEST_F(ReaderTest, KernelMessagesAreReportedAndTheResultKept)
{
    // A message takes two packets: kind 5 names it, and kind 2 brings the wording that ends up in
    // the error text.
    link_.queueForm(5, "General \"tag\"");
    link_.queueForm(2, "\"Division by zero.\"");
    link_.queueForm(3, "KxUser`x");
    EXPECT_EQ(treeForm(reader_.fetchNode()), "x");
    EXPECT_EQ(reader_.errorText().toStdString(), "Mathematica returned an error: Division by zero.");

    // No text packet follows this message, so the error text falls back to a general wording.
    link_.queueForm(5, "General");
    link_.queueForm(3, "1");
    EXPECT_EQ(treeForm(reader_.fetchNode()), "#1");
    EXPECT_EQ(reader_.errorText().toStdString(), "Mathematica returned an error: General MathLink error.");

    link_.queueForm(7, "\"an unknown packet\"");
    link_.queueForm(3, "2");
    EXPECT_EQ(treeForm(reader_.fetchNode()), "#2");
    // The message of the previous answer is gone, so the error text belongs to the latest fetch
    // alone.
    EXPECT_TRUE(reader_.errorText().isEmpty());
    EXPECT_FALSE(reader_.isDeadLink());
}

// Every violation of the peer: the error node, a message, a dead link; and
// every later answer is the error node too.
TEST_F(ReaderTest, ViolationsKillTheLink)
{
    struct Violation {
        const char* what;
        std::function<void(MemoryLink&)> peer;
    };
    // The faults lie at different layers. The truncated frame promises 100 bytes and brings 10,
    // F5; announces five arguments and brings one, and the empty return packet is a proper frame
    // with no expression in it. S1:x is a valid payload, but a message packet has to start with a
    // symbol.
    const Violation violations[] = {
        {"illegal packet", [](MemoryLink& l) { l.queue(0, ""); }},
        {"garbage", [](MemoryLink& l) { l.queueBytes("this is not a frame\n"); }},
        {"truncated frame", [](MemoryLink& l) { l.queueBytes("TVK 3 100\nF2;Y4:Plus"); }},
        {"count beyond the frame", [](MemoryLink& l) { l.queue(3, "F5;Y4:PlusI1:1"); }},
        {"atom beyond the frame", [](MemoryLink& l) { l.queue(3, "S99:abc"); }},
        {"bad integer", [](MemoryLink& l) { l.queue(3, "I3:1x2"); }},
        {"bad symbol", [](MemoryLink& l) { l.queue(3, "Y3:a b"); }},
        {"empty return packet", [](MemoryLink& l) { l.queue(3, ""); }},
        {"message without symbol", [](MemoryLink& l) { l.queue(5, "S1:x"); }},
        {"peer gone", [](MemoryLink&) {}},
        {"too deep",
         [](MemoryLink& l) {
             // Builds f[f[...1]] with 300 levels from the outside in. This works by plain
             // appending, because a compound's count and head stand before its arguments.
             std::string deep;
             for (int i = 0; i < 300; ++i)
                 LinkFrame::appendCompound(deep, 1), LinkFrame::appendAtom(deep, 'Y', "f");
             LinkFrame::appendAtom(deep, 'I', "1");
             l.queue(3, deep);
         }},
    };
    for (const Violation& v : violations) {
        SCOPED_TRACE(v.what);
        // A dead link does not recover, so each violation gets a link and a reader of its own.
        MemoryLink link;
        MMAReader reader(&link);
        reader.loadNames();
        v.peer(link);
        EXPECT_EQ(treeForm(reader.fetchNode()), "Error");
        EXPECT_TRUE(reader.isDeadLink());
        EXPECT_TRUE(reader.errorText().startsWith(QStringLiteral("MathLink returned an error message: ")))
            << reader.errorText().toStdString();
        // This packet is well formed and the link would deliver it, so the second Error comes from
        // the dead state and not from the input.
        link.queueForm(3, "1");
        EXPECT_EQ(treeForm(reader.fetchNode()), "Error");
    }
}

// The reader's own bound on nesting holds even for a peer whose frames pass
// the framing's limit (a link that does not check depth).
TEST_F(ReaderTest, NestingBeyondTheLimitIsRefusedByTheReader)
{
    std::string deep;
    // The depth follows the reader's constant, so the test still reaches the limit if that value
    // changes.
    for (int i = 0; i < MMAReader::kMaxDepth; ++i)
        deep += "Plus[";
    deep += "1";
    for (int i = 0; i < MMAReader::kMaxDepth; ++i)
        deep += "]";
    link_.queueForm(3, deep);
    EXPECT_EQ(treeForm(reader_.fetchNode()), "Error");
    EXPECT_TRUE(reader_.isDeadLink());
}

} // namespace
