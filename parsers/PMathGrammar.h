// The rule set of document mathematics, read component by component: "or"
// chains of relations, one comparison between two sums, sums with negated
// terms, products by juxtaposition, fractions with '/' between terms (an
// application of a function is a term like any other), named functions with
// and without brackets, operator constructs with their operand, matrices and
// their dot products, and primaries and bracketed applications with at most
// one suffix. Every node built carries the span of components it came from.
#pragma once

#include <boost/spirit/include/qi.hpp>

#include <vector>

#include "mathmodel/PComponentIterator.h"
#include "parsers/PMathPrimitives.h"
#include "parsers/PParseDepth.h"

class ScriptNode;
class ScriptPosition;

class PMathGrammar
    : public boost::spirit::qi::grammar<PComponentIterator, ScriptNode*(), kx_parse::pmath_space_parser> {
public:
    typedef PComponentIterator Iterator;
    typedef kx_parse::pmath_space_parser Skipper;
    template <class Signature>
    using Rule = boost::spirit::qi::rule<Iterator, Signature, Skipper>;
    template <class Signature, class Locals>
    using LocalRule = boost::spirit::qi::rule<Iterator, Signature, Locals, Skipper>;
    typedef std::vector<ScriptNode*> NodeList;

    enum Start { ExpressionStart, SubscriptPairStart, LimitStart };

    // nesting is the counter shared by every parse that runs inside another,
    // stackBase the address of a local of the outermost one (see depth_state).
    PMathGrammar(Start start, int* nesting, int maxDepth, const char* stackBase);

    kx_parse::depth_state<Iterator> depth;

private:
    Rule<ScriptNode*()> expression_, subscriptPair_, limit_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*>> relation_;
    Rule<ScriptNode*()> sum_, product_, signedTerm_, factor_, term_, matrixProduct_, matrix_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*>> postfixTerm_;
    // The node given, or that node with one suffix (an exponent, a prime,
    // '!' or '^' and a primary) that takes it as its base.
    Rule<ScriptNode*(ScriptNode*)> suffix_;
    Rule<ScriptNode*()> primary_;
    Rule<NodeList()> terms_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptPosition*>> negation_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*, ScriptNode*, ScriptNode*>>
        limitParameters_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*, NodeList>> call_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptPosition*, ScriptNode*>> group_;
    Rule<NodeList()> orList_, factorList_, matrixList_;
};
