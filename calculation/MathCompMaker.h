// The result builder: lays an expression tree into a text container as
// editable mathematics in one fixed linear notation, with parentheses only
// where the surrounding precedence needs them and structured elements for
// fractions, roots, scripts, calculus and grids. Every math object it builds
// records the range of components it produced.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

#include <QString>

#include <string>
#include <vector>

class Column;
class ECompList;
class EStyleEntry;
class ETextComp;
class ETextContainer;
class ScriptObject;

class MathCompMaker : public ScriptNodeVisitor,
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
                      public ScriptPiecewiseVisitor {
public:
    // Precedence levels of the context an object is built in.
    enum Level {
        kPlainText = 0, // the constraint of a two-dimensional table
        kSlot = 1,      // a whole slot, an argument, a comparison side
        kTerm = 2,      // a term of a sum
        kNegated = 3,   // the operand of a negation
        kFactor = 4,    // a factor, a factorial's operand, a summand
        kBase = 5,      // the base of a power, the expression before a prime
    };

    MathCompMaker(ETextContainer* target, EStyleEntry* style, int level);

    // Builds the tree at the end of the container in the math style at the
    // slot level: what every user of the builder does.
    static void build(ScriptNode* tree, ETextContainer* target);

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

    // A reciprocal factor of a product: a power whose exponent is minus one.
    static bool isReciprocal(ScriptNode* factor);
    // What stands between two factors of a product: a space, or the
    // multiplication sign (U+00B7) between two numbers, which side by side
    // would read as one number ("2 3" as 23).
    static QChar factorSeparator(ScriptNode* left, ScriptNode* right);
    static const QChar kTimesSign;

private:
    friend class FractionBuilder;

    void write(QChar c) const;
    // Text as the engine and the rule files store it: UTF-8, so Greek letters
    // and operators come out as typed.
    void write(const std::string& utf8) const;
    void writeLatin(const char* text) const;
    void append(ETextComp* component) const;
    // Builds a part with a sub-builder in the math style.
    void part(ScriptNode* node, ETextContainer* into, int level) const;
    ECompList* inNewList(ScriptNode* node, int level) const;
    void grid(ScriptCompositeObject* node, bool blankCells, std::vector<Column*>& columns) const;

    ETextContainer* target_;
    EStyleEntry* style_;
    int level_;
};
