// The list-splicing collector.
#include "mathmodel/NodeCollectionVisitor.h"

#include "mathmodel/ScriptList.h"

NodeCollectionVisitor::NodeCollectionVisitor() : nodes_(new ScriptList()), last_(nodes_) {}

void NodeCollectionVisitor::visitScriptNode(ScriptNode* node)
{
    if (last_ == nodes_ && nodes_->isEmpty() && !nodes_->getTail()) {
        nodes_->setHead(node);
        return;
    }
    auto* cell = new ScriptList(node);
    last_->append(cell);
    last_ = cell;
}

void NodeCollectionVisitor::visitList(ScriptList* list)
{
    // Walking the cells here is what accepting each tail would do, without a
    // stack frame per element.
    for (ScriptList* cell = list; cell; cell = cell->getTail())
        if (cell->getHead())
            cell->getHead()->accept(this);
}
