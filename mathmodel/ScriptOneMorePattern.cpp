// One-or-more runs with backtracking over the rest of the list.
#include "mathmodel/ScriptOneMorePattern.h"

#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Matches a run of at least one list element and binds the pattern's name to the whole run. The
// work happens in listMatch, which relies on the run helpers of ScriptPattern, while assign fails
// for any value.
ScriptOneMorePattern::ScriptOneMorePattern(ScriptString* name) : ScriptPattern(name) {}

ScriptNode* ScriptOneMorePattern::clone()
{
    return withConditionCopy(new ScriptOneMorePattern(static_cast<ScriptString*>(getName()->clone())));
}

void ScriptOneMorePattern::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptOneMorePatternVisitor::visitOneMorePattern))
        ScriptPattern::accept(visitor);
}

ScriptBindingsPtr ScriptOneMorePattern::listMatch(ScriptList* subject, ScriptList* rest,
                                                  const ScriptBindingsPtr& bindings)
{
    if (!subject)
        return ScriptBindings::fail;
    // With no pattern elements left to satisfy, a shorter run would leave subject elements over,
    // so only the full run is tried: [a, b, c] binds all three.
    if (!rest) {
        ScriptBindings::Run run = remainingRun(subject);
        return bindRun(run, run->size(), bindings);
    }
    return matchGrowingRuns(subject, rest, bindings);
}

ScriptBindingsPtr ScriptOneMorePattern::assign(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}
