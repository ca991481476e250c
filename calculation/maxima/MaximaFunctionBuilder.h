// Writes a function application whose head may itself be an expression (a
// power, derivative or prime of a function) as an ordinary Maxima expression
// with the argument text where Maxima needs it. The function's name is a
// called name: written as the allow list judges it, under the request's
// shared state (MathMaximaMaker::Request).
#pragma once

#include "calculation/maxima/MathMaximaMaker.h"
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
    MaximaFunctionBuilder(const std::string& arguments, MathMaximaMaker::Request* request);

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
    // The part written by the input writer at the level; null writes unknown.
    std::string written(ScriptNode* node, int level, bool translate = false) const;
    // A function's name as a head: the document's names translated, a noun
    // kept a noun, the name judged.
    std::string headName(ScriptSymbolObject* node) const;

    std::string text_;
    const std::string args_;
    MathMaximaMaker::Request* request_;
};
