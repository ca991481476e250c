// The rule set of document mathematics, read component by component: "or"
// chains of relations, one comparison between two sums, sums with negated
// terms, products by juxtaposition, fractions with '/', named functions with
// and without brackets, operator constructs with their operand, matrices and
// their dot products, and primaries with at most one suffix. Every node built
// carries the span of components it came from.
#pragma once

#include <boost/spirit/include/qi.hpp>

#include <vector>

#include "mathmodel/PComponentIterator.h"
#include "parsers/PMathPrimitives.h"
#include "parsers/PParseDepth.h"

class ScriptNode;
class ScriptPosition;

namespace kx_parse {

ScriptNode* makeFraction(ScriptNode* numerator, ScriptNode* denominator);

// A factor: the fraction of postfix terms when a '/' follows the first term,
// else an application of a named function or a bracketed call, else the
// postfix term alone. The first term is read once and kept, so that the
// fallback costs nothing and nested operands are never read twice over.
template <class TermRule, class CallRule>
struct factor_parser : qi::primitive_parser<factor_parser<TermRule, CallRule>> {
    template <class Context, class Iterator>
    struct attribute {
        typedef ScriptNode* type;
    };

    factor_parser(const TermRule& termRule, const CallRule& callRule) : term(&termRule), call(&callRule) {}

    template <class Iterator, class Context, class Skipper, class Attribute>
    bool parse(Iterator& first, const Iterator& last, Context& context, const Skipper& skipper,
               Attribute& attr) const
    {
        Iterator start = first;
        ScriptNode* node = nullptr;
        if (!term->parse(first, last, context, skipper, node)) {
            first = start;
            ScriptNode* applied = nullptr;
            if (!call->parse(first, last, context, skipper, applied)) {
                first = start;
                return false;
            }
            boost::spirit::traits::assign_to(applied, attr);
            return true;
        }
        Iterator afterTerm = first;
        bool fraction = false;
        for (;;) {
            Iterator it = first;
            qi::skip_over(it, last, skipper);
            if (it == last || valueAt(it) != '/')
                break;
            ++it;
            ScriptNode* denominator = nullptr;
            if (!term->parse(it, last, context, skipper, denominator))
                break;
            node = makeFraction(node, denominator);
            first = it;
            fraction = true;
        }
        if (!fraction) {
            first = start;
            ScriptNode* applied = nullptr;
            if (call->parse(first, last, context, skipper, applied)) {
                boost::spirit::traits::assign_to(applied, attr);
                return true;
            }
            first = afterTerm;
        }
        boost::spirit::traits::assign_to(node, attr);
        return true;
    }

    template <class Context>
    boost::spirit::info what(Context&) const
    {
        return boost::spirit::info("factor");
    }

    const TermRule* term;
    const CallRule* call;
};

} // namespace kx_parse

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
    Rule<ScriptNode*()> sum_, product_, signedTerm_, factor_, matrixProduct_, matrix_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*>> postfixTerm_;
    Rule<ScriptNode*()> primary_;
    Rule<NodeList()> terms_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptPosition*>> negation_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*, ScriptNode*, ScriptNode*>>
        limitParameters_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptNode*, NodeList>> call_;
    LocalRule<ScriptNode*(), boost::spirit::qi::locals<ScriptPosition*, ScriptNode*>> group_;
    Rule<NodeList()> orList_, factorList_, matrixList_;
};
