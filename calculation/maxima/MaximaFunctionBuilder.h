// Writes a function application whose head may itself be an expression (a
// power, derivative or prime of a function) as an ordinary Maxima expression
// with the argument text where Maxima needs it.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

#include <string>

class MaximaFunctionBuilder : public ScriptNodeVisitor,
                              public ScriptSymbolVisitor,
                              public ScriptFunctionVisitor,
                              public ScriptExponentVisitor,
                              public ScriptDerivativeVisitor,
                              public ScriptPrimeVisitor,
                              public ScriptPartialDerivativeVisitor,
                              public ScriptSubscriptVisitor {
public:
    explicit MaximaFunctionBuilder(const std::string& arguments);

    const std::string& text() const { return text_; }

    void visitScriptNode(ScriptNode* node) override;
    void visitSymbol(ScriptSymbolObject* node) override;
    void visitFunction(ScriptFunctionObject* node) override;
    void visitExponent(ScriptExponentObject* node) override;
    void visitDerivative(ScriptDerivativeObject* node) override;
    void visitPrime(ScriptPrimeObject* node) override;
    void visitPartial(ScriptPartialDerivativeObject* node) override;
    void visitSubscript(ScriptSubscriptObject* node) override;

private:
    std::string text_;
    const std::string args_;
};
