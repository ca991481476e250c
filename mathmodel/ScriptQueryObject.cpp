// Query objects.
#include "mathmodel/ScriptQueryObject.h"

#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptSymbolObject.h"

// Carries a prompt and a default answer through the tree until evaluation replaces the query by an
// answer. eval evaluates the prompt, then hands the whole query to the evaluator, or answers with
// a copy of the default when there is no evaluator. Prompt and default may each be null, so the
// methods that walk them test first.
const std::string ScriptQueryObject::scriptQueryClass_("query");

ScriptQueryObject::ScriptQueryObject(ScriptNode* prompt, ScriptNode* defaultValue, bool mover, bool target)
    : ScriptObject(mover, target), prompt_(prompt), default_(defaultValue)
{}

ScriptQueryObject::ScriptQueryObject(ScriptPosition* position, ScriptNode* prompt)
    : ScriptObject(position), prompt_(prompt), default_(new ScriptSymbolObject("Error"))
{}

void ScriptQueryObject::free()
{
    ScriptObject::free();
    if (prompt_)
        prompt_->free();
    if (default_)
        default_->free();
}

void ScriptQueryObject::validate()
{
    ScriptObject::validate();
    if (prompt_)
        prompt_->validate();
    if (default_)
        default_->validate();
}

ScriptNode* ScriptQueryObject::clone()
{
    return new ScriptQueryObject(prompt_ ? prompt_->clone() : nullptr, default_ ? default_->clone() : nullptr,
                                 isMover(), isTarget());
}

void ScriptQueryObject::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptQueryVisitor::visitQuery))
        acceptAsObject(visitor);
}

// Bindings reach the default as well as the prompt, and the new query has its mover and target
// flags cleared.
ScriptNode* ScriptQueryObject::substitute(const ScriptBindingsPtr& bindings)
{
    return new ScriptQueryObject(prompt_ ? prompt_->substitute(bindings) : nullptr,
                                 default_ ? default_->substitute(bindings) : nullptr, false, false);
}

ScriptNode* ScriptQueryObject::eval(GEvaluator* evaluator)
{
    // The evaluated prompt replaces the stored one before doQuery receives this object, so
    // getPrompt then gives the evaluated form. The query itself is changed: a second eval starts
    // from that form, not from the original prompt.
    if (prompt_)
        prompt_ = prompt_->eval(evaluator);
    // Without an engine nobody can be asked: the query answers its default.
    if (!evaluator)
        return default_ ? default_->clone() : ScriptAtom::undefinedNode;
    // A null answer becomes the undefined atom even when a default is set; the default is used
    // here only without an evaluator.
    ScriptNode* answer = evaluator->doQuery(this);
    return answer ? answer : ScriptAtom::undefinedNode;
}

const std::string& ScriptQueryObject::getClass() const
{
    return scriptQueryClass_;
}
