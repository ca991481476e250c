// The JSON form of expression trees: every kind the reader knows reads back to
// the same text it was written from, strings survive escaping, comparisons keep
// their direction, and malformed text yields the error symbol, never a crash.
#include "mathmodel/JSONMaker.h"
#include "mathmodel/JSONParser.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

namespace {

// Feeds JSON text to JSONParser and trees to JSONMaker, and compares the results with exact
// strings, so member order and the absence of spaces count as much as content. The fixture calls
// ScriptNode::init before each test and ScriptNode::shutDown after it; the tests create nodes with
// new in between and never delete them. One helper sends text through the parser and back out
// through the writer, the other recognises the single symbol that stands for a failed read. Trees
// are built by hand where the writer is tested alone, and literal JSON is used where the reader
// must accept forms the writer does not produce.
class JSONTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptNode::init(); }
    void TearDown() override { ScriptNode::shutDown(); }

    // With marks left at true the writer also puts out mover and target, so a marked input can
    // come back unchanged. With false the same tree would lose them and the comparison would fail
    // for marked input.
    static std::string roundTrip(const std::string& text, bool marks = true)
    {
        return JSONMaker::toJSON(JSONParser(text).doParse(), marks);
    }
    // A null node or a node of another kind makes the cast null and gives false instead of a
    // crash. An ordinary unmarked symbol with the text Error looks the same as a failed read, so
    // an input for this helper must not have such a symbol as its root.
    static bool isErrorSymbol(ScriptNode* node)
    {
        auto* symbol = dynamic_cast<ScriptSymbolObject*>(node);
        return symbol && symbol->text() == "Error" && !symbol->isMover() && !symbol->isTarget();
    }
};

TEST_F(JSONTest, EveryReadableKindReadsBackAsWritten)
{
    // Each entry must already be in the writer's own form: fn first, no spaces, marks last.
    // Neighbouring raw strings without a comma between them join into one entry, so a stray comma
    // would split a case into two broken ones. The value 2.50 keeps its final zero, which shows
    // that numbers travel as text. Kinds with optional arguments appear in both lengths, such as
    // root with one or two and integral with two or four.
    const char* const texts[] = {
        R"({"fn":"symbol","value":"x"})",
        R"({"fn":"number","value":"2.50"})",
        R"({"fn":"text","value":"a literal"})",
        R"({"fn":"minus","args":[{"fn":"symbol","value":"x"}]})",
        R"({"fn":"plus","args":[{"fn":"number","value":"1"},{"fn":"symbol","value":"y"},)"
        R"({"fn":"symbol","value":"z"}]})",
        R"({"fn":"times","args":[{"fn":"number","value":"2"},{"fn":"symbol","value":"x"}]})",
        R"({"fn":"dot","args":[{"fn":"symbol","value":"u"},{"fn":"symbol","value":"v"}]})",
        R"({"fn":"or","args":[{"fn":"symbol","value":"p"},{"fn":"symbol","value":"q"}]})",
        R"({"fn":"eqnSet","args":[{"fn":"equals","args":[{"fn":"symbol","value":"x"},)"
        R"({"fn":"number","value":"1"}]}]})",
        R"({"fn":"fraction","args":[{"fn":"number","value":"1"},{"fn":"symbol","value":"x"}]})",
        R"({"fn":"marker","args":[{"fn":"symbol","value":"m"}]})",
        R"({"fn":"power","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"2"}]})",
        R"({"fn":"subscript","args":[{"fn":"symbol","value":"a"},{"fn":"symbol","value":"i"}]})",
        R"({"fn":"subscript","args":[{"fn":"symbol","value":"a"},{"fn":"symbol","value":"i"},)"
        R"({"fn":"symbol","value":"j"}]})",
        R"({"fn":"root","args":[{"fn":"symbol","value":"x"}]})",
        R"({"fn":"root","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"3"}]})",
        R"({"fn":"derivative","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"}],"order":"2"})",
        R"({"fn":"prime","args":[{"fn":"symbol","value":"f"}],"order":"3"})",
        R"({"fn":"integral","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"}]})",
        R"({"fn":"integral","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"},)"
        R"({"fn":"number","value":"0"},{"fn":"number","value":"1"}]})",
        R"({"fn":"sum","args":[{"fn":"symbol","value":"k"},{"fn":"symbol","value":"k"},)"
        R"({"fn":"number","value":"1"},{"fn":"symbol","value":"n"}]})",
        R"({"fn":"list","args":[]})",
        R"({"fn":"list","args":[{"fn":"number","value":"1"},{"fn":"number","value":"2"}]})",
        R"({"fn":"matrix","args":[[{"fn":"number","value":"1"},{"fn":"number","value":"0"}],)"
        R"([{"fn":"number","value":"0"},{"fn":"number","value":"1"}]]})",
        R"({"fn":"table","args":[[{"fn":"symbol","value":"a"}],[{"fn":"symbol","value":"b"}]]})",
        R"({"fn":"equals","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"1"}]})",
        R"({"fn":"less","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"1"}]})",
        R"({"fn":"greater","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"1"}]})",
        R"({"fn":"lessEqual","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"1"}]})",
        R"({"fn":"greaterEqual","args":[{"fn":"symbol","value":"x"},{"fn":"number","value":"1"}]})",
        R"({"fn":"apply","args":[{"fn":"symbol","value":"sin"},{"fn":"symbol","value":"x"}]})",
        R"({"fn":"apply","args":[{"fn":"symbol","value":"f"}]})",
        R"({"fn":"compute","args":[{"fn":"symbol","value":"x"}]})",
        R"({"fn":"query","prompt":{"fn":"text","value":"Which?"},"default":{"fn":"symbol","value":"Error"}})",
        R"({"fn":"plus","args":[{"fn":"symbol","value":"a","mover":true},)"
        R"({"fn":"symbol","value":"b","target":true}],"mover":true})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(roundTrip(text), text);
    }
}

TEST_F(JSONTest, WriterFollowsTheFixedForm)
{
    ScriptSymbolObject* x = new ScriptSymbolObject("x");
    ScriptNode* fraction = new ScriptFractionObject(new ScriptNumberObject("1"), x);
    const std::string plain =
        R"({"fn":"fraction","args":[{"fn":"number","value":"1"},{"fn":"symbol","value":"x"}]})";
    EXPECT_EQ(JSONMaker::toJSON(fraction, false), plain);
    // Both marks are set on a node already inside the fraction. The next check shows that false
    // suppresses them, as the text equals the one taken before marking.
    x->setMover(true);
    x->setTarget(true);
    EXPECT_EQ(JSONMaker::toJSON(fraction, false), plain);
    // When a node is both mover and target, only mover is written. Reading this text back would
    // therefore lose the target mark.
    EXPECT_EQ(
        JSONMaker::toJSON(fraction, true),
        R"({"fn":"fraction","args":[{"fn":"number","value":"1"},{"fn":"symbol","value":"x","mover":true}]})");

    // A group writes only its content; a node without a JSON form spoils the tree.
    ScriptNode* group = new ScriptGroupObject(new ScriptSymbolObject("y"), false, false);
    EXPECT_EQ(JSONMaker::toJSON(group, false), R"({"fn":"symbol","value":"y"})");
    ScriptNode* withAbs = new ScriptSumObject(std::vector<ScriptNode*>{
        new ScriptAbsoluteValueObject(new ScriptSymbolObject("z"), false, false), x});
    // The absolute value sits one level below the root, next to a symbol that could be written,
    // yet the result is the bare error text and not a partial tree. The marks flag makes no
    // difference to that.
    EXPECT_EQ(JSONMaker::toJSON(withAbs, false), JSONMaker::errorText);
    EXPECT_EQ(JSONMaker::toJSON(withAbs, true), JSONMaker::errorText);

    // An order that is not a number is written as 1.
    ScriptNode* derivative = new ScriptDerivativeObject(
        new ScriptSymbolObject("f"), new ScriptSymbolObject("x"), new ScriptSymbolObject("n"));
    // The order here is the symbol n. It is replaced by the string 1, so the text stays readable,
    // but the original order cannot be recovered from it.
    EXPECT_EQ(JSONMaker::toJSON(derivative, false),
              R"({"fn":"derivative","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"}],)"
              R"("order":"1"})");
}

// The last operator is the UTF-8 form of the not-equal sign, which the table of readable kinds
// above does not contain, so its round trip is covered only here. If the reader returned the error
// symbol, the cast would give null and the assertion would stop before back is used.
TEST_F(JSONTest, ComparisonsKeepTheirOperator)
{
    for (const char* op : {"=", "<", ">", "<=", ">=", "\xE2\x89\xA0"}) {
        SCOPED_TRACE(op);
        ScriptNode* tree =
            new ScriptComparisonObject(op, new ScriptSymbolObject("a"), new ScriptSymbolObject("b"));
        auto* back =
            dynamic_cast<ScriptComparisonObject*>(JSONParser(JSONMaker::toJSON(tree, false)).doParse());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getOperator(), op);
        EXPECT_EQ(back->argCount(), 2);
    }
}

TEST_F(JSONTest, StringsAreEscapedAndReadBack)
{
    const struct {
        std::string name, escaped;
    } cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"it's", "it's"},
        {"back\\slash", "back\\\\slash"},
        {"line\nbreak\ttab\rret", "line\\nbreak\\ttab\\rret"},
        {std::string("nul\0byte\x01\x1f", 10), "nul\\u0000byte\\u0001\\u001f"},
        {"\xCE\xB1\xE2\x82\xAC", "\xCE\xB1\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(JSONMaker::escape(c.name), c.escaped);
        std::string json = JSONMaker::toJSON(new ScriptSymbolObject(c.name), false);
        EXPECT_EQ(json, "{\"fn\":\"symbol\",\"value\":\"" + c.escaped + "\"}");
        auto* symbol = dynamic_cast<ScriptSymbolObject*>(JSONParser(json).doParse());
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->text(), c.name);
        // Literal texts are escaped the same way.
        ScriptNode* literal = new ScriptLiteralObject(new ScriptString(c.name), false, false);
        auto* text =
            dynamic_cast<ScriptLiteralObject*>(JSONParser(JSONMaker::toJSON(literal, false)).doParse());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.name);
    }
    // Escapes the reader accepts although the writer does not produce them, so only the reading
    // direction is tested. The surrogate pair d83d de00 combines as 0x10000 + (0x3d << 10) + 0x200
    // = 0x1f600, which takes four UTF-8 bytes. A high surrogate without its partner becomes the
    // replacement character U+FFFD and does not fail the read.
    const struct {
        const char* json;
        std::string name;
    } readOnly[] = {
        {R"({"fn":"symbol","value":"it\'s"})", "it's"}, // apostrophes as older writers escaped them
        {R"({"fn":"symbol","value":"\u00e9\/"})", "\xC3\xA9/"},
        {R"({"fn":"symbol","value":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},
        {R"({"fn":"symbol","value":"\ud83d"})", "\xEF\xBF\xBD"},
    };
    for (const auto& c : readOnly) {
        SCOPED_TRACE(c.json);
        auto* symbol = dynamic_cast<ScriptSymbolObject*>(JSONParser(c.json).doParse());
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->text(), c.name);
    }
}

TEST_F(JSONTest, ReaderToleratesSpacingAndKeepsFirstOfRepeatedMembers)
{
    // Leniency has a fixed extent: text after the complete root object is ignored, unknown members
    // are skipped whatever their type, and a false mark equals an absent one. A bad argument turns
    // into an Error symbol in its own place, so 7 and "b" still count as the second and third
    // terms of the plus and the good siblings survive.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {" \n{ \"fn\" : \"fraction\" ,\t\"args\" : [ {\"fn\":\"number\",\"value\":\"1\"} ,\r\n "
         "{\"fn\":\"symbol\",\"value\":\"x y\"} ] } ",
         R"({"fn":"fraction","args":[{"fn":"number","value":"1"},{"fn":"symbol","value":"x y"}]})"},
        {R"({"fn":"symbol","value":"x"} trailing text)", R"({"fn":"symbol","value":"x"})"},
        {R"({"fn":"symbol","value":"first","value":"second"})", R"({"fn":"symbol","value":"first"})"},
        {R"({"fn":"symbol","value":"x","mover":false})", R"({"fn":"symbol","value":"x"})"},
        {R"({"fn":"symbol","value":"x","condition":"c","conditionArgs":[],"extra":null})",
         R"({"fn":"symbol","value":"x"})"},
        {R"({"fn":"fraction","args":[{"fn":"nonsense","args":[]},{"fn":"symbol","value":"x"}]})",
         R"({"fn":"fraction","args":[{"fn":"symbol","value":"Error"},{"fn":"symbol","value":"x"}]})"},
        {R"({"fn":"plus","args":[{"fn":"symbol","value":"a"},7,"b"]})",
         R"({"fn":"plus","args":[{"fn":"symbol","value":"a"},{"fn":"symbol","value":"Error"},)"
         R"({"fn":"symbol","value":"Error"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(roundTrip(c.json), c.expected);
    }
}

TEST_F(JSONTest, MalformedTextYieldsTheErrorSymbol)
{
    // Balanced brackets, 100000 levels deep, test nesting alone: the reader must return a result
    // without exhausting the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The same test of depth through objects and their args arrays. The 5000 levels are opened and
    // never closed, so the text is also incomplete.
    const std::string deepObjects = [] {
        std::string s;
        for (int i = 0; i < 5000; ++i)
            s += R"({"fn":"minus","args":[)";
        return s;
    }();
    // In contrast to a bad argument inside a good parent, a syntax error or an unusable member of
    // the root object replaces the whole tree. Counts and types are strict: integral fails with
    // three arguments because the bounds come as a pair, and order must be present and be a
    // string, so the number 2 is refused.
    const std::string texts[] = {
        "",
        "   ",
        "{}",
        "[]",
        "null",
        "true",
        "12",
        "\"text\"",
        "{",
        "{\"fn\":",
        "{\"fn\":\"symbol\"",
        R"({"fn":"symbol","value":"unterminated})",
        R"({"fn":"symbol","value":"x\u12"})",
        R"({"fn":"symbol","value":"x\)",
        R"({"fn":"symbol","value":"x",})",
        R"({"fn":"plus","args":[,]})",
        R"({fn:"symbol"})",
        // Members of the wrong type or count.
        R"({"value":"x"})",
        R"({"fn":7,"value":"x"})",
        R"({"fn":"symbol"})",
        R"({"fn":"symbol","value":1})",
        R"({"fn":"number","value":null})",
        R"({"fn":"plus"})",
        R"({"fn":"plus","args":{"fn":"symbol","value":"x"}})",
        R"({"fn":"fraction","args":[{"fn":"number","value":"1"}]})",
        R"({"fn":"minus","args":[]})",
        R"({"fn":"power","args":[{"fn":"number","value":"1"}]})",
        R"({"fn":"root","args":[]})",
        R"({"fn":"sum","args":[{"fn":"number","value":"1"}]})",
        R"({"fn":"integral","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"},)"
        R"({"fn":"number","value":"0"}]})",
        R"({"fn":"derivative","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"}]})",
        R"({"fn":"derivative","args":[{"fn":"symbol","value":"f"},{"fn":"symbol","value":"x"}],"order":2})",
        R"({"fn":"prime","args":[{"fn":"symbol","value":"f"}],"order":["1"]})",
        R"({"fn":"apply","args":[]})",
        R"({"fn":"equals","args":[{"fn":"symbol","value":"x"}]})",
        R"({"fn":"symbol","value":"x","mover":"yes"})",
        R"({"fn":"symbol","value":"x","target":1})",
        R"({"fn":"query","prompt":"p","default":{"fn":"symbol","value":"d"}})",
        R"({"fn":"sequence","args":[]})",
        R"({"fn":"mover","args":[{"fn":"symbol","value":"x"}]})",
        deep,
        deepObjects,
    };
    for (const std::string& text : texts) {
        // The two deep texts are over 100000 characters long, so the trace shows only the first
        // 80. For shorter texts, even the empty one, substr returns what there is.
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_TRUE(isErrorSymbol(JSONParser(text).doParse()));
    }
}

TEST_F(JSONTest, ReadObjectsCarryTheirMarks)
{
    // The outer object is marked mover and only its first argument target. The checks below show
    // that a mark stays on the node it was written on and spreads neither down nor up.
    auto* node = dynamic_cast<ScriptObject*>(
        JSONParser(R"({"fn":"power","args":[{"fn":"symbol","value":"x","target":true},)"
                   R"({"fn":"number","value":"2"}],"mover":true})")
            .doParse());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isMover());
    EXPECT_FALSE(node->isTarget());
    auto* power = dynamic_cast<ScriptCompositeObject*>(node);
    ASSERT_NE(power, nullptr);
    EXPECT_TRUE(dynamic_cast<ScriptObject*>(power->firstArg())->isTarget());
    // Nodes read from JSON do not come from a range of components, so code that needs a position
    // must ask hasPosition first.
    EXPECT_FALSE(node->hasPosition());
}

} // namespace
