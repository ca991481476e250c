// Zero-or-one runs: the empty run first, then the one element.
#include "mathmodel/ScriptZeroOnePattern.h"

#include <boost/make_shared.hpp>

#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Matches at most one element, deciding by what follows: a last pattern must use up the list,
// while an earlier one tries the empty run and then the single element.
ScriptZeroOnePattern::ScriptZeroOnePattern(ScriptString* name) : ScriptPattern(name) {}

ScriptNode* ScriptZeroOnePattern::clone()
{
    return withConditionCopy(new ScriptZeroOnePattern(static_cast<ScriptString*>(getName()->clone())));
}

void ScriptZeroOnePattern::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptZeroOnePatternVisitor::visitZeroOnePattern))
        ScriptPattern::accept(visitor);
}

ScriptBindingsPtr ScriptZeroOnePattern::listMatch(ScriptList* subject, ScriptList* rest,
                                                  const ScriptBindingsPtr& bindings)
{
    ScriptBindings::Run run = boost::make_shared<std::vector<ScriptNode*>>();
    if (subject)
        run->push_back(subject->getHead());
    if (!rest) {
        // As last element, the pattern cannot leave anything over: no element binds an empty run,
        // (a) binds a, and (a b) fails.
        if (subject && subject->nextElementCell())
            return ScriptBindings::fail;
        return bindRun(run, run->size(), bindings);
    }
    // The count, not the vector's size, sets the run's length: 0 here although the vector may
    // already hold the head.
    if (ScriptBindingsPtr empty = bindRun(run, 0, bindings))
        if (ScriptBindingsPtr matched = matchRest(subject, rest, empty))
            return matched;
    if (!subject)
        return ScriptBindings::fail;
    // Starts again from the caller's bindings, so nothing bound for the empty run carries over.
    if (ScriptBindingsPtr one = bindRun(run, 1, bindings))
        return matchRest(subject->nextElementCell(), rest, one);
    return ScriptBindings::fail;
}

ScriptBindingsPtr ScriptZeroOnePattern::assign(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}
