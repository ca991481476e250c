// The options literal: what parses and the JSON it becomes, what is refused,
// strings escaped into valid JSON, and nesting that cannot exhaust the stack.
#include "export/JParser.h"

#include <gtest/gtest.h>

namespace {

struct LiteralCase {
    const char* text;
    bool parses;
    const char* json; // when it parses
};

TEST(JParser, LiteralsBecomeJSONOrAreRefused)
{
    const LiteralCase cases[] = {
        {R"({title: "My notes", size: 12, tags: ["a", "b"], show: true})", true,
         R"({"title":"My notes","size":12,"tags":["a","b"],"show":true})"},
        {"{a:1}", true, R"({"a":1})"},
        {R"({"a":1})", true, R"({"a":1})"},
        {R"({a:" x "})", true, R"({"a":" x "})"},
        {"5", true, "5"},
        {R"("x")", true, R"("x")"},
        {"[1,2]", true, "[1,2]"},
        {"true", true, "true"},
        {"[]", true, "[]"},
        {"{a:[]}", true, R"({"a":[]})"},
        {"{}", true, "{}"},
        {"{ a : { b : [ -0.5 , .5 , 5. ] } }", true, R"({"a":{"b":[-0.5,0.5,5]}})"},
        {"{true:false}", true, R"({"true":false})"},
        {"{a:1}  \n\t ", true, R"({"a":1})"},
        {"   \n ", true, ""},
        {"", true, ""},
        {"{a:1,}", false, nullptr},
        {"[1,]", false, nullptr},
        {"[,1]", false, nullptr},
        {"{'a':1}", false, nullptr},
        {"{a:null}", false, nullptr},
        {"{a_b:1}", false, nullptr},
        {"{1a:1}", false, nullptr},
        {"{a:}", false, nullptr},
        {"{a:1} x", false, nullptr},
        {"-", false, nullptr},
        {".", false, nullptr},
        {"{a b:1}", false, nullptr},
        {"- 5", false, nullptr},
        {R"("open)", false, nullptr},
        {"{a:1", false, nullptr},
    };
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE(c.text);
        JParser parser(c.text);
        const std::string json = parser.doParse();
        EXPECT_EQ(parser.succeeded(), c.parses);
        EXPECT_EQ(json, c.parses ? std::string(c.json) : std::string());
    }
}

TEST(JParser, StringsComeOutAsValidJSON)
{
    JParser parser("{path:\"C:\\dir\", note:\"a\tb\x01\"}");
    EXPECT_EQ(parser.doParse(), R"({"path":"C:\\dir","note":"a\u0009b\u0001"})");
    EXPECT_TRUE(parser.succeeded());
}

TEST(JParser, DeepNestingIsRefusedNotOverflowed)
{
    for (int depth : {150, 100000}) {
        JParser parser(std::string(size_t(depth), '[') + std::string(size_t(depth), ']'));
        const std::string json = parser.doParse();
        EXPECT_EQ(parser.succeeded(), depth < 200) << depth;
    }
}

} // namespace
