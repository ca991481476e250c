// A lone ordinary factor or a lone reciprocal fills its part of the fraction
// as a whole slot; several are factors and get parentheses as factors do.
#include "calculation/FractionBuilder.h"

#include "calculation/MathCompMaker.h"
#include "document/ECompList.h"
#include "document/EStyleDictionary.h"
#include "math/Fraction.h"
#include "mathmodel/ScriptExponentObject.h"

void FractionCounter::visitExponent(ScriptExponentObject* node)
{
    if (MathCompMaker::isReciprocal(node))
        ++reciprocal_;
    else
        ++ordinary_;
}

namespace {
// Zero also gives the factor level, which then goes unused as no factor is written. For
// a·x^-1·y^-1 the counts 1 and 2 make a a slot, x and y factors.
int levelFor(int count)
{
    return count == 1 ? MathCompMaker::kSlot : MathCompMaker::kFactor;
}
} // namespace

// Each maker's level is fixed here, before any factor is visited, so the counts must come from a
// finished counting pass over the same factors.
FractionBuilder::FractionBuilder(int numeratorCount, int denominatorCount)
    : numeratorList_(new ECompList()), denominatorList_(new ECompList()),
      numerator_(
          std::make_unique<MathCompMaker>(numeratorList_, gStyles->getMathStyle(), levelFor(numeratorCount))),
      denominator_(std::make_unique<MathCompMaker>(denominatorList_, gStyles->getMathStyle(),
                                                   levelFor(denominatorCount)))
{}

FractionBuilder::~FractionBuilder()
{
    // Lists that never reached a fraction.
    delete numeratorList_;
    delete denominatorList_;
}

void FractionBuilder::visitScriptNode(ScriptNode* node)
{
    // An empty list marks the first factor, which gets no separator before it.
    if (numeratorList_->getCount() > 0)
        numerator_->write(MathCompMaker::factorSeparator(lastNumerator_, node));
    node->accept(numerator_.get());
    lastNumerator_ = node;
}

void FractionBuilder::visitExponent(ScriptExponentObject* node)
{
    // Any other power, such as x^2, stays whole in the numerator.
    if (!MathCompMaker::isReciprocal(node)) {
        visitScriptNode(node);
        return;
    }
    // The separator is judged by the bases, because y^-1 is written below the line as plain y.
    if (denominatorList_->getCount() > 0)
        denominator_->write(MathCompMaker::factorSeparator(lastDenominator_, node->firstArg()));
    node->firstArg()->accept(denominator_.get());
    lastDenominator_ = node->firstArg();
}

Fraction* FractionBuilder::makeFraction()
{
    auto* fraction = new Fraction(numeratorList_, denominatorList_);
    // Ownership has passed to the fraction: null turns the destructor's deletes into no-ops, and
    // means no factor may be visited afterwards.
    numeratorList_ = nullptr;
    denominatorList_ = nullptr;
    return fraction;
}
