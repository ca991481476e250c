// Writes the head of a function application together with its arguments:
// a named function by its Mathematica name, any other head as a compound
// head (f[a][b]), powers, derivatives and primes of functions in the forms
// the kernel knows.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

#include <string>
#include <vector>

class MathematicaMaker;

class MathematicaFunctionBuilder : public ScriptNodeVisitor,
                                   public ScriptSymbolVisitor,
                                   public ScriptFunctionVisitor,
                                   public ScriptExponentVisitor,
                                   public ScriptSubscriptVisitor,
                                   public ScriptDerivativeVisitor,
                                   public ScriptPrimeVisitor,
                                   public ScriptPartialDerivativeVisitor {
public:
    // The maker gives the link, the translate flag and the refusal record.
    MathematicaFunctionBuilder(MathematicaMaker* maker, std::vector<ScriptNode*> arguments);

    // The document's name of a function as the kernel's name; other names
    // unchanged.
    static std::string functionName(const std::string& name);

    void visitScriptNode(ScriptNode* node) override;
    void visitSymbol(ScriptSymbolObject* node) override;
    void visitFunction(ScriptFunctionObject* node) override;
    void visitExponent(ScriptExponentObject* node) override;
    void visitSubscript(ScriptSubscriptObject* node) override;
    void visitDerivative(ScriptDerivativeObject* node) override;
    void visitPrime(ScriptPrimeObject* node) override;
    void visitPartial(ScriptPartialDerivativeObject* node) override;

private:
    void sendArgs();
    // The head as a compound head written by a maker.
    void compoundHead(ScriptNode* head);
    // The head node's own argument, through this builder (the function the
    // arguments apply to).
    void applied(ScriptNode* head);

    MathematicaMaker* maker_;
    std::vector<ScriptNode*> arguments_;
    int count_;
};
