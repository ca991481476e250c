// Writes an expression tree as one line of Maxima input (without the final
// ";"). It is the only road from documents to Maxima, so document text is
// never written as Maxima code: strings are escaped, names and numbers are
// written only when they are names and numbers.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

#include <string>
#include <vector>

class MathMaximaMaker : public ScriptNodeVisitor,
                        public ScriptAtomVisitor,
                        public ScriptLiteralVisitor,
                        public ScriptNumberVisitor,
                        public ScriptSymbolVisitor,
                        public ScriptListObjectVisitor,
                        public ScriptGroupVisitor,
                        public ScriptMarkerVisitor,
                        public ScriptNegationVisitor,
                        public ScriptFunctionVisitor,
                        public ScriptAbsoluteValueVisitor,
                        public ScriptFactorialVisitor,
                        public ScriptSqrtVisitor,
                        public ScriptRootVisitor,
                        public ScriptExponentVisitor,
                        public ScriptSubscriptVisitor,
                        public ScriptFractionVisitor,
                        public ScriptComparisonVisitor,
                        public ScriptSumVisitor,
                        public ScriptProductVisitor,
                        public ScriptDotVisitor,
                        public ScriptOrVisitor,
                        public ScriptEqnSetVisitor,
                        public ScriptLimitVisitor,
                        public ScriptDerivativeVisitor,
                        public ScriptPrimeVisitor,
                        public ScriptPartialDerivativeVisitor,
                        public ScriptIntegralVisitor,
                        public ScriptSummationVisitor,
                        public ScriptMatrixVisitor,
                        public ScriptTableVisitor,
                        public ScriptTwoDTableVisitor,
                        public ScriptPiecewiseVisitor,
                        public ScriptIfObjectVisitor {
public:
    // Where a form stands, from loosest to tightest; a form is enclosed in
    // parentheses where Maxima would otherwise bind its neighbours into it.
    enum Level {
        kFree = 0,         // a whole expression, an argument, a list item
        kLogic = 1,        // an operand of "and", "or", "not"
        kRelationSide = 2, // a side of "=", "<", "#" ...
        kTerm = 3,         // a term of a sum
        kFactor = 4,       // a factor of a product
        kQuotient = 5,     // a side of "/", a factor of a dot product
        kPower = 6,        // an exponent
        kPowerBase = 7,    // the base of a power, the operand of "!"
    };

    explicit MathMaximaMaker(bool translate = false, int bindingLevel = kFree);

    // The whole request for a tree, written by a top-level writer.
    static std::string write(ScriptNode* tree, bool translate);

    const std::string& text() const { return text_; }

    // Guards shared with the function builder: what may reach Maxima bare.
    static bool isIdentifier(const std::string& name);
    static bool isNumber(const std::string& text);
    static std::string quoted(const std::string& text);
    // True when no statement end or line end stands outside a string, so the
    // request is one Maxima expression.
    static bool isSingleExpression(const std::string& request);
    static std::string defaultVariable();

    void visitScriptNode(ScriptNode* node) override;
    void visitAtom(ScriptAtom* node) override;
    void visitLiteral(ScriptLiteralObject* node) override;
    void visitNumber(ScriptNumberObject* node) override;
    void visitSymbol(ScriptSymbolObject* node) override;
    void visitListObject(ScriptListObject* node) override;
    void visitGroup(ScriptGroupObject* node) override;
    void visitMarker(ScriptMarkerObject* node) override;
    void visitNegation(ScriptNegationObject* node) override;
    void visitFunction(ScriptFunctionObject* node) override;
    void visitAbsoluteValue(ScriptAbsoluteValueObject* node) override;
    void visitFactorial(ScriptFactorialObject* node) override;
    void visitSqrt(ScriptSqrtObject* node) override;
    void visitRoot(ScriptRootObject* node) override;
    void visitExponent(ScriptExponentObject* node) override;
    void visitSubscript(ScriptSubscriptObject* node) override;
    void visitFraction(ScriptFractionObject* node) override;
    void visitComparison(ScriptComparisonObject* node) override;
    void visitSum(ScriptSumObject* node) override;
    void visitProduct(ScriptProductObject* node) override;
    void visitDot(ScriptDotObject* node) override;
    void visitOr(ScriptOrObject* node) override;
    void visitEqnSet(ScriptEqnSetObject* node) override;
    void visitLimit(ScriptLimitObject* node) override;
    void visitDerivative(ScriptDerivativeObject* node) override;
    void visitPrime(ScriptPrimeObject* node) override;
    void visitPartial(ScriptPartialDerivativeObject* node) override;
    void visitIntegral(ScriptIntegralObject* node) override;
    void visitSummation(ScriptSummationObject* node) override;
    void visitMatrix(ScriptMatrixObject* node) override;
    void visitTable(ScriptTableObject* node) override;
    void visitTwoDTable(ScriptTwoDTableObject* node) override;
    void visitPiecewise(ScriptPiecewiseObject* node) override;
    void visitIfObject(ScriptIfExpression* node) override;

    // Appends node written at the given binding level by a fresh writer.
    void operand(ScriptNode* node, int level);

private:
    // Operators without a node of their own, read from Maxima as
    // applications: "and", "not", "^^", "!!". False for any other head.
    bool operatorForm(const std::string& name, const std::vector<ScriptNode*>& args);
    void joined(ScriptNode* composite, const char* separator, int level);
    void rows(const char* head, ScriptNode* composite);
    void open(int threshold);
    void close(int threshold);

    std::string text_;
    bool translate_;
    int bindingLevel_;
};
