// Function applications: head-first matching, argument attachment and the
// evaluators of the elementary functions.
#include "mathmodel/ScriptFunctionObject.h"

#include "mathmodel/MathEvaluatorOperators.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

// Keeps the head and the arguments of an application in one list, with the head as element 0.
// Matching and evaluators treat the head apart from the rest, while copying, substitution and
// evaluation run over the whole list. Objects from the parser start with a head alone and grow
// through attachArguments and attachToHead.
const std::string ScriptFunctionObject::scriptFunctionClass_ = "function";

namespace {

// Joins both parts into the single list the base constructor takes: head f with arguments a and b
// becomes {f, a, b}.
std::vector<ScriptNode*> headThen(ScriptNode* head, const std::vector<ScriptNode*>& arguments)
{
    std::vector<ScriptNode*> nodes{head};
    nodes.insert(nodes.end(), arguments.begin(), arguments.end());
    return nodes;
}

} // namespace

ScriptFunctionObject::ScriptFunctionObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target)
{}
ScriptFunctionObject::ScriptFunctionObject(ScriptNode* head) : ScriptCompositeObject(head, false, false) {}
ScriptFunctionObject::ScriptFunctionObject(ScriptNode* head, ScriptNode* argument)
    : ScriptCompositeObject(std::vector<ScriptNode*>{head, argument})
{}
ScriptFunctionObject::ScriptFunctionObject(ScriptNode* head, const std::vector<ScriptNode*>& arguments)
    : ScriptCompositeObject(headThen(head, arguments))
{}
ScriptFunctionObject::ScriptFunctionObject(ScriptPosition* position, ScriptNode* head)
    : ScriptCompositeObject(position, head)
{}

ScriptNode* ScriptFunctionObject::clone()
{
    return new ScriptFunctionObject(cloneArgs(), isMover(), isTarget());
}

void ScriptFunctionObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAs(visitor, this, &ScriptFunctionVisitor::visitFunction);
}

// The heads are matched first and their bindings are carried into the arguments, so whatever the
// head bound already holds there. If both sides lack arguments, the head's result stands; if only
// one does, as with f against f(x), the match fails.
ScriptBindingsPtr ScriptFunctionObject::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    if (!subject)
        return ScriptBindings::fail;
    auto* content = dynamic_cast<ScriptFunctionObject*>(subject->getMatchContent());
    if (!content || !getHead() || !content->getHead())
        return ScriptBindings::fail;
    ScriptBindingsPtr result = getHead()->match(content->getHead(), bindings);
    if (result == ScriptBindings::fail)
        return ScriptBindings::fail;
    ScriptList* mine = args_->nextElementCell();
    ScriptList* theirs = content->args_->nextElementCell();
    if (mine && theirs)
        return mine->match(theirs, result);
    if (!mine && !theirs)
        return result;
    return ScriptBindings::fail;
}

ScriptNode* ScriptFunctionObject::substitute(const ScriptBindingsPtr& bindings)
{
    // The new object starts without mover and target marks; only clone carries them over.
    return new ScriptFunctionObject(substituteArgs(bindings), false, false);
}

ScriptNode* ScriptFunctionObject::eval(GEvaluator* evaluator)
{
    return new ScriptFunctionObject(evalArgs(evaluator), false, false);
}

// The argument is the second element because the head is the first. A head that is not a symbol,
// such as an operator object put there by attachToHead, gives no evaluator even if the function
// under it is a known one.
bool ScriptFunctionObject::canMakeEvaluator()
{
    auto* head = dynamic_cast<ScriptSymbolObject*>(getHead());
    return head && FunctionMathEvaluator::kindOf(head->text()) != FunctionMathEvaluator::Unknown
           && canEvaluate(secondArg());
}

MathEvaluator* ScriptFunctionObject::makeEvaluator(NamedVariableLookup* drawing)
{
    auto* head = dynamic_cast<ScriptSymbolObject*>(getHead());
    if (!head || FunctionMathEvaluator::kindOf(head->text()) == FunctionMathEvaluator::Unknown)
        return nullptr;
    MathEvaluator* argument = evaluatorOf(secondArg(), drawing);
    return argument ? new FunctionMathEvaluator(head->text(), argument) : nullptr;
}

const std::string& ScriptFunctionObject::getClass() const
{
    return scriptFunctionClass_;
}

ScriptObject* ScriptFunctionObject::childContainingRange(int start, int end)
{
    // The head is element 0 and is tested like the arguments; the first element that covers the
    // range is returned itself, not a part inside it.
    for (ScriptNode* arg : args_->elements())
        if (covers(arg, start, end))
            return asObject(arg);
    return nullptr;
}

void ScriptFunctionObject::attachArguments(const std::vector<ScriptNode*>& arguments)
{
    // This return has to come before back() below, which is undefined on an empty vector.
    if (arguments.empty())
        return;
    for (ScriptNode* arg : arguments)
        args_->append(arg);
    ScriptObject* last = asObject(arguments.back());
    if (hasPosition() && last && last->hasPosition())
        getPosition()->expandTo(last->getPosition());
}

void ScriptFunctionObject::attachToHead(ScriptObject* object)
{
    if (!object)
        return;
    // The old head must be handed over before it is replaced; in the other order getHead would
    // return the object itself and it would become its own operand. For sin with a square, the
    // list [sin, x] turns into [sin^2, x].
    object->attachExpression(getHead());
    args_->setHead(object);
}
