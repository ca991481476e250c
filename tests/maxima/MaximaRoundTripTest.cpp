// The input writer and the output reader against the real Maxima: every
// operator form written inside every other, on either side, must parse in
// Maxima to the tree the writer meant; and answers Maxima prints, read and
// written back, must be what Maxima printed. Skipped where maxima is not on
// PATH.
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/PMaximaParser.h"

#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIfExpression.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/support/RequiredProgram.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kind = MaximaReply::Kind;
using Nodes = std::vector<ScriptNode*>;

ScriptNode* sym(const std::string& name)
{
    return new ScriptSymbolObject(name);
}
ScriptNode* apply(const char* head, const Nodes& args)
{
    return new ScriptFunctionObject(sym(head), args);
}

// One operator form of the writer: its name, its number of operands, and how
// it is built from them.
struct Form {
    const char* name;
    size_t arity;
    std::function<ScriptNode*(const Nodes&)> make;
    // Forms of one associative operator, which Maxima gathers into one node
    // however they are grouped: compared after simplification.
    const char* family = "";
    // Maxima refuses a logical operand ("or", a relation) where it wants an
    // algebraic one and the other way round: 'a' algebraic, 'l' logical,
    // '*' either, for what the form takes and what it gives.
    const char* takes = "aaa"; // for each place
    char gives = 'a';
};

const std::vector<Form>& forms()
{
    static const std::vector<Form> all = {
        {"sum", 2, [](const Nodes& o) { return new ScriptSumObject(o); }, "+"},
        {"difference", 2,
         [](const Nodes& o) {
             return new ScriptSumObject(Nodes{o[0], new ScriptNegationObject(o[1], false, false)});
         },
         "+"},
        {"negation", 1, [](const Nodes& o) { return new ScriptNegationObject(o[0], false, false); }},
        {"product", 2, [](const Nodes& o) { return new ScriptProductObject(o); }, "*"},
        {"fraction", 2, [](const Nodes& o) { return new ScriptFractionObject(o[0], o[1]); }},
        {"dot", 2, [](const Nodes& o) { return new ScriptDotObject(new ScriptList(o), false, false); }, "."},
        {"power", 2, [](const Nodes& o) { return new ScriptExponentObject(o[0], o[1]); }},
        {"root", 2, [](const Nodes& o) { return new ScriptRootObject(o[0], o[1]); }},
        {"factorial", 1, [](const Nodes& o) { return new ScriptFactorialObject(o[0], false, false); }},
        {"equation", 2, [](const Nodes& o) { return new ScriptComparisonObject("=", o[0], o[1]); }, "", "aa",
         'l'},
        {"less", 2, [](const Nodes& o) { return new ScriptComparisonObject("<", o[0], o[1]); }, "", "aa",
         'l'},
        {"unequal", 2, [](const Nodes& o) { return new ScriptComparisonObject("#", o[0], o[1]); }, "", "aa",
         'l'},
        {"or", 2, [](const Nodes& o) { return new ScriptOrObject(o); }, "or", "ll", 'l'},
        {"and", 2, [](const Nodes& o) { return apply("and", o); }, "and", "ll", 'l'},
        {"not", 1, [](const Nodes& o) { return apply("not", o); }, "", "ll", 'l'},
        {"matrix power", 2, [](const Nodes& o) { return apply("^^", o); }},
        {"double factorial", 1, [](const Nodes& o) { return apply("!!", o); }},
        {"if", 3, [](const Nodes& o) { return new ScriptIfExpression(o[0], o[1], o[2]); }, "", "l**", '*'},
        {"subscript", 2, [](const Nodes& o) { return new ScriptSubscriptObject(o[0], o[1]); }, "", "**", '*'},
        {"call", 1, [](const Nodes& o) { return apply("f", o); }, "", "**", '*'},
    };
    return all;
}

Nodes leaves(const char* names, size_t count)
{
    Nodes made;
    for (size_t i = 0; i < count; ++i)
        made.push_back(sym(std::string(1, names[i])));
    return made;
}

// A Maxima string holding text exactly.
std::string maximaString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

class MaximaRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("maxima"), "maxima"));
        ASSERT_TRUE(session_.start("maxima", 120000)) << session_.error().toStdString();
        ASSERT_EQ(static_cast<int>(session_.request("display2d : false;", 60000).kind),
                  static_cast<int>(Kind::Answer));
    }

    // Maxima's verdicts, one for each pair of texts: true when both parse to
    // the same tree (unsimplified when raw, else after simplification).
    std::vector<std::string> sameTrees(const std::vector<std::pair<std::string, std::string>>& pairs,
                                       bool raw)
    {
        std::string request = std::string("block([simp:") + (raw ? "false" : "true") + "],[";
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0)
                request += ",";
            // An application whose head is an expression is written quoted,
            // which Maxima reads as the application itself.
            const bool quoted = pairs[i].second.compare(0, 2, "'(") == 0;
            request += "is(parse_string(" + maximaString(pairs[i].first) + ") = "
                       + (quoted ? "eval_string(" : "parse_string(") + maximaString(pairs[i].second) + "))";
        }
        request += "]);";
        MaximaReply reply = session_.request(request, 120000);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Answer)) << reply.text;
        std::vector<std::string> verdicts;
        std::string text = reply.text;
        if (text.size() < 2)
            return verdicts;
        text = text.substr(1, text.size() - 2);
        size_t from = 0;
        for (size_t comma = text.find(',');; comma = text.find(',', from)) {
            std::string verdict =
                text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            verdict.erase(0, verdict.find_first_not_of(' '));
            verdicts.push_back(verdict);
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        return verdicts;
    }

    ScriptEnable nodes_;
    MaximaSession session_;
};

} // namespace

// For each operator form as the parent, each form as the child in each of
// the parent's places: the written text must parse in Maxima to the tree in
// which the child is explicitly enclosed.
TEST_F(MaximaRoundTripTest, WriterFollowsMaximasPrecedence)
{
    std::vector<Form> children = forms();
    children.push_back({"number", 0, [](const Nodes&) { return new ScriptNumberObject(std::string("2")); }});
    for (const Form& parent : forms()) {
        SCOPED_TRACE(parent.name);
        std::vector<std::pair<std::string, std::string>> pairs[2];
        std::vector<std::string> names[2];
        for (size_t place = 0; place < parent.arity; ++place) {
            for (const Form& child : children) {
                const char takes = parent.takes[place];
                if (takes != '*' && child.gives != '*' && takes != child.gives)
                    continue;
                // A number has no index in Maxima; a condition in the else
                // place is written with elseif, as Maxima prints it (a tree of
                // its own, checked with the answers below).
                const std::string pair = std::string(parent.name) + "/" + child.name + std::to_string(place);
                if (pair == "subscript/number0" || pair == "if/if2")
                    continue;
                auto build = [&](bool enclose) {
                    Nodes operands = leaves("pqr", parent.arity);
                    ScriptNode* inner = child.make(leaves("abc", child.arity));
                    operands[place] = enclose ? new ScriptGroupObject(inner, false, false) : inner;
                    return MathMaximaMaker::write(parent.make(operands), false);
                };
                const bool associative = *parent.family && std::string(parent.family) == child.family;
                pairs[associative].emplace_back(build(false), build(true));
                names[associative].push_back(std::string(child.name) + " in place "
                                             + std::to_string(place + 1));
            }
        }
        for (int associative = 0; associative < 2; ++associative) {
            if (pairs[associative].empty())
                continue;
            std::vector<std::string> verdicts = sameTrees(pairs[associative], !associative);
            ASSERT_EQ(verdicts.size(), pairs[associative].size());
            for (size_t i = 0; i < verdicts.size(); ++i)
                EXPECT_EQ(verdicts[i], "true") << names[associative][i] << ": " << pairs[associative][i].first
                                               << " is not " << pairs[associative][i].second;
        }
    }
}

// Answers in every form Maxima prints, read by the editor and written back,
// are the expression Maxima printed: nouns stay nouns, subscripted heads stay
// heads, minf stays minf, relations and logic keep their operators. Minus
// infinity printed as -inf is written as Maxima's minf.
TEST_F(MaximaRoundTripTest, AnswersComeBackAsWhatMaximaPrinted)
{
    const char* const answers[] = {
        "'f(x)",
        "'product(1/k,k,1,n)",
        "'limit(1/x,x,0,plus)",
        "'limit(sin(x)/x,x,0)",
        "'at(f(x),x = 1)",
        "'diff(f(x,y),x,1,y,1)",
        "p[2](5)",
        "li[3](z)",
        "psi[0](x)",
        "a[1,2,3]",
        "a[1][2]",
        "f(x)(y)",
        "minf",
        "%gamma*%phi",
        "{a,b,{c}}",
        "[]",
        "\"\"",
        "f()",
        "a^^2",
        "n!!",
        "(n!)!",
        "x < y",
        "[x >= 1,x # 2,f(x <= 3)]",
        "a or b and not c",
        "(a or b)*c",
        "if c then x else y",
        "if a then b elseif c then d else e",
        "x^(1/3)^2",
        "(z^a)^b",
        "z^a^b",
        "a*b . c",
        "(a*b) . c",
        "a/b . c",
        "-a . b",
        "2 . a",
        "x^-a*b",
        "asin(x)+acos(y)+atan(z)+log(w)",
        "if f(x) < f(1) then f(5) elseif f(true) then f(2)",
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* answer : answers) {
        PMaximaParser parser(answer);
        ScriptNode* tree = parser.doParse();
        EXPECT_FALSE(parser.failed()) << answer;
        // The tree, with the names in the user's spelling: which private
        // form each name takes is MaximaNameRolesTest.cpp's.
        std::string written = MaximaAllowList::userText(MathMaximaMaker::write(tree, false));
        EXPECT_EQ(written.find("unknown"), std::string::npos) << answer << " written as " << written;
        pairs.emplace_back(answer, written);
    }
    std::vector<std::string> verdicts = sameTrees(pairs, false);
    ASSERT_EQ(verdicts.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(verdicts[i], "true") << pairs[i].first << " written back as " << pairs[i].second;
    EXPECT_EQ(MathMaximaMaker::write(PMaximaParser("-inf").doParse(), false), "minf");
    EXPECT_EQ(
        session_
            .request("limit(x,x," + MathMaximaMaker::write(PMaximaParser("-inf").doParse(), false) + ");",
                     60000)
            .text,
        "minf");
}

// A line end inside a string reaches Maxima as the same string: the request
// is one line, and the string's value keeps its line end.
TEST_F(MaximaRoundTripTest, StringsKeepTheirLineEnds)
{
    const std::string answer = "[\"line one\n   two \\\"q\\\"\",\"\n\"]";
    PMaximaParser parser(answer);
    ScriptNode* tree = parser.doParse();
    ASSERT_FALSE(parser.failed());
    const std::string written = MathMaximaMaker::write(tree, false);
    EXPECT_TRUE(MathMaximaMaker::isSingleExpression(written)) << written;
    MaximaReply same =
        session_.request("is(parse_string(" + maximaString(answer) + ") = " + written + ");", 60000);
    EXPECT_EQ(same.text, "true") << written;
}
