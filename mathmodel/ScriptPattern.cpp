// Pattern variables: binding, substitution and the helpers that the sequence
// patterns share.
#include "mathmodel/ScriptPattern.h"

#include <boost/make_shared.hpp>

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Matches nodes against a named variable and later replaces the variable with what was bound.
// match handles a single node; sequence patterns use bindRun, matchRest and matchGrowingRuns to
// bind runs and try the elements that follow. Both binding routes check the condition after the
// name is set, so the condition is judged with the new binding in place. Backtracking reuses the
// incoming bindings after a failed try, so setting a name must not alter them.
const std::string ScriptPattern::scriptPatternType_("pattern");

ScriptPattern::ScriptPattern(const std::string& name)
    : name_(new ScriptString(name)), condition_(nullptr), conditionArgs_(nullptr)
{}

ScriptPattern::ScriptPattern(ScriptString* name) : name_(name), condition_(nullptr), conditionArgs_(nullptr)
{}

void ScriptPattern::free()
{
    ScriptNode::free();
    // The name is used without a null check throughout, so a pattern must be built with one.
    name_->free();
    if (condition_) {
        condition_->free();
        if (conditionArgs_)
            conditionArgs_->free();
    }
}

void ScriptPattern::validate()
{
    ScriptNode::validate();
    name_->validate();
    if (condition_) {
        condition_->validate();
        if (conditionArgs_)
            conditionArgs_->validate();
    }
}

ScriptNode* ScriptPattern::withConditionCopy(ScriptPattern* copy)
{
    // The arguments are cloned unchecked because attachCondition never leaves a condition without
    // a list. Cloning both keeps the copy from sharing nodes with this pattern.
    if (condition_)
        copy->attachCondition(static_cast<ScriptString*>(condition_->clone()),
                              static_cast<ScriptList*>(conditionArgs_->clone()));
    return copy;
}

ScriptNode* ScriptPattern::clone()
{
    return withConditionCopy(new ScriptPattern(static_cast<ScriptString*>(name_->clone())));
}

const std::string& ScriptPattern::getType() const
{
    return scriptPatternType_;
}

bool ScriptPattern::hasAttribute(const std::string& name)
{
    return name == "value" || ScriptNode::hasAttribute(name);
}

ScriptNode* ScriptPattern::getAttribute(const std::string& name)
{
    return name == "value" ? name_ : ScriptNode::getAttribute(name);
}

void ScriptPattern::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptPatternVisitor::visitPattern))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptPattern::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    if (!subject)
        return ScriptBindings::fail;
    const std::string& name = name_->text();
    // A repeated name has to agree with its first use: once x is bound to a, a second x succeeds
    // only where a matches the subject. The condition is not checked again on this path.
    if (bindings->contains(name)) {
        // A name that a sequence pattern bound to the empty run has no node to
        // compare with: nothing can match it.
        ScriptNode* bound = bindings->firstOf(name);
        return bound ? bound->match(subject, bindings) : ScriptBindings::fail;
    }
    // The binding stores the subject's match content, which need not be the subject node itself.
    ScriptBindingsPtr bound = bindings->set(name, subject->getMatchContent());
    return checkCondition(bound) ? bound : ScriptBindings::fail;
}

ScriptBindingsPtr ScriptPattern::assign(ScriptNode* value, const ScriptBindingsPtr& bindings)
{
    // Unlike match, this neither compares with an earlier binding nor checks the condition.
    return bindings->set(name_->text(), value);
}

ScriptNode* ScriptPattern::substitute(const ScriptBindingsPtr& bindings)
{
    const std::string& name = name_->text();
    if (!bindings || !bindings->contains(name))
        return ScriptAtom::undefinedNode;
    // This vector is a local copy, so the loop below can overwrite its entries without changing
    // the binding.
    std::vector<ScriptNode*> values = bindings->get(name);
    if (values.size() == 1)
        return values[0]->substitute(bindings);
    // Several nodes or none: a list, which melts into the list that holds the
    // pattern when that list is substituted.
    for (ScriptNode*& value : values)
        value = value->substitute(bindings);
    return new ScriptList(values);
}

ScriptNode* ScriptPattern::eval(GEvaluator*)
{
    return ScriptAtom::undefinedNode;
}

void ScriptPattern::attachCondition(ScriptString* condition, ScriptList* args)
{
    condition_ = condition;
    conditionArgs_ = condition && !args ? new ScriptList() : args;
}

ScriptString* ScriptPattern::getCondition()
{
    return condition_;
}

ScriptList* ScriptPattern::getConditionArgs()
{
    return conditionArgs_;
}

ScriptBindingsPtr ScriptPattern::bindRun(const ScriptBindings::Run& run, std::size_t count,
                                         const ScriptBindingsPtr& bindings)
{
    ScriptBindingsPtr bound = bindings->setRun(name_->text(), run, count);
    return checkCondition(bound) ? bound : ScriptBindings::fail;
}

ScriptBindingsPtr ScriptPattern::matchRest(ScriptList* subject, ScriptList* rest,
                                           const ScriptBindingsPtr& bindings)
{
    // rest must not be null, since its head leads the remaining match; a null subject is passed on
    // for that pattern to judge.
    return rest->getHead()->listMatch(subject, rest->nextElementCell(), bindings);
}

ScriptBindings::Run ScriptPattern::remainingRun(ScriptList* subject)
{
    ScriptBindings::Run run = boost::make_shared<std::vector<ScriptNode*>>();
    // A null cell gives an empty run, not a null one.
    for (ScriptList* cell = subject; cell; cell = cell->nextElementCell())
        run->push_back(cell->getHead());
    return run;
}

ScriptBindingsPtr ScriptPattern::matchGrowingRuns(ScriptList* subject, ScriptList* rest,
                                                  const ScriptBindingsPtr& bindings)
{
    // One run grows element by element; each binding reads only its own prefix,
    // so no attempt copies the elements before it.
    ScriptBindings::Run run = boost::make_shared<std::vector<ScriptNode*>>();
    // Take [a, b, c] followed by a pattern that needs exactly one element: the run [a] leaves b
    // and c and fails, then [a, b] leaves c and succeeds. A null subject skips the loop and fails.
    for (ScriptList* cell = subject; cell; cell = cell->nextElementCell()) {
        run->push_back(cell->getHead());
        ScriptBindingsPtr bound = bindRun(run, run->size(), bindings);
        // A condition that rejects a short run may accept a longer one, so the search goes on.
        if (!bound)
            continue;
        if (ScriptBindingsPtr matched = matchRest(cell->nextElementCell(), rest, bound))
            return matched;
    }
    return ScriptBindings::fail;
}
