// Puts a new node in the place of an old one (found by identity) in every
// argument list of a tree, once per list. The rule commands use it to put the
// calculation request where the selected sub-expression was; the root itself is
// never replaced, and value objects, patterns and rule-language nodes are not
// entered.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

class ReplaceVisitor : public ScriptNodeVisitor, public ScriptListVisitor, public ScriptCompositeVisitor {
public:
    ReplaceVisitor(ScriptNode* oldNode, ScriptNode* newNode);

    void visitScriptNode(ScriptNode* node) override;
    void visitList(ScriptList* list) override;
    void visitComposite(ScriptCompositeObject* object) override;

private:
    ScriptNode* old_;
    ScriptNode* new_;
};
