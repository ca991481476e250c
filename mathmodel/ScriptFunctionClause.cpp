// Function clauses: argument matching and the body's statements.
#include "mathmodel/ScriptFunctionClause.h"

#include <boost/make_shared.hpp>

#include "mathmodel/ScriptAssignment.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Holds argument patterns and statements, and runs them as one attempt to answer a function call.
// Matching the patterns yields the first bindings, each assignment in the body passes an extended
// set to the next, and the last statement is substituted with the final set and evaluated. Null
// says the clause gave no answer, while the undefined atom is an answer of its own.
const std::string ScriptFunctionClause::scriptFunctionClauseType_("clause");

ScriptFunctionClause::ScriptFunctionClause(ScriptList* args, ScriptList* body) : args_(args), body_(body) {}

ScriptFunctionClause::ScriptFunctionClause(const std::vector<ScriptNode*>& args,
                                           const std::vector<ScriptNode*>& body)
    : args_(new ScriptList(args)), body_(new ScriptList(body))
{}

void ScriptFunctionClause::free()
{
    args_->free();
    body_->free();
    ScriptNode::free();
}

void ScriptFunctionClause::validate()
{
    args_->validate();
    body_->validate();
    ScriptNode::validate();
}

ScriptNode* ScriptFunctionClause::clone()
{
    return new ScriptFunctionClause(static_cast<ScriptList*>(args_->clone()),
                                    static_cast<ScriptList*>(body_->clone()));
}

const std::string& ScriptFunctionClause::getType() const
{
    return scriptFunctionClauseType_;
}

bool ScriptFunctionClause::hasAttribute(const std::string& name)
{
    return name == "arguments" || name == "body";
}

ScriptNode* ScriptFunctionClause::getAttribute(const std::string& name)
{
    if (name == "arguments")
        return args_;
    if (name == "body")
        return body_;
    return ScriptAtom::undefinedNode;
}

void ScriptFunctionClause::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptFunctionClauseVisitor::visitFunctionClause))
        ScriptNode::accept(visitor);
}

ScriptNode* ScriptFunctionClause::call(ScriptList* args, GEvaluator* evaluator)
{
    // Each call starts from an empty binding set, so names bound by an earlier or an enclosing
    // call are not seen here. The test below relies on a failed match being a null pointer.
    ScriptBindingsPtr bindings = args_->match(args, boost::make_shared<ScriptBindings>());
    if (!bindings)
        return nullptr;
    ScriptList* cell = body_;
    // The loop stops at the cell without a tail: of three statements it runs two and leaves the
    // third in cell, and a single statement skips it altogether. Statements before the last that
    // are not assignments are passed over.
    for (; cell->getTail(); cell = cell->getTail()) {
        auto* assignment = dynamic_cast<ScriptAssignment*>(cell->getHead());
        if (!assignment)
            continue;
        bindings = assignment->doAssignment(bindings, evaluator);
        // The patterns have already matched, so a failed assignment ends the call with undefined
        // rather than null.
        if (!bindings)
            return ScriptAtom::undefinedNode;
    }
    if (!cell->getHead())
        return nullptr;
    ScriptNode* result = cell->getHead()->substitute(bindings)->eval(evaluator);
    if (!result)
        return nullptr;
    auto* list = dynamic_cast<ScriptList*>(result);
    // A list of exactly one element is replaced by that element, one level deep: [a] gives a,
    // [[a]] gives [a], and [a, b] stays a list. Only the cell is released, since the element is
    // returned.
    if (list && list->getHead() && !list->getTail()) {
        ScriptNode* element = list->getHead();
        list->shallowFree();
        return element;
    }
    return result;
}
