// Matching and applying rules. Each application matches again from fresh
// bindings, so a rule keeps no state between the menu and the command.
#include "calculation/GRule.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"

namespace {
ScriptBindingsPtr fresh()
{
    return ScriptBindingsPtr(new ScriptBindings());
}

// A missing pattern or subject counts as a failed match, not an error. Callers test the returned
// pointer as a boolean, so failure has to convert to false.
ScriptBindingsPtr matchOne(ScriptNode* pattern, ScriptNode* subject)
{
    if (!pattern || !subject)
        return ScriptBindings::fail;
    return pattern->match(subject, fresh());
}

// Releasing after the arena has been shut down would touch deleted nodes.
void release(ScriptNode* node)
{
    if (node && ScriptNode::isActive())
        node->free();
}

// Marks a tree as in use so that an arena sweep leaves it alone. Each constructor's keep is paired
// with a release in the destructor; a tree field added to a rule needs both.
void keep(ScriptNode* node)
{
    if (node)
        node->validate();
}

// Failure is answered with the shared undefined atom rather than null, so a caller can recognise
// it by comparing pointers, as MathCalculation::evaluateIn does.
ScriptNode* substituteOrUndefined(ScriptNode* resultTemplate, const ScriptBindingsPtr& bindings)
{
    if (!resultTemplate || !bindings)
        return ScriptAtom::undefinedNode;
    return resultTemplate->substitute(bindings);
}
} // namespace

// The tag's text is copied, so the rule does not need the tag node afterwards. A null tag gives an
// empty text.
GRule::GRule(ScriptString* tag) : tag_(tag ? tag->text() : std::string()) {}

GRule::~GRule() = default;

// The kind is a shared atom that the rule does not own, so it is neither kept here nor released in
// the destructor.
GEvalRule::GEvalRule(ScriptNode* pattern, ScriptNode* result, ScriptString* tag, ScriptAtom* kind)
    : GRule(tag), pattern_(pattern), resultTemplate_(result), kind_(kind)
{
    keep(pattern_);
    keep(resultTemplate_);
}

GEvalRule::~GEvalRule()
{
    release(pattern_);
    release(resultTemplate_);
}

bool GEvalRule::matches(ScriptNode* node) const
{
    return bool(matchOne(pattern_, node));
}

// Because the pattern is matched again here, the rule language's context must be the one set
// during matches(); GRuleSet::doEval sets it around this call.
ScriptNode* GEvalRule::apply(ScriptNode* node) const
{
    return substituteOrUndefined(resultTemplate_, matchOne(pattern_, node));
}

GShuffleRule::GShuffleRule(ScriptNode* pattern, ScriptNode* result, ScriptString* tag)
    : GRule(tag), pattern_(pattern), resultTemplate_(result)
{
    keep(pattern_);
    keep(resultTemplate_);
}

GShuffleRule::~GShuffleRule()
{
    release(pattern_);
    release(resultTemplate_);
}

bool GShuffleRule::matches(ScriptNode* node) const
{
    return bool(matchOne(pattern_, node));
}

ScriptNode* GShuffleRule::apply(ScriptNode* node) const
{
    return substituteOrUndefined(resultTemplate_, matchOne(pattern_, node));
}

namespace {
// The order matters: the mover is matched first from empty bindings, and the target is then
// matched against what that produced. The template is filled from the second match's bindings. If
// the mover fails, the target pattern is not tried.
ScriptBindingsPtr matchDrop(ScriptNode* moverPattern, ScriptNode* targetPattern, ScriptNode* mover,
                            ScriptNode* target)
{
    ScriptBindingsPtr bindings = matchOne(moverPattern, mover);
    if (!bindings || !targetPattern || !target)
        return ScriptBindings::fail;
    return targetPattern->match(target, bindings);
}
} // namespace

GDropRule::GDropRule(ScriptNode* mover, ScriptNode* target, ScriptNode* result, ScriptString* tag)
    : GRule(tag), moverPattern_(mover), targetPattern_(target), resultTemplate_(result)
{
    keep(moverPattern_);
    keep(targetPattern_);
    keep(resultTemplate_);
}

GDropRule::~GDropRule()
{
    release(moverPattern_);
    release(targetPattern_);
    release(resultTemplate_);
}

bool GDropRule::matches(ScriptNode* mover, ScriptNode* target) const
{
    return bool(matchDrop(moverPattern_, targetPattern_, mover, target));
}

ScriptNode* GDropRule::apply(ScriptNode* mover, ScriptNode* target) const
{
    return substituteOrUndefined(resultTemplate_, matchDrop(moverPattern_, targetPattern_, mover, target));
}
