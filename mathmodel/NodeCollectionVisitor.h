// Flattens nested lists: every ScriptList met contributes its elements, to any
// depth, and every other node (a list object too) is collected whole. List
// substitution and evaluation use it to splice sequence results into the list
// that holds them.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

class ScriptList;

class NodeCollectionVisitor : public ScriptNodeVisitor, public ScriptListVisitor {
public:
    NodeCollectionVisitor();

    void visitScriptNode(ScriptNode* node) override;
    void visitList(ScriptList* list) override;

    ScriptList* getNodes() const { return nodes_; }

private:
    ScriptList* nodes_;
    // The last cell of the collected list, so that each append is constant time.
    ScriptList* last_;
};
