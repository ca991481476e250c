// Construction, keep marks, matching, assignment and hit tests shared by every
// composite math object, and the argument helpers the concrete forms build on.
#include "mathmodel/ScriptCompositeObject.h"

#include <memory>

#include <QPoint>

#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptPosition.h"

// Gives composite objects one argument list, args_, and the operations that work on it. Each
// constructor leaves args_ non-null, and most methods rely on that without a check. Matching and
// assignment compare class texts, then pass the bindings through the arguments. Concrete forms use
// the helpers to rebuild their arguments, collect evaluators and test positions, while the operand
// methods near the end grow an object after its construction.
ScriptCompositeObject::ScriptCompositeObject() : ScriptObject(false, false), args_(new ScriptList()) {}

ScriptCompositeObject::ScriptCompositeObject(ScriptList* list, bool mover, bool target)
    : ScriptObject(mover, target), args_(list ? list : new ScriptList())
{}

ScriptCompositeObject::ScriptCompositeObject(ScriptNode* node, bool mover, bool target)
    : ScriptObject(mover, target), args_(new ScriptList(node))
{}

ScriptCompositeObject::ScriptCompositeObject(const std::vector<ScriptNode*>& nodes)
    : ScriptObject(false, false), args_(new ScriptList(nodes))
{}

ScriptCompositeObject::ScriptCompositeObject(ScriptPosition* position)
    : ScriptObject(position), args_(new ScriptList())
{}

ScriptCompositeObject::ScriptCompositeObject(ScriptPosition* position, ScriptList* list)
    : ScriptObject(position), args_(list ? list : new ScriptList())
{}

ScriptCompositeObject::ScriptCompositeObject(ScriptPosition* position, ScriptNode* node)
    : ScriptObject(position), args_(new ScriptList(node))
{}

ScriptCompositeObject::ScriptCompositeObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptObject(position), args_(new ScriptList(nodes))
{}

void ScriptCompositeObject::free()
{
    args_->free();
    ScriptObject::free();
}

// The mark has to reach the arguments too, or a sweep could take them while this object still
// points to them.
void ScriptCompositeObject::validate()
{
    ScriptObject::validate();
    args_->validate();
}

bool ScriptCompositeObject::hasAttribute(const std::string& name)
{
    return name == "args" || ScriptObject::hasAttribute(name);
}

ScriptNode* ScriptCompositeObject::getAttribute(const std::string& name)
{
    // Each reading makes a new wrapper, so two readings of the same arguments are different nodes
    // by identity.
    if (name == "args")
        return new ScriptListObject(args_, false, false);
    return ScriptObject::getAttribute(name);
}

void ScriptCompositeObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAsComposite(visitor);
}

void ScriptCompositeObject::acceptAsComposite(ScriptNodeVisitor* visitor)
{
    // When the visitor does not take composites the offer returns false, and the visit falls back
    // to the object level.
    if (!offerScriptVisitor<ScriptCompositeVisitor>(visitor, this, &ScriptCompositeVisitor::visitComposite))
        acceptAsObject(visitor);
}

ScriptBindingsPtr ScriptCompositeObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    if (!subject)
        return ScriptBindings::fail;
    // The comparison uses the subject's match content, which need not be the subject itself. Both
    // the cast and the class text must fit.
    auto* content = dynamic_cast<ScriptCompositeObject*>(subject->getMatchContent());
    if (!content || content->getClass() != getClass())
        return ScriptBindings::fail;
    ScriptBindingsPtr result = args_->match(content->args_, bindings);
    // The condition comes last because it is tested against the bindings the arguments have just
    // made.
    if (result == ScriptBindings::fail || !checkCondition(result))
        return ScriptBindings::fail;
    return result;
}

// Destructures a value by pairing arguments one to one. Unlike match it checks no condition, and a
// differing count, such as 2 against 3, fails before any argument is assigned.
ScriptBindingsPtr ScriptCompositeObject::assign(ScriptNode* value, const ScriptBindingsPtr& bindings)
{
    if (!value)
        return ScriptBindings::fail;
    auto* content = dynamic_cast<ScriptCompositeObject*>(value->getMatchContent());
    if (!content || content->getClass() != getClass())
        return ScriptBindings::fail;
    std::vector<ScriptNode*> mine = args_->elements();
    std::vector<ScriptNode*> theirs = content->args_->elements();
    if (mine.size() != theirs.size())
        return ScriptBindings::fail;
    ScriptBindingsPtr result = bindings;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // Each argument starts from the chain the previous one returned. On failure the partial
        // links are dropped and the caller's chain is as before.
        result = mine[i]->assign(theirs[i], result);
        if (result == ScriptBindings::fail)
            return ScriptBindings::fail;
    }
    return result;
}

ScriptObject* ScriptCompositeObject::childContaining(const QPoint& point)
{
    for (ScriptNode* arg : args_->elements()) {
        // The undefined atom is not a math object and has no area to test.
        if (arg == ScriptAtom::undefinedNode)
            continue;
        ScriptObject* child = asObject(arg);
        // The first hit in argument order wins if areas overlap.
        if (child && child->containsPoint(point))
            return child;
    }
    return nullptr;
}

ScriptNode* ScriptCompositeObject::argAt(int index) const
{
    // The walk ends at a null head as well as at a missing tail, so an empty list has no
    // arguments. For index 1 in (a, b), the first cell lowers the index to 0 and the second
    // returns b; a negative or too large index gives null.
    for (ScriptList* cell = args_; cell && cell->getHead(); cell = cell->getTail()) {
        if (index-- == 0)
            return cell->getHead();
    }
    return nullptr;
}

int ScriptCompositeObject::argCount() const
{
    int n = 0;
    for (ScriptList* cell = args_; cell && cell->getHead(); cell = cell->getTail())
        ++n;
    return n;
}

ScriptList* ScriptCompositeObject::cloneArgs() const
{
    return static_cast<ScriptList*>(args_->clone());
}

ScriptList* ScriptCompositeObject::substituteArgs(const ScriptBindingsPtr& bindings) const
{
    // Works on the list as a whole, so the result's length is decided by ScriptList and need not
    // equal argCount.
    return args_->substituteList(bindings);
}

ScriptList* ScriptCompositeObject::evalArgs(GEvaluator* evaluator) const
{
    return args_->evalList(evaluator);
}

ScriptNode* ScriptCompositeObject::substituteOperand(const ScriptBindingsPtr& bindings) const
{
    ScriptNode* operand = firstArg();
    // A missing operand stays null, here and in evalOperand, so callers have to accept null.
    return operand ? operand->substitute(bindings) : nullptr;
}

ScriptNode* ScriptCompositeObject::evalOperand(GEvaluator* evaluator) const
{
    ScriptNode* operand = firstArg();
    return operand ? operand->eval(evaluator) : nullptr;
}

ScriptObject* ScriptCompositeObject::childContainingInRows(const QPoint& point) const
{
    // Searches two levels down: each argument is a row, and the rows' own arguments are the
    // entries. The entry is returned, not its row, and arguments that are not composites are
    // skipped.
    for (ScriptNode* row : args_->elements()) {
        auto* entries = dynamic_cast<ScriptCompositeObject*>(row);
        if (!entries)
            continue;
        for (ScriptNode* entry : entries->getArgs()->elements()) {
            ScriptObject* object = asObject(entry);
            if (object && object->containsPoint(point))
                return object;
        }
    }
    return nullptr;
}

ScriptObject* ScriptCompositeObject::asObject(ScriptNode* node)
{
    return dynamic_cast<ScriptObject*>(node);
}

bool ScriptCompositeObject::covers(ScriptNode* child, int a, int b)
{
    ScriptObject* object = asObject(child);
    if (!object || !object->hasPosition())
        return false;
    // Both ends are inclusive: a child from 2 to 6 covers 2 to 6 and 3 to 5, but not 1 to 4. Only
    // indices are compared; whether containers agree is left to inSameContainer.
    return object->getPosition()->getStart().getIndex() <= a
           && object->getPosition()->getEnd().getIndex() >= b;
}

bool ScriptCompositeObject::inSameContainer(ScriptNode* child) const
{
    ScriptObject* object = asObject(child);
    // A missing position on either object counts as not sharing a container.
    if (!object || !object->hasPosition() || !hasPosition())
        return false;
    return object->getPosition()->getStart().getContainer() == getPosition()->getStart().getContainer();
}

bool ScriptCompositeObject::canEvaluate(ScriptNode* node)
{
    ScriptObject* object = asObject(node);
    return object && object->canMakeEvaluator();
}

MathEvaluator* ScriptCompositeObject::evaluatorOf(ScriptNode* node, NamedVariableLookup* drawing)
{
    ScriptObject* object = asObject(node);
    // The caller owns the evaluator. Null means that the node is no math object or could not build
    // one.
    return object ? object->makeEvaluator(drawing) : nullptr;
}

bool ScriptCompositeObject::allArgumentsEvaluable() const
{
    std::vector<ScriptNode*> args = args_->elements();
    // Without this test an empty list would pass the loop and count as evaluable.
    if (args.empty())
        return false;
    for (ScriptNode* arg : args)
        if (!canEvaluate(arg))
            return false;
    return true;
}

std::vector<MathEvaluator*> ScriptCompositeObject::argumentEvaluators(NamedVariableLookup* drawing) const
{
    // Evaluators stay owned here until every argument has one. If the third of four gives null,
    // the first two are deleted on return.
    std::vector<std::unique_ptr<MathEvaluator>> built;
    for (ScriptNode* arg : args_->elements()) {
        built.emplace_back(evaluatorOf(arg, drawing));
        // The empty result also arises when there are no arguments, so callers cannot tell the two
        // cases apart by it.
        if (!built.back())
            return {};
    }
    std::vector<MathEvaluator*> result;
    // Ownership passes to the caller, who receives the evaluators in argument order.
    for (auto& e : built)
        result.push_back(e.release());
    return result;
}

void ScriptCompositeObject::prependOperand(ScriptNode* operand)
{
    // An empty list is replaced, because using it as the tail would leave its headless cell at the
    // end. Prepending b and then a to an empty list gives (b), then (a, b).
    args_ = args_->isEmpty() ? new ScriptList(operand) : new ScriptList(operand, args_);
}

void ScriptCompositeObject::spanFromOperand(ScriptNode* operand)
{
    ScriptObject* object = asObject(operand);
    if (!object || !object->hasPosition())
        return;
    // An existing end is kept and only the start is taken from the operand: an operand at 2 to 4
    // before an object at 5 to 9 gives 2 to 9. Without a position of its own, the object takes the
    // operand's span.
    PComponentIterator end = hasPosition() ? getPosition()->getEnd() : object->getPosition()->getEnd();
    setPosition(new ScriptPosition(object->getPosition()->getStart(), end));
}

void ScriptCompositeObject::extendToOperand(ScriptNode* operand)
{
    ScriptObject* object = asObject(operand);
    // Works on the existing position object, where spanFromOperand sets a new one. If either
    // position is missing, nothing changes.
    if (hasPosition() && object && object->hasPosition())
        getPosition()->expandTo(object->getPosition());
}
