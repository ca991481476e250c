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
// A bound's number with its sign is the negation of the number: an engine
// writer sends a number's text as a number only unsigned.
ScriptNode* boundNumber(const std::string& text)
{
    if (!text.empty() && text[0] == '-')
        return negation(number(text.substr(1)));
    return number(text);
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

BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyNegation, negation, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyComparison, comparison, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyFraction, fraction, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyPower, power, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazySymbol, symbol, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyNumber, number, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyBoundNumber, boundNumber, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazySquareRoot, squareRoot, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyFactorial, factorial, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyCall, call, 2)

} // namespace

PLineGrammar::PLineGrammar(const char* stackBase, bool bound)
    : PLineGrammar::base_type(comparison_), depth(PLineParser::maxDepth_, &nesting, stackBase)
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
    auto nested = kx_parse::depth_guard(sum_, depth);
    ScriptNode* trueAtom = ScriptAtom::trueNode;
    ScriptNode* falseAtom = ScriptAtom::falseNode;

    // One comparison at most. "<=" and ">=" need no ordering against '<' and
    // '>': a '<' followed by '=' leaves no sum to read and gives way.
    comparison_ = sum_[_val = _1] >> -(('=' >> sum_)[_val = lazyComparison("=", _val, _1)]
                                       | ('<' >> sum_)[_val = lazyComparison("<", _val, _1)]
                                       | (lit("<=") >> sum_)[_val = lazyComparison("<=", _val, _1)]
                                       | ('>' >> sum_)[_val = lazyComparison(">", _val, _1)]
                                       | (lit(">=") >> sum_)[_val = lazyComparison(">=", _val, _1)]);

    sum_ = kx_parse::sum_step(terms_);
    terms_ = signedTerm_[push_back(_val, _1)] >> *(('+' >> product_)[push_back(_val, _1)]
                                                   | ('-' >> product_)[push_back(_val, lazyNegation(_1))]);
    signedTerm_ = ('-' >> product_)[_val = lazyNegation(_1)] | product_[_val = _1];

    product_ = kx_parse::product_step(factors_);
    // A factor written next to another may not open with a sign: "x-3" and
    // "2-3" are differences, not the product with the number -3. Only the
    // first factor of a product takes a signed number ("1/-2", "x^ -2").
    // A '*' between factors is the same product written out, as engines and
    // users write it ("3*x^2"); after a '*' a signed number is no difference.
    factors_ = quotient_[push_back(_val, _1)]
               >> *(('*' >> quotient_[push_back(_val, _1)]) | (!lit('-') >> quotient_[push_back(_val, _1)]));
    quotient_ = power_[_val = _1] >> *('/' >> power_[_val = lazyFraction(_val, _1)]);
    power_ = postfix_[_val = _1] >> -((lit("^-") >> postfix_)[_val = lazyPower(_val, lazyNegation(_1))]
                                      | ('^' >> postfix_)[_val = lazyPower(_val, _1)]);

    postfix_ = (lit("exp[") >> nested >> ']')[_val = lazyPower(lazySymbol(std::string("e")), _1)]
               | (lit("sqrt[") >> nested >> ']')[_val = lazySquareRoot(_1)] | call_[_val = _1]
               | (primary_[_val = _1] >> -lit('!')[_val = lazyFactorial(_val)]);

    call_ = identifier_[_a = lazySymbol(_1)] >> '[' >> nested[push_back(_b, _1)]
            >> *(',' >> nested[push_back(_b, _1)]) >> lit(']')[_val = lazyCall(_a, _b)];

    primary_ = number_[_val = _1] | lit("true")[_val = phx::val(trueAtom)]
               | lit("false")[_val = phx::val(falseAtom)] | lit("pi")[_val = lazySymbol(std::string("kxPi"))]
               | symbol_[_val = _1] | ('(' >> nested >> ')')[_val = _1];

    symbol_ = identifier_[_val = lazySymbol(_1)];
    if (!bound) {
        number_ = numberText_[_val = lazyNumber(_1)];
        numberText_ = lexeme[raw[-lit('-') >> +digit >> -('.' >> +digit)]];
    } else {
        number_ = numberText_[_val = lazyBoundNumber(_1)];
        // The exponent is the number's only where digits follow the e: 2e,
        // 2e-x and 2e - 3 keep Euler's number. A point right after a number
        // ends the reading, so that 1.2.3 is refused rather than read as
        // 1.2 times .3.
        numberText_ = lexeme[raw[-lit('-') >> ((+digit >> -('.' >> *digit)) | ('.' >> +digit))
                                 >> -((lit('e') | lit('E')) >> -(lit('+') | lit('-')) >> +digit)]
                             >> !lit('.')];
    }
    identifier_ = lexeme[raw[alpha >> *(alnum | '_')]];
}
