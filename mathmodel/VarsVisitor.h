// Collects the distinct variables (symbols) of an expression in the order of
// their first occurrence; the engines' plot commands use it to find what to
// plot against. A function's head is its name, not a variable.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

class ScriptList;

class VarsVisitor : public ScriptNodeVisitor,
                    public ScriptListVisitor,
                    public ScriptSymbolVisitor,
                    public ScriptCompositeVisitor,
                    public ScriptFunctionVisitor {
public:
    VarsVisitor();

    void visitScriptNode(ScriptNode* node) override;
    void visitList(ScriptList* list) override;
    void visitSymbol(ScriptSymbolObject* symbol) override;
    void visitComposite(ScriptCompositeObject* object) override;
    void visitFunction(ScriptFunctionObject* object) override;

    ScriptList* getVariables() const { return variables_; }

private:
    ScriptList* variables_;
};
