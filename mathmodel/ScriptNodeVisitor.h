// The visitor scheme of expression trees: one small interface per node class
// (and one per family: patterns, math objects, composite objects). A concrete
// visitor derives from ScriptNodeVisitor and from the interfaces of the classes
// it handles; a node's accept offers itself to its own interface first, then to
// its family's, and falls back to visitScriptNode.
#pragma once

// Routes a node to the handler a visitor has for it, so that an operation on expression trees can
// be added without touching the node classes. A node's accept passes itself and one visit
// operation to offerScriptVisitor, which asks the visitor at run time whether it has that
// interface and makes the call if so. The true or false it answers tells accept whether to stop or
// to try a broader handler. Visit operations return nothing, so a visitor gathers its results in
// its own fields. Nothing here walks into children: a visit operation that wants them visited has
// to see to that itself.
class ScriptNode;

// The interfaces take nodes by pointer only, so names are enough here and the header needs none of
// the node headers. A source file that calls offerScriptVisitor does need the full class of the
// node it passes when the operation takes a base class, because the pointer is then converted to
// that base.
class ScriptAtom;
class ScriptInteger;
class ScriptString;
class ScriptConcatenation;
class ScriptEquality;
class ScriptAttribute;
class ScriptList;
class ScriptPosition;
class ScriptVariable;
class ScriptFunctionCall;
class ScriptFunctionClause;
class ScriptPureFunction;
class ScriptAssignment;
class ScriptVerify;
class ScriptIfFunction;
class ScriptIfExpression;
class ScriptPattern;
class ScriptZeroOnePattern;
class ScriptZeroMorePattern;
class ScriptOneMorePattern;
class ScriptTerminalPattern;
class ScriptObject;
class ScriptLiteralObject;
class ScriptNumberObject;
class ScriptSymbolObject;
class ScriptQueryObject;
class ScriptPairObject;
class ScriptDrawingVariableObject;
class ScriptCompositeObject;
class ScriptListObject;
class ScriptGroupObject;
class ScriptMarkerObject;
class ScriptNegationObject;
class ScriptMoverObject;
class ScriptTargetObject;
class ScriptFunctionObject;
class ScriptCalculationObject;
class ScriptAbsoluteValueObject;
class ScriptFactorialObject;
class ScriptSqrtObject;
class ScriptRootObject;
class ScriptExponentObject;
class ScriptSubscriptObject;
class ScriptFractionObject;
class ScriptComparisonObject;
class ScriptSumObject;
class ScriptProductObject;
class ScriptDotObject;
class ScriptOrObject;
class ScriptEqnSetObject;
class ScriptLimitParametersObject;
class ScriptLimitObject;
class ScriptDerivativeObject;
class ScriptPrimeObject;
class ScriptPartialDerivativeObject;
class ScriptIntegralObject;
class ScriptSummationObject;
class ScriptMatrixObject;
class ScriptTableObject;
class ScriptTwoDTableObject;
class ScriptPiecewiseObject;
class ScriptPointObject;

// The root is the static type in which visitors travel through accept. It must stay polymorphic,
// since the dynamic_cast in offerScriptVisitor starts from it, and the handler interfaces do not
// derive from it: a concrete visitor joins the two sides by multiple inheritance.
class ScriptNodeVisitor {
public:
    virtual ~ScriptNodeVisitor() = default;
    // Being pure, this forces every concrete visitor to decide what happens to nodes it has no
    // handler for. ScriptNode::accept calls it directly, so a node class that does not override
    // accept and inherits no other override arrives here. A visitor that stores the pointer beyond
    // the visit must make sure the node is kept, or the next sweep may delete it.
    virtual void visitScriptNode(ScriptNode* node) = 0;
};

// Offers a node to one interface of a visitor: calls the operation and answers
// true when the visitor implements the interface, answers false otherwise.
template <class Interface, class Node, class Argument>
inline bool offerScriptVisitor(ScriptNodeVisitor* visitor, Node* node,
                               void (Interface::*operation)(Argument*))
{
    // This is a cast sideways, from one base of the visitor to another, and it works on the
    // complete object. The interface must be a public base that occurs only once; otherwise the
    // cast yields null and the handler is silently passed over. Interface is deduced from the
    // member pointer: for &ScriptNumberVisitor::visitNumber it is ScriptNumberVisitor. That needs
    // the operation to be declared in the interface itself and not overloaded. Argument is a
    // parameter apart from Node so that a node can also be offered to an interface that takes its
    // base class.
    if (Interface* v = dynamic_cast<Interface*>(visitor)) {
        (v->*operation)(node);
        // True means that the interface exists, not that the handler did anything useful. With a
        // visitor that has ScriptNumberVisitor, ScriptNumberObject::accept stops here and never
        // reaches acceptAsObject, even if visitNumber is empty. A handler that wants the broader
        // treatment has to call it itself.
        return true;
    }
    // A null visitor also ends here, as dynamic_cast of null gives null, but the fallback in
    // ScriptNode::accept then dereferences it, so callers must pass a real visitor.
    return false;
}

// The atoms that ScriptNode::init creates, such as true and undefined, are shared nodes, and
// checkCondition recognises true by its address. A handler can compare against them in the same
// way while the node system runs; shutDown sets those pointers to null.
class ScriptAtomVisitor {
public:
    virtual ~ScriptAtomVisitor() = default;
    virtual void visitAtom(ScriptAtom* node) = 0;
};

class ScriptIntegerVisitor {
public:
    virtual ~ScriptIntegerVisitor() = default;
    virtual void visitInteger(ScriptInteger* node) = 0;
};

// A number object holds its text in a ScriptString but offers itself as a number, so a visitor
// with both handlers does not get that string unless visitNumber passes it on.
class ScriptStringVisitor {
public:
    virtual ~ScriptStringVisitor() = default;
    virtual void visitString(ScriptString* node) = 0;
};

class ScriptConcatenationVisitor {
public:
    virtual ~ScriptConcatenationVisitor() = default;
    virtual void visitConcatenation(ScriptConcatenation* node) = 0;
};

class ScriptEqualityVisitor {
public:
    virtual ~ScriptEqualityVisitor() = default;
    virtual void visitEquality(ScriptEquality* node) = 0;
};

class ScriptAttributeVisitor {
public:
    virtual ~ScriptAttributeVisitor() = default;
    virtual void visitAttribute(ScriptAttribute* node) = 0;
};

// Concerns the cell list that is walked with getHead and nextElementCell, where null marks the
// end. ScriptListObject is a different class with its own interface, and handling one does not
// cover the other.
class ScriptListVisitor {
public:
    virtual ~ScriptListVisitor() = default;
    virtual void visitList(ScriptList* node) = 0;
};

class ScriptPositionVisitor {
public:
    virtual ~ScriptPositionVisitor() = default;
    virtual void visitPosition(ScriptPosition* node) = 0;
};

class ScriptVariableVisitor {
public:
    virtual ~ScriptVariableVisitor() = default;
    virtual void visitVariable(ScriptVariable* node) = 0;
};

class ScriptFunctionCallVisitor {
public:
    virtual ~ScriptFunctionCallVisitor() = default;
    virtual void visitFunctionCall(ScriptFunctionCall* node) = 0;
};

class ScriptFunctionClauseVisitor {
public:
    virtual ~ScriptFunctionClauseVisitor() = default;
    virtual void visitFunctionClause(ScriptFunctionClause* node) = 0;
};

class ScriptPureFunctionVisitor {
public:
    virtual ~ScriptPureFunctionVisitor() = default;
    virtual void visitPureFunction(ScriptPureFunction* node) = 0;
};

class ScriptAssignmentVisitor {
public:
    virtual ~ScriptAssignmentVisitor() = default;
    virtual void visitAssignment(ScriptAssignment* node) = 0;
};

class ScriptVerifyVisitor {
public:
    virtual ~ScriptVerifyVisitor() = default;
    virtual void visitVerify(ScriptVerify* node) = 0;
};

// Takes ScriptIfFunction, while ScriptIfExpression goes to ScriptIfObjectVisitor; a visitor that
// must treat both forms needs both interfaces.
class ScriptIfVisitor {
public:
    virtual ~ScriptIfVisitor() = default;
    virtual void visitIf(ScriptIfFunction* node) = 0;
};

class ScriptIfObjectVisitor {
public:
    virtual ~ScriptIfObjectVisitor() = default;
    virtual void visitIfObject(ScriptIfExpression* node) = 0;
};

// As a family handler this serves pattern classes whose own interface the visitor lacks. Adding,
// say, ScriptZeroOnePatternVisitor to a visitor therefore takes those nodes away from
// visitPattern.
class ScriptPatternVisitor {
public:
    virtual ~ScriptPatternVisitor() = default;
    virtual void visitPattern(ScriptPattern* node) = 0;
};

class ScriptZeroOnePatternVisitor {
public:
    virtual ~ScriptZeroOnePatternVisitor() = default;
    virtual void visitZeroOnePattern(ScriptZeroOnePattern* node) = 0;
};

class ScriptZeroMorePatternVisitor {
public:
    virtual ~ScriptZeroMorePatternVisitor() = default;
    virtual void visitZeroMorePattern(ScriptZeroMorePattern* node) = 0;
};

class ScriptOneMorePatternVisitor {
public:
    virtual ~ScriptOneMorePatternVisitor() = default;
    virtual void visitOneMorePattern(ScriptOneMorePattern* node) = 0;
};

class ScriptTerminalPatternVisitor {
public:
    virtual ~ScriptTerminalPatternVisitor() = default;
    virtual void visitTerminalPattern(ScriptTerminalPattern* node) = 0;
};

class ScriptObjectVisitor {
public:
    virtual ~ScriptObjectVisitor() = default;
    virtual void visitObject(ScriptObject* node) = 0;
};

class ScriptLiteralVisitor {
public:
    virtual ~ScriptLiteralVisitor() = default;
    virtual void visitLiteral(ScriptLiteralObject* node) = 0;
};

// The node's text need not be a number. A handler should ask isNumeric before numericValue, which
// throws MathEvaluateException when the text does not convert.
class ScriptNumberVisitor {
public:
    virtual ~ScriptNumberVisitor() = default;
    virtual void visitNumber(ScriptNumberObject* node) = 0;
};

class ScriptSymbolVisitor {
public:
    virtual ~ScriptSymbolVisitor() = default;
    virtual void visitSymbol(ScriptSymbolObject* node) = 0;
};

class ScriptQueryVisitor {
public:
    virtual ~ScriptQueryVisitor() = default;
    virtual void visitQuery(ScriptQueryObject* node) = 0;
};

class ScriptPairVisitor {
public:
    virtual ~ScriptPairVisitor() = default;
    virtual void visitPair(ScriptPairObject* node) = 0;
};

class ScriptDrawingVariableVisitor {
public:
    virtual ~ScriptDrawingVariableVisitor() = default;
    virtual void visitDrawingVariable(ScriptDrawingVariableObject* node) = 0;
};

// ScriptNegationObject is one class of this family: a visitor without ScriptNegationVisitor can
// still receive it here, typed as the composite base.
class ScriptCompositeVisitor {
public:
    virtual ~ScriptCompositeVisitor() = default;
    virtual void visitComposite(ScriptCompositeObject* node) = 0;
};

class ScriptListObjectVisitor {
public:
    virtual ~ScriptListObjectVisitor() = default;
    virtual void visitListObject(ScriptListObject* node) = 0;
};

class ScriptGroupVisitor {
public:
    virtual ~ScriptGroupVisitor() = default;
    virtual void visitGroup(ScriptGroupObject* node) = 0;
};

class ScriptMarkerVisitor {
public:
    virtual ~ScriptMarkerVisitor() = default;
    virtual void visitMarker(ScriptMarkerObject* node) = 0;
};

// A parsed 5-3 is a sum of 5 and a negation of 3, so a handler for sums meets subtraction through
// this node. Negative values come in two forms: a negation around the number 3, or a number object
// built from the double -3, whose text already carries the sign.
class ScriptNegationVisitor {
public:
    virtual ~ScriptNegationVisitor() = default;
    virtual void visitNegation(ScriptNegationObject* node) = 0;
};

class ScriptMoverVisitor {
public:
    virtual ~ScriptMoverVisitor() = default;
    virtual void visitMover(ScriptMoverObject* node) = 0;
};

class ScriptTargetVisitor {
public:
    virtual ~ScriptTargetVisitor() = default;
    virtual void visitTarget(ScriptTargetObject* node) = 0;
};

class ScriptFunctionVisitor {
public:
    virtual ~ScriptFunctionVisitor() = default;
    virtual void visitFunction(ScriptFunctionObject* node) = 0;
};

class ScriptCalculationVisitor {
public:
    virtual ~ScriptCalculationVisitor() = default;
    virtual void visitCalculation(ScriptCalculationObject* node) = 0;
};

class ScriptAbsoluteValueVisitor {
public:
    virtual ~ScriptAbsoluteValueVisitor() = default;
    virtual void visitAbsoluteValue(ScriptAbsoluteValueObject* node) = 0;
};

class ScriptFactorialVisitor {
public:
    virtual ~ScriptFactorialVisitor() = default;
    virtual void visitFactorial(ScriptFactorialObject* node) = 0;
};

class ScriptSqrtVisitor {
public:
    virtual ~ScriptSqrtVisitor() = default;
    virtual void visitSqrt(ScriptSqrtObject* node) = 0;
};

class ScriptRootVisitor {
public:
    virtual ~ScriptRootVisitor() = default;
    virtual void visitRoot(ScriptRootObject* node) = 0;
};

class ScriptExponentVisitor {
public:
    virtual ~ScriptExponentVisitor() = default;
    virtual void visitExponent(ScriptExponentObject* node) = 0;
};

class ScriptSubscriptVisitor {
public:
    virtual ~ScriptSubscriptVisitor() = default;
    virtual void visitSubscript(ScriptSubscriptObject* node) = 0;
};

class ScriptFractionVisitor {
public:
    virtual ~ScriptFractionVisitor() = default;
    virtual void visitFraction(ScriptFractionObject* node) = 0;
};

class ScriptComparisonVisitor {
public:
    virtual ~ScriptComparisonVisitor() = default;
    virtual void visitComparison(ScriptComparisonObject* node) = 0;
};

class ScriptSumVisitor {
public:
    virtual ~ScriptSumVisitor() = default;
    virtual void visitSum(ScriptSumObject* node) = 0;
};

class ScriptProductVisitor {
public:
    virtual ~ScriptProductVisitor() = default;
    virtual void visitProduct(ScriptProductObject* node) = 0;
};

class ScriptDotVisitor {
public:
    virtual ~ScriptDotVisitor() = default;
    virtual void visitDot(ScriptDotObject* node) = 0;
};

class ScriptOrVisitor {
public:
    virtual ~ScriptOrVisitor() = default;
    virtual void visitOr(ScriptOrObject* node) = 0;
};

class ScriptEqnSetVisitor {
public:
    virtual ~ScriptEqnSetVisitor() = default;
    virtual void visitEqnSet(ScriptEqnSetObject* node) = 0;
};

class ScriptLimitParametersVisitor {
public:
    virtual ~ScriptLimitParametersVisitor() = default;
    virtual void visitLimitParameters(ScriptLimitParametersObject* node) = 0;
};

class ScriptLimitVisitor {
public:
    virtual ~ScriptLimitVisitor() = default;
    virtual void visitLimit(ScriptLimitObject* node) = 0;
};

// Derivative, prime and partial derivative nodes have separate interfaces. Leaving one out is no
// compile error; those nodes just go to a broader handler.
class ScriptDerivativeVisitor {
public:
    virtual ~ScriptDerivativeVisitor() = default;
    virtual void visitDerivative(ScriptDerivativeObject* node) = 0;
};

class ScriptPrimeVisitor {
public:
    virtual ~ScriptPrimeVisitor() = default;
    virtual void visitPrime(ScriptPrimeObject* node) = 0;
};

class ScriptPartialDerivativeVisitor {
public:
    virtual ~ScriptPartialDerivativeVisitor() = default;
    virtual void visitPartial(ScriptPartialDerivativeObject* node) = 0;
};

class ScriptIntegralVisitor {
public:
    virtual ~ScriptIntegralVisitor() = default;
    virtual void visitIntegral(ScriptIntegralObject* node) = 0;
};

class ScriptSummationVisitor {
public:
    virtual ~ScriptSummationVisitor() = default;
    virtual void visitSummation(ScriptSummationObject* node) = 0;
};

class ScriptMatrixVisitor {
public:
    virtual ~ScriptMatrixVisitor() = default;
    virtual void visitMatrix(ScriptMatrixObject* node) = 0;
};

class ScriptTableVisitor {
public:
    virtual ~ScriptTableVisitor() = default;
    virtual void visitTable(ScriptTableObject* node) = 0;
};

class ScriptTwoDTableVisitor {
public:
    virtual ~ScriptTwoDTableVisitor() = default;
    virtual void visitTwoDTable(ScriptTwoDTableObject* node) = 0;
};

class ScriptPiecewiseVisitor {
public:
    virtual ~ScriptPiecewiseVisitor() = default;
    virtual void visitPiecewise(ScriptPiecewiseObject* node) = 0;
};

// A new node class follows the same pattern as these: a forward declaration, an interface with one
// uniquely named operation, and an accept that offers it. Distinct names keep the operations apart
// when one visitor inherits many interfaces.
class ScriptPointVisitor {
public:
    virtual ~ScriptPointVisitor() = default;
    virtual void visitPoint(ScriptPointObject* node) = 0;
};
