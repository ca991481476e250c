// Writes an expression tree as one Mathematica expression, token by token.
// Document content never chooses what the kernel runs: a name goes out as
// itself only when the writer's own maps or the allowlist of kernel names
// hold it; every other name goes out in the private context KxUser, which
// the reader strips again. A node without a written form, a number that is
// no number or an unknown comparison refuses the whole tree.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

#include <memory>
#include <string>

class ILinkPut;

class MathematicaMaker : public ScriptNodeVisitor,
                         public ScriptAtomVisitor,
                         public ScriptStringVisitor,
                         public ScriptLiteralVisitor,
                         public ScriptNumberVisitor,
                         public ScriptSymbolVisitor,
                         public ScriptListObjectVisitor,
                         public ScriptGroupVisitor,
                         public ScriptMarkerVisitor,
                         public ScriptNegationVisitor,
                         public ScriptMoverVisitor,
                         public ScriptTargetVisitor,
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
    // The private context of every name the document chooses.
    static const char* const kUserContext;

    // failure collects the first reason for refusing the tree; shared by the
    // makers and builders of one write.
    MathematicaMaker(ILinkPut* link, bool translate, std::string* failure);

    // Writes the whole tree onto the link, or nothing at all: false with the
    // reason when the tree holds something that cannot be sent.
    static bool write(ScriptNode* tree, bool translate, ILinkPut* link, std::string* failure);

    // The name as it goes out: itself when it is a kernel name the back-end
    // uses, else in the private context; empty when it cannot be a name.
    static std::string outgoingName(const std::string& name);
    static bool isAllowedKernelName(const std::string& name);

    void visitScriptNode(ScriptNode* node) override;
    void visitAtom(ScriptAtom* node) override;
    void visitString(ScriptString* node) override;
    void visitLiteral(ScriptLiteralObject* node) override;
    void visitNumber(ScriptNumberObject* node) override;
    void visitSymbol(ScriptSymbolObject* node) override;
    void visitListObject(ScriptListObject* node) override;
    void visitGroup(ScriptGroupObject* node) override;
    void visitMarker(ScriptMarkerObject* node) override;
    void visitNegation(ScriptNegationObject* node) override;
    void visitMover(ScriptMoverObject* node) override;
    void visitTarget(ScriptTargetObject* node) override;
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

    // Writes a child with this maker; a missing child refuses the tree.
    void child(ScriptNode* node);
    // Records the reason for refusing (the first one wins) and keeps the
    // token structure whole with a stand-in.
    void refuse(const std::string& why);
    void putName(const std::string& name);
    void putNumberText(const std::string& text);

    ILinkPut* link() const { return link_; }
    bool translate() const { return translate_; }
    std::string* failure() const { return failure_; }

private:
    void nary(const char* head, ScriptNode* composite);
    void single(const char* head, ScriptNode* composite);
    void derivativeVariable(ScriptNode* variable, ScriptNode* order);

    ILinkPut* link_;
    bool translate_;
    std::string* failure_;
    int depth_ = 0;
};
