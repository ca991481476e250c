// Rule-language functions and their clause loop.
#include "mathmodel/ScriptPureFunction.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptCallDepth.h"
#include "mathmodel/ScriptFunctionClause.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Applies a function by walking its clause list from the front and stopping at the first clause
// that gives a result. That list is the node's only state of its own: free, validate and clone
// pass through to it, and it can be read as the attribute "clauses". pushClause adds at the end,
// so earlier clauses keep precedence.
const std::string ScriptPureFunction::scriptPureFunctionType_("pure");

// The list must not be null, because free, validate, clone and pushClause use it without a test.
ScriptPureFunction::ScriptPureFunction(ScriptList* clauses) : clauses_(clauses) {}

ScriptPureFunction::ScriptPureFunction(const std::vector<ScriptNode*>& clauses)
    : clauses_(new ScriptList(clauses))
{}

void ScriptPureFunction::free()
{
    clauses_->free();
    ScriptNode::free();
}

void ScriptPureFunction::validate()
{
    clauses_->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptPureFunction::clone()
{
    return new ScriptPureFunction(static_cast<ScriptList*>(clauses_->clone()));
}

const std::string& ScriptPureFunction::getType() const
{
    return scriptPureFunctionType_;
}

bool ScriptPureFunction::hasAttribute(const std::string& name)
{
    return name == "clauses";
}

ScriptNode* ScriptPureFunction::getAttribute(const std::string& name)
{
    if (name == "clauses")
        return clauses_;
    return ScriptAtom::undefinedNode;
}

void ScriptPureFunction::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptPureFunctionVisitor::visitPureFunction))
        ScriptNode::accept(visitor);
}

ScriptNode* ScriptPureFunction::call(ScriptList* args, GEvaluator* evaluator)
{
    // This local lives until call returns, so it spans any nested calls the clauses make; endless
    // recursion then ends in the undefined atom instead of exhausting the stack.
    ScriptCallDepth depth;
    if (depth.exceeded())
        return ScriptAtom::undefinedNode;
    for (ScriptList* cell = clauses_; cell; cell = cell->getTail()) {
        auto* clause = dynamic_cast<ScriptFunctionClause*>(cell->getHead());
        // An element that is not a clause, or a null head, is skipped without ending the search.
        if (!clause)
            continue;
        // Null alone means "try the next clause". A clause that returns the undefined atom has
        // answered, and later ones are not tried.
        if (ScriptNode* result = clause->call(args, evaluator))
            return result;
    }
    return ScriptAtom::undefinedNode;
}

void ScriptPureFunction::pushClause(ScriptFunctionClause* clause)
{
    clauses_->append(clause);
}
