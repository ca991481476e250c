// Builds the one-line rule set. The rules are written so that each part of the
// input is read once: a list is read element by element and wrapped at the
// end, instead of first trying the longer form and falling back to the single
// element, which would re-read every nested parenthesis twice per level.
#include "parsers/PLineGrammar.h"

#include <boost/phoenix.hpp>

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PLineParser.h"
#include "parsers/PListObjectSteps.h"

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;
namespace phx = boost::phoenix;

namespace {

ScriptNode* negation(ScriptNode* operand)
{
    return new ScriptNegationObject(operand, false, false);
}
ScriptNode* comparison(const char* op, ScriptNode* left, ScriptNode* right)
{
    return new ScriptComparisonObject(op, left, right);
}
ScriptNode* fraction(ScriptNode* numerator, ScriptNode* denominator)
{
    return new ScriptFractionObject(numerator, denominator);
}
ScriptNode* power(ScriptNode* base, ScriptNode* exponent)
{
    return new ScriptExponentObject(base, exponent);
}
ScriptNode* symbol(const std::string& name)
{
    return new ScriptSymbolObject(name);
}
ScriptNode* number(const std::string& text)
{
    return new ScriptNumberObject(text);
}
ScriptNode* squareRoot(ScriptNode* radicand)
{
    return new ScriptSqrtObject(radicand, false, false);
}
ScriptNode* factorial(ScriptNode* operand)
{
    return new ScriptFactorialObject(operand, false, false);
}
ScriptNode* call(ScriptNode* head, const std::vector<ScriptNode*>& arguments)
{
    return new ScriptFunctionObject(head, arguments);
}

BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, negation_, negation, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, comparison_, comparison, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, fraction_, fraction, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, power_, power, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, symbol_, symbol, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, number_, number, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, squareRoot_, squareRoot, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, factorial_, factorial, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, call_, call, 2)

} // namespace

PLineGrammar::PLineGrammar(const char* stackBase)
    : PLineGrammar::base_type(comparison), depth(PLineParser::maxDepth_, &nesting, stackBase)
{
    using ascii::alnum;
    using ascii::alpha;
    using ascii::digit;
    using phx::push_back;
    using qi::_1;
    using qi::_a;
    using qi::_b;
    using qi::_val;
    using qi::lexeme;
    using qi::lit;
    using qi::raw;

    // Every way back into a sum from inside a bracket goes through the guard.
    auto nested = kx_parse::depth_guard(sum, depth);
    ScriptNode* trueAtom = ScriptAtom::trueNode;
    ScriptNode* falseAtom = ScriptAtom::falseNode;

    // One comparison at most. "<=" and ">=" need no ordering against '<' and
    // '>': a '<' followed by '=' leaves no sum to read and gives way.
    comparison = sum[_val = _1] >> -(('=' >> sum)[_val = comparison_("=", _val, _1)]
                                     | ('<' >> sum)[_val = comparison_("<", _val, _1)]
                                     | (lit("<=") >> sum)[_val = comparison_("<=", _val, _1)]
                                     | ('>' >> sum)[_val = comparison_(">", _val, _1)]
                                     | (lit(">=") >> sum)[_val = comparison_(">=", _val, _1)]);

    sum = kx_parse::sum_step(terms);
    terms = signedTerm[push_back(_val, _1)]
            >> *(('+' >> product)[push_back(_val, _1)] | ('-' >> product)[push_back(_val, negation_(_1))]);
    signedTerm = ('-' >> product)[_val = negation_(_1)] | product[_val = _1];

    product = kx_parse::product_step(factors);
    // A factor written next to another may not open with a sign: "x-3" and
    // "2-3" are differences, not the product with the number -3. Only the
    // first factor of a product takes a signed number ("1/-2", "x^ -2").
    factors = quotient[push_back(_val, _1)] >> *(!lit('-') >> quotient[push_back(_val, _1)]);
    quotient = power[_val = _1] >> *('/' >> power[_val = fraction_(_val, _1)]);
    power = postfix[_val = _1] >> -((lit("^-") >> postfix)[_val = power_(_val, negation_(_1))]
                                    | ('^' >> postfix)[_val = power_(_val, _1)]);

    postfix = (lit("exp[") >> nested >> ']')[_val = power_(symbol_(std::string("e")), _1)]
              | (lit("sqrt[") >> nested >> ']')[_val = squareRoot_(_1)] | call[_val = _1]
              | (primary[_val = _1] >> -lit('!')[_val = factorial_(_val)]);

    call = identifier[_a = symbol_(_1)] >> '[' >> nested[push_back(_b, _1)]
           >> *(',' >> nested[push_back(_b, _1)]) >> lit(']')[_val = call_(_a, _b)];

    primary = number[_val = _1] | lit("true")[_val = phx::val(trueAtom)]
              | lit("false")[_val = phx::val(falseAtom)] | lit("pi")[_val = symbol_(std::string("kxPi"))]
              | symbol[_val = _1] | ('(' >> nested >> ')')[_val = _1];

    number = numberText[_val = number_(_1)];
    symbol = identifier[_val = symbol_(_1)];
    numberText = lexeme[raw[-lit('-') >> +digit >> -('.' >> +digit)]];
    identifier = lexeme[raw[alpha >> *(alnum | '_')]];
}
