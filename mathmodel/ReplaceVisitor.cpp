// In-place replacement inside argument lists.
#include "mathmodel/ReplaceVisitor.h"

#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptList.h"

ReplaceVisitor::ReplaceVisitor(ScriptNode* oldNode, ScriptNode* newNode) : old_(oldNode), new_(newNode) {}

void ReplaceVisitor::visitScriptNode(ScriptNode*) {}

void ReplaceVisitor::visitList(ScriptList* list)
{
    for (ScriptList* cell = list; cell; cell = cell->getTail()) {
        if (cell->getHead() == old_) {
            // The old subtree loses its marks so the next sweep can take it,
            // unless it is kept elsewhere; the rest of this list stays unseen.
            old_->free();
            cell->setHead(new_);
            return;
        }
        if (cell->getHead())
            cell->getHead()->accept(this);
    }
}

void ReplaceVisitor::visitComposite(ScriptCompositeObject* object)
{
    object->getArgs()->accept(this);
}
