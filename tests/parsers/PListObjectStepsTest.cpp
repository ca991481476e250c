// The shared list-object steps on a small grammar of their own: each step
// builds its object from the element list the calling grammar reads, gives
// back its input when the list does not match, and fails on an element rule
// that has no definition.
#include "parsers/PListObjectSteps.h"

#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "tests/parsers/TreeForm.h"

#include <boost/phoenix.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;
typedef std::string::const_iterator It;

ScriptNode* number(const std::string& text)
{
    return new ScriptNumberObject(text);
}
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, number_, number, 1)

// "sum(1, 2)", "list(3)", "matrix(...)" over numbers; "dot(...)" names an
// element rule that is never defined.
struct StepGrammar : qi::grammar<It, ScriptNode*(), ascii::space_type> {
    StepGrammar() : StepGrammar::base_type(start)
    {
        using qi::_1;
        using qi::_val;
        digits = qi::lexeme[qi::raw[+ascii::digit]];
        element = digits[_val = number_(_1)];
        elements = element % ',';
        start = (qi::lit("sum(") >> kx_parse::sum_step(elements) >> ')')
                | (qi::lit("product(") >> kx_parse::product_step(elements) >> ')')
                | (qi::lit("list(") >> kx_parse::list_step(elements) >> ')')
                | (qi::lit("dot(") >> kx_parse::dot_step(undefinedElements) >> ')')
                | (qi::lit("or(") >> kx_parse::or_step(elements) >> ')');
    }
    qi::rule<It, ScriptNode*(), ascii::space_type> start, element;
    qi::rule<It, std::string(), ascii::space_type> digits;
    qi::rule<It, std::vector<ScriptNode*>(), ascii::space_type> elements, undefinedElements;
};

std::string run(const std::string& text)
{
    StepGrammar grammar;
    It first = text.begin();
    ScriptNode* node = nullptr;
    if (!qi::phrase_parse(first, text.end(), grammar, ascii::space, node) || first != text.end())
        return "no match";
    return treeForm(node);
}

} // namespace

TEST(PListObjectSteps, BuildOneObjectFromTheElementList)
{
    ScriptEnable nodes;
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"sum(1, 2, 3)", "plus[#1, #2, #3]"},
        {"product(4)", "times[#4]"},
        {"list(5, 6)", "list[#5, #6]"},
        {"or(7, 8)", "or[#7, #8]"},
        {"sum()", "no match"},
        {"sum(1,)", "no match"},
        {"dot(1, 2)", "no match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text), c.tree);
    }
}
