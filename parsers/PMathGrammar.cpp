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

BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, wrapOr_, wrapOr, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, wrapSum_, wrapSum, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, wrapProduct_, wrapProduct, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, wrapDot_, wrapDot, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, attachExpression_, attachExpression, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, attachOperands_, attachOperands, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, attachArgument_, attachArgument, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, attachBracketArguments_, attachBracketArguments, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, attachPrime_, attachPrime, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, functionOfName_, functionOfName, 1)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, negation_, negation, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, factorial_, factorial, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, power_, power, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, group_, group, 3)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, pair_, pair, 2)
BOOST_PHOENIX_ADAPT_FUNCTION(ScriptNode*, limitParameters_, limitParameters, 3)

} // namespace

ScriptNode* kx_parse::makeFraction(ScriptNode* numerator, ScriptNode* denominator)
{
    return new ScriptFractionObject(span(numerator, denominator), numerator, denominator);
}

PMathGrammar::PMathGrammar(Start start, int* nesting, int maxDepth, const char* stackBase)
    : PMathGrammar::base_type(start == SubscriptPairStart ? subscriptPair
                              : start == LimitStart       ? limit
                                                          : expression),
      depth(maxDepth, nesting, stackBase)
{
    using kx_parse::as_term;
    using phx::clear;
    using phx::push_back;
    using qi::_1;
    using qi::_a;
    using qi::_b;
    using qi::_c;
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
    auto callAhead = as_term(kx_parse::pmath_call_ahead_parser());
    auto nestedSum = kx_parse::depth_guard(sum, depth);
    auto nestedProduct = kx_parse::depth_guard(product, depth);
    auto nestedSignedTerm = kx_parse::depth_guard(signedTerm, depth);
    auto nestedNegation = kx_parse::depth_guard(negation, depth);
    ScriptNode* undefinedAtom = ScriptAtom::undefinedNode;
    ScriptNode* aboveAtom = ScriptAtom::aboveNode;
    ScriptNode* belowAtom = ScriptAtom::belowNode;

    expression = orList[_val = wrapOr_(_1)];
    orList = relation[push_back(_val, _1)] >> *(lit("or") >> relation[push_back(_val, _1)]);
    subscriptPair = sum[_val = _1] >> -(Char(',') >> sum[_val = pair_(_val, _1)]);
    limit = limitParameters[_val = _1];

    // One comparison between two sums, never chained.
    relation = sum[_val = _1] >> -(comparison[_a = _1] >> sum[_val = attachOperands_(_val, _a, _1)]);

    sum = terms[_val = wrapSum_(_1)];
    terms = signedTerm[push_back(_val, _1)]
            >> *((lit('+') >> signedTerm[push_back(_val, _1)]) | negation[push_back(_val, _1)]);
    signedTerm = product[_val = _1] | negation[_val = _1];
    negation = (Char('-')[_a = _1] >> nestedNegation[_val = negation_(_a, _1)])
               | (Char('-')[_a = _1] >> product[_val = negation_(_a, _1)]);

    product = factorList[_val = wrapProduct_(_1)];
    factorList = factor[push_back(_val, _1)] >> *factor[push_back(_val, _1)];
    factor = kx_parse::factor_parser<decltype(postfixTerm), decltype(call)>(postfixTerm, call);

    // Operator constructs take the operand to their right; a summation also
    // takes a negated one.
    postfixTerm =
        (Object(PDerivativeOperatorLexeme)[_a = _1] >> nestedProduct[_val = attachExpression_(_a, _1)])
        | (Object(PLimitLexeme)[_a = _1] >> nestedProduct[_val = attachExpression_(_a, _1)])
        | (Object(PSummationLexeme)[_a = _1] >> nestedSignedTerm[_val = attachExpression_(_a, _1)])
        | matrixProduct[_val = _1]
        | (primary[_val = _1]
           >> -(Object(PExponentLexeme)[_val = attachExpression_(_1, _val)]
                | Object(PPrimeLexeme)[_val = attachExpression_(_1, _val)]
                | Char('!')[_val = factorial_(_val, _1)] | (lit('^') >> primary[_val = power_(_val, _1)])));

    matrixProduct = matrixList[_val = wrapDot_(_1)];
    matrixList = matrix[push_back(_val, _1)] >> *matrix[push_back(_val, _1)];
    matrix = Object(PMatrixLexeme)[_val = _1] >> -Object(PExponentLexeme)[_val = attachExpression_(_1, _val)];

    primary = number[_val = _1]
              | (name[_val = _1] >> -Object(PSubscriptLexeme)[_val = attachExpression_(_1, _val)])
              | Object(POperandLexeme)[_val = _1] | group[_val = _1];

    group = Char('(')[_a = _1] >> nestedSum[_b = _1] >> Char(')')[_val = group_(_a, _b, _1)];

    // An exponent on a function name holds the whole application as its base;
    // a named function without brackets takes one postfix term; a name with a
    // prime or with square brackets is a call, whose bracket groups all add to
    // one argument list.
    call = (functionName[_a = _1] >> Object(PExponentLexeme)[_val = attachExpression_(_1, _a)]
            >> postfixTerm[attachArgument_(_a, _1)])
           | (functionName[_a = _1] >> postfixTerm[_val = attachArgument_(_a, _1)])
           | (callAhead >> name[_a = functionOfName_(_1)] >> Object(PPrimeLexeme)[attachPrime_(_a, _1)]
              >> lit('[') >> nestedSum[push_back(_b, _1)] >> *(lit(',') >> nestedSum[push_back(_b, _1)])
              >> Char(']')[_val = attachBracketArguments_(_a, _b, _1)])
           | (callAhead >> name[_a = functionOfName_(_1)]
              >> +(lit('[')[clear(_b)] >> nestedSum[push_back(_b, _1)]
                   >> *(lit(',') >> nestedSum[push_back(_b, _1)])
                   >> Char(']')[attachBracketArguments_(_a, _b, _1)]))[_val = _a];

    limitParameters = name[_a = _1] >> arrow[_c = phx::val(undefinedAtom)] >> sum[_b = _1]
                      >> -(Object(PApproachAboveLexeme)[_c = phx::val(aboveAtom)]
                           | Object(PApproachBelowLexeme)[_c = phx::val(belowAtom)])
                      >> eps[_val = limitParameters_(_a, _b, _c)];
}
