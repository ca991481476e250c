// Mover patterns: flag-gated matching and transparent rewriting.
#include "mathmodel/ScriptMoverObject.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"

// Restricts an inner pattern to subjects that carry the mover flag. The wrapper exists for
// matching only: substitute and eval answer the inner node's result, so it does not appear in
// rewritten trees.
const std::string ScriptMoverObject::scriptMoverClass_ = "mover";

// The wrapper's own flags stay false; match reads the flag of the subject.
ScriptMoverObject::ScriptMoverObject(ScriptNode* inner) : ScriptCompositeObject(inner, false, false) {}

ScriptNode* ScriptMoverObject::clone()
{
    ScriptNode* inner = firstArg();
    return new ScriptMoverObject(inner ? inner->clone() : nullptr);
}

void ScriptMoverObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptMoverVisitor::visitMover);
}

ScriptBindingsPtr ScriptMoverObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    ScriptObject* object = asObject(subject);
    ScriptNode* inner = firstArg();
    // The flag is tested before the inner pattern runs, so an unflagged subject fails even if its
    // shape fits.
    if (!object || !object->isMover() || !inner)
        return ScriptBindings::fail;
    return inner->match(subject, bindings);
}

ScriptNode* ScriptMoverObject::getMatchContent()
{
    ScriptNode* inner = firstArg();
    // Lets other match methods see through the wrapper; without an inner node it stands for
    // itself.
    return inner ? inner : this;
}

ScriptNode* ScriptMoverObject::substitute(const ScriptBindingsPtr& bindings)
{
    ScriptNode* inner = firstArg();
    // Answers the undefined atom rather than null, because the rebuilding of a list drops null
    // results and the argument would disappear.
    return inner ? inner->substitute(bindings) : ScriptAtom::undefinedNode;
}

ScriptNode* ScriptMoverObject::eval(GEvaluator* evaluator)
{
    ScriptNode* inner = firstArg();
    return inner ? inner->eval(evaluator) : ScriptAtom::undefinedNode;
}

const std::string& ScriptMoverObject::getClass() const
{
    return scriptMoverClass_;
}

ScriptObject* ScriptMoverObject::childContainingRange(int start, int end)
{
    ScriptObject* inner = asObject(firstArg());
    return inner && inSameContainer(inner) ? inner->childContainingRange(start, end) : nullptr;
}
