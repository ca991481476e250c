// The variable collector.
#include "mathmodel/VarsVisitor.h"

#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptSymbolObject.h"

// Walks an expression through its lists, composites and function arguments, gathering symbols into
// one list. Nodes that reach the general handler add nothing.
VarsVisitor::VarsVisitor() : variables_(new ScriptList()) {}

void VarsVisitor::visitScriptNode(ScriptNode*) {}

void VarsVisitor::visitList(ScriptList* list)
{
    for (ScriptList* cell = list; cell; cell = cell->getTail())
        if (cell->getHead())
            cell->getHead()->accept(this);
}

void VarsVisitor::visitSymbol(ScriptSymbolObject* symbol)
{
    // Symbols are compared by text, not by node: x, y, x gives x, y. The null check covers the new
    // list's cell without a head.
    for (ScriptList* cell = variables_; cell; cell = cell->getTail()) {
        auto* known = static_cast<ScriptSymbolObject*>(cell->getHead());
        if (known && known->text() == symbol->text())
            return;
    }
    variables_->append(static_cast<ScriptNode*>(symbol));
}

void VarsVisitor::visitComposite(ScriptCompositeObject* object)
{
    object->getArgs()->accept(this);
}

void VarsVisitor::visitFunction(ScriptFunctionObject* object)
{
    // The first entry is the function's head, so f[x, y] visits x and y.
    ScriptList* arguments = object->getArgs()->getTail();
    if (arguments)
        arguments->accept(this);
}
