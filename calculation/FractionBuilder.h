// The two passes over a product's factors that gather its reciprocal factors
// (powers with the exponent minus one) into one fraction: a counter of the
// ordinary and the reciprocal factors, and the builder of the fraction's two
// lists.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

#include <memory>

class ECompList;
class Fraction;
class MathCompMaker;

class FractionCounter : public ScriptNodeVisitor, public ScriptExponentVisitor {
public:
    void visitScriptNode(ScriptNode*) override { ++ordinary_; }
    void visitExponent(ScriptExponentObject* node) override;

    int ordinary() const { return ordinary_; }
    int reciprocal() const { return reciprocal_; }

private:
    int ordinary_ = 0;
    int reciprocal_ = 0;
};

class FractionBuilder : public ScriptNodeVisitor, public ScriptExponentVisitor {
public:
    FractionBuilder(int numeratorCount, int denominatorCount);
    ~FractionBuilder() override;

    void visitScriptNode(ScriptNode* node) override;
    void visitExponent(ScriptExponentObject* node) override;

    // The fraction over the two lists, which it adopts.
    Fraction* makeFraction();

private:
    ECompList* numeratorList_;
    ECompList* denominatorList_;
    std::unique_ptr<MathCompMaker> numerator_;
    std::unique_ptr<MathCompMaker> denominator_;
    // The factor each list received last, for the sign between two numbers.
    ScriptNode* lastNumerator_ = nullptr;
    ScriptNode* lastDenominator_ = nullptr;
};
