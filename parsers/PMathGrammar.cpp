// Builds the document-math rule set and the actions that assemble positioned
// nodes. Lists are read element by element and wrapped only when they hold two
// or more elements, so each component is read once per alternative that can
// take it; every way back into a sum, a product or a negation from inside a
// bracket or an operator construct passes the shared depth guard.
#include "parsers/PMathGrammar.h"

#include <boost/phoenix.hpp>

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPairObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"

namespace qi = boost::spirit::qi;
namespace phx = boost::phoenix;

namespace {

typedef std::vector<ScriptNode*> NodeList;

ScriptPosition* positionOf(ScriptNode* node)
{
    ScriptObject* object = dynamic_cast<ScriptObject*>(node);
    return object ? object->getPosition() : nullptr;
}

// From the start of a's position to the end of b's; either may lack one (a
// pair made by a subscript slot has none).
ScriptPosition* span(ScriptNode* a, ScriptNode* b)
{
    ScriptPosition* pa = positionOf(a);
    ScriptPosition* pb = positionOf(b);
    if (!pa && !pb)
        return nullptr;
    return new ScriptPosition(pa ? pa->getStart() : pb->getStart(), pb ? pb->getEnd() : pa->getEnd());
}

ScriptPosition* extend(ScriptPosition* position, ScriptNode* node)
{
    ScriptPosition* p = positionOf(node);
    return new ScriptPosition(position->getStart(), p ? p->getEnd() : position->getEnd());
}

ScriptPosition* merge(ScriptPosition* a, ScriptPosition* b)
{
    return new ScriptPosition(a->getStart(), b->getEnd());
}

template <class Object>
ScriptNode* wrap(const NodeList& list)
{
    if (list.size() == 1)
        return list.front();
    return new Object(span(list.front(), list.back()), list);
}

ScriptNode* wrapOr(const NodeList& list)
{
    return wrap<ScriptOrObject>(list);
}
ScriptNode* wrapSum(const NodeList& list)
{
    return wrap<ScriptSumObject>(list);
}
ScriptNode* wrapProduct(const NodeList& list)
{
    return wrap<ScriptProductObject>(list);
}
ScriptNode* wrapDot(const NodeList& list)
{
    return wrap<ScriptDotObject>(list);
}

// The construct takes the node as its base or operand and stands for both.
ScriptNode* attachExpression(ScriptNode* construct, ScriptNode* expression)
{
    if (ScriptObject* object = dynamic_cast<ScriptObject*>(construct))
        object->attachExpression(expression);
    return construct;
}

ScriptNode* attachOperands(ScriptNode* left, ScriptNode* comparison, ScriptNode* right)
{
    static_cast<ScriptComparisonObject*>(comparison)->addOperands(left, right);
    return comparison;
}

ScriptNode* attachArgument(ScriptNode* function, ScriptNode* argument)
{
    static_cast<ScriptFunctionObject*>(function)->attachArguments(NodeList{argument});
    return function;
}

ScriptNode* attachBracketArguments(ScriptNode* function, const NodeList& arguments, ScriptPosition* bracket)
{
    ScriptFunctionObject* f = static_cast<ScriptFunctionObject*>(function);
    f->attachArguments(arguments);
    if (f->getPosition())
        f->getPosition()->expandTo(bracket);
    return function;
}

ScriptNode* attachPrime(ScriptNode* function, ScriptNode* prime)
{
    if (ScriptObject* wrapper = dynamic_cast<ScriptObject*>(prime))
        static_cast<ScriptFunctionObject*>(function)->attachToHead(wrapper);
    return function;
}

ScriptNode* functionOfName(ScriptNode* name)
{
    return new ScriptFunctionObject(span(name, name), name);
}

ScriptNode* negation(ScriptPosition* sign, ScriptNode* operand)
{
    return new ScriptNegationObject(extend(sign, operand), operand);
}

ScriptNode* factorial(ScriptNode* operand, ScriptPosition* bang)
{
    ScriptPosition* p = positionOf(operand);
    return new ScriptFactorialObject(p ? merge(p, bang) : bang, operand);
}

ScriptNode* fraction(ScriptNode* numerator, ScriptNode* denominator)
{
    return new ScriptFractionObject(span(numerator, denominator), numerator, denominator);
}

ScriptNode* power(ScriptNode* base, ScriptNode* exponent)
{
    return new ScriptExponentObject(span(base, exponent), base, exponent);
}

ScriptNode* group(ScriptPosition* open, ScriptNode* inner, ScriptPosition* close)
{
    return new ScriptGroupObject(merge(open, close), inner);
}

ScriptNode* pair(ScriptNode* first, ScriptNode* second)
{
    return new ScriptPairObject(first, second);
}

ScriptNode* limitParameters(ScriptNode* variable, ScriptNode* value, ScriptNode* direction)
{
    return new ScriptLimitParametersObject(span(variable, value), variable, value,
                                           static_cast<ScriptAtom*>(direction));
}

BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyWrapOr, wrapOr, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyWrapSum, wrapSum, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyWrapProduct, wrapProduct, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyWrapDot, wrapDot, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyAttachExpression, attachExpression, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyAttachOperands, attachOperands, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyAttachArgument, attachArgument, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyAttachBracketArguments, attachBracketArguments, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyAttachPrime, attachPrime, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyFunctionOfName, functionOfName, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyNegation, negation, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyFactorial, factorial, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyFraction, fraction, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyPower, power, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyGroup, group, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyPair, pair, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, lazyLimitParameters, limitParameters, 3)

} // namespace

PMathGrammar::PMathGrammar(Start start, int* nesting, int maxDepth, const char* stackBase)
    : PMathGrammar::base_type(start == SubscriptPairStart ? subscriptPair_
                              : start == LimitStart       ? limit_
                                                          : expression_),
      depth(maxDepth, nesting, stackBase)
{
    using kx_parse::as_term;
    using phx::clear;
    using phx::push_back;
    using qi::_1;
    using qi::_a;
    using qi::_b;
    using qi::_c;
    using qi::_r1;
    using qi::_val;
    using qi::eps;
    using qi::lit;
    auto Char = [](char c) { return as_term(kx_parse::pmath_char_parser<char>(c)); };
    auto Object = [](PMathLexemeCode code) { return as_term(kx_parse::pmath_object_parser(code)); };

    auto name = as_term(kx_parse::pmath_name_parser());
    auto functionName = as_term(kx_parse::pmath_function_name_parser());
    auto number = as_term(kx_parse::pmath_number_parser());
    auto comparison = as_term(kx_parse::pmath_comparison_parser());
    auto arrow = as_term(kx_parse::pmath_char_parser<unsigned short>(0x2192));
    auto timesSign = as_term(kx_parse::pmath_char_parser<unsigned short>(0x00B7));
    auto callAhead = as_term(kx_parse::pmath_call_ahead_parser());
    auto bracketAhead = as_term(kx_parse::pmath_bracket_ahead_parser());
    auto nestedSum = kx_parse::depth_guard(sum_, depth);
    auto nestedProduct = kx_parse::depth_guard(product_, depth);
    auto nestedSignedTerm = kx_parse::depth_guard(signedTerm_, depth);
    auto nestedNegation = kx_parse::depth_guard(negation_, depth);
    ScriptNode* undefinedAtom = ScriptAtom::undefinedNode;
    ScriptNode* aboveAtom = ScriptAtom::aboveNode;
    ScriptNode* belowAtom = ScriptAtom::belowNode;

    expression_ = orList_[_val = lazyWrapOr(_1)];
    orList_ = relation_[push_back(_val, _1)] >> *(lit("or") >> relation_[push_back(_val, _1)]);
    subscriptPair_ = sum_[_val = _1] >> -(Char(',') >> sum_[_val = lazyPair(_val, _1)]);
    limit_ = limitParameters_[_val = _1];

    // One comparison between two sums, never chained.
    relation_ = sum_[_val = _1] >> -(comparison[_a = _1] >> sum_[_val = lazyAttachOperands(_val, _a, _1)]);

    sum_ = terms_[_val = lazyWrapSum(_1)];
    terms_ = signedTerm_[push_back(_val, _1)]
             >> *((lit('+') >> signedTerm_[push_back(_val, _1)]) | negation_[push_back(_val, _1)]);
    signedTerm_ = product_[_val = _1] | negation_[_val = _1];
    negation_ = (Char('-')[_a = _1] >> nestedNegation[_val = lazyNegation(_a, _1)])
                | (Char('-')[_a = _1] >> product_[_val = lazyNegation(_a, _1)]);

    product_ = factorList_[_val = lazyWrapProduct(_1)];
    // Factors stand side by side; two numbers have the multiplication sign
    // U+00B7 between them, as the result builder writes them.
    factorList_ = factor_[push_back(_val, _1)] >> *(qi::omit[-timesSign] >> factor_[push_back(_val, _1)]);
    // The terms of a quotient nest to the left; an application of a named
    // function or a call is a term like a postfix term, so that it can stand
    // on either side of a '/'. The call is tried first: a plain name fails
    // it at once, and a function name must not be read as a lone symbol.
    factor_ = term_[_val = _1] >> *(lit('/') >> term_[_val = lazyFraction(_val, _1)]);
    term_ = call_[_val = _1] | postfixTerm_[_val = _1];

    // Operator constructs take the operand to their right; a summation also
    // takes a negated one.
    postfixTerm_ =
        (Object(PDerivativeOperatorLexeme)[_a = _1] >> nestedProduct[_val = lazyAttachExpression(_a, _1)])
        | (Object(PLimitLexeme)[_a = _1] >> nestedProduct[_val = lazyAttachExpression(_a, _1)])
        | (Object(PSummationLexeme)[_a = _1] >> nestedSignedTerm[_val = lazyAttachExpression(_a, _1)])
        | matrixProduct_[_val = _1] | (primary_[_a = _1] >> suffix_(_a)[_val = _1]);

    suffix_ = eps[_val = _r1] >> -(Object(PExponentLexeme)[_val = lazyAttachExpression(_1, _val)]
                                   | Object(PPrimeLexeme)[_val = lazyAttachExpression(_1, _val)]
                                   | Char('!')[_val = lazyFactorial(_val, _1)]
                                   | (lit('^') >> primary_[_val = lazyPower(_val, _1)]));

    matrixProduct_ = matrixList_[_val = lazyWrapDot(_1)];
    matrixList_ = matrix_[push_back(_val, _1)] >> *matrix_[push_back(_val, _1)];
    matrix_ =
        Object(PMatrixLexeme)[_val = _1] >> -Object(PExponentLexeme)[_val = lazyAttachExpression(_1, _val)];

    primary_ = number[_val = _1]
               | (name[_val = _1] >> -Object(PSubscriptLexeme)[_val = lazyAttachExpression(_1, _val)])
               | Object(POperandLexeme)[_val = _1] | group_[_val = _1];

    group_ = Char('(')[_a = _1] >> nestedSum[_b = _1] >> Char(')')[_val = lazyGroup(_a, _b, _1)];

    // An exponent on a function name holds the whole application as its base.
    // A named function followed by a bracketed argument is applied to it, and
    // a suffix after the closing bracket belongs to the application, as it
    // does after the ']' of a call. Without brackets a named function takes
    // one postfix term, suffix included. A name with a prime or with square
    // brackets is a call, whose bracket groups all add to one argument list.
    call_ = (functionName[_a = _1] >> Object(PExponentLexeme)[_val = lazyAttachExpression(_1, _a)]
             >> postfixTerm_[lazyAttachArgument(_a, _1)])
            | (functionName[_a = _1] >> bracketAhead >> primary_[lazyAttachArgument(_a, _1)]
               >> suffix_(_a)[_val = _1])
            | (functionName[_a = _1] >> postfixTerm_[_val = lazyAttachArgument(_a, _1)])
            | (callAhead >> name[_a = lazyFunctionOfName(_1)] >> Object(PPrimeLexeme)[lazyAttachPrime(_a, _1)]
               >> lit('[') >> nestedSum[push_back(_b, _1)] >> *(lit(',') >> nestedSum[push_back(_b, _1)])
               >> Char(']')[lazyAttachBracketArguments(_a, _b, _1)] >> suffix_(_a)[_val = _1])
            | (callAhead >> name[_a = lazyFunctionOfName(_1)]
               >> +(lit('[')[clear(_b)] >> nestedSum[push_back(_b, _1)]
                    >> *(lit(',') >> nestedSum[push_back(_b, _1)])
                    >> Char(']')[lazyAttachBracketArguments(_a, _b, _1)])
               >> suffix_(_a)[_val = _1]);

    limitParameters_ = name[_a = _1] >> arrow[_c = phx::val(undefinedAtom)] >> sum_[_b = _1]
                       >> -(Object(PApproachAboveLexeme)[_c = phx::val(aboveAtom)]
                            | Object(PApproachBelowLexeme)[_c = phx::val(belowAtom)])
                       >> eps[_val = lazyLimitParameters(_a, _b, _c)];
}
