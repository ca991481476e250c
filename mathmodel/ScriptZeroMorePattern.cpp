// Zero-or-more runs with backtracking over the rest of the list.
#include "mathmodel/ScriptZeroMorePattern.h"

#include <boost/make_shared.hpp>

#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Matches a run of any length by trying the empty run first and handing over to longer runs only
// when that fails. Each attempt binds the run and then matches the rest of the pattern with the
// new bindings.
ScriptZeroMorePattern::ScriptZeroMorePattern(ScriptString* name) : ScriptPattern(name) {}

ScriptNode* ScriptZeroMorePattern::clone()
{
    return withConditionCopy(new ScriptZeroMorePattern(static_cast<ScriptString*>(getName()->clone())));
}

void ScriptZeroMorePattern::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptZeroMorePatternVisitor::visitZeroMorePattern))
        ScriptPattern::accept(visitor);
}

ScriptBindingsPtr ScriptZeroMorePattern::listMatch(ScriptList* subject, ScriptList* rest,
                                                   const ScriptBindingsPtr& bindings)
{
    if (!rest) {
        // The last pattern element must take every element that is left.
        ScriptBindings::Run run = remainingRun(subject);
        return bindRun(run, run->size(), bindings);
    }
    ScriptBindings::Run none = boost::make_shared<std::vector<ScriptNode*>>();
    ScriptBindingsPtr empty = bindRun(none, 0, bindings);
    // With no elements left only the empty run is possible, but the rest must still accept an
    // empty list.
    if (!subject)
        return empty ? matchRest(nullptr, rest, empty) : ScriptBindings::fail;
    // A refused empty run does not end the search. Longer runs start from the caller's bindings,
    // not from those of the empty attempt.
    if (empty)
        if (ScriptBindingsPtr matched = matchRest(subject, rest, empty))
            return matched;
    return matchGrowingRuns(subject, rest, bindings);
}

ScriptBindingsPtr ScriptZeroMorePattern::assign(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}
