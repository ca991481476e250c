// The rule set of the one-line expression notation: sums written with '+'
// and '-', products by juxtaposition or with '*', fractions with '/', one
// power per operand, '!', calls with square brackets, "exp[" and "sqrt[",
// parentheses, numbers, identifiers, "true", "false", "pi" and one
// comparison at the top. Read as a plot's bound, a number may also carry an
// exponent or have its point at either end.
#pragma once

#include <boost/spirit/include/qi.hpp>

#include <string>
#include <vector>

#include "parsers/PParseDepth.h"

class ScriptNode;

namespace kx_parse {
typedef std::string::const_iterator line_iterator;
typedef boost::spirit::ascii::space_type line_skipper;
} // namespace kx_parse

class PLineGrammar
    : public boost::spirit::qi::grammar<kx_parse::line_iterator, ScriptNode*(), kx_parse::line_skipper> {
public:
    typedef kx_parse::line_iterator Iterator;
    typedef kx_parse::line_skipper Skipper;
    template <class Signature>
    using Rule = boost::spirit::qi::rule<Iterator, Signature, Skipper>;
    template <class Signature, class Locals>
    using LocalRule = boost::spirit::qi::rule<Iterator, Signature, Locals, Skipper>;

    // stackBase: the address of a local of the caller (see depth_state);
    // bound: numbers as a plot's bound writes them.
    PLineGrammar(const char* stackBase, bool bound);

    int nesting = 0;
    kx_parse::depth_state<Iterator> depth;

private:
    Rule<ScriptNode*()> comparison_, sum_, signedTerm_, product_, quotient_, power_, postfix_, primary_,
        number_, symbol_;
    Rule<std::vector<ScriptNode*>()> terms_, factors_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*, std::vector<ScriptNode*>>> call_;
    Rule<std::string()> numberText_, identifier_;
};
