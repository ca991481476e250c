// The math object base: condition, position and flags, the attributes they
// answer, the defaults of the math operations, and the parse cache.
#include "mathmodel/ScriptObject.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"

// Supplies what math objects inherit unless they override it: an optional condition with its
// arguments, a position, the mover and target flags, and access to these by attribute name. free
// and validate walk the same members, so a subclass that holds further nodes has to extend both.
// The base answers describe an object with no children, no numeric value and no evaluator. The
// parse cache is one static map for all objects, keyed by registry and component, and every access
// holds the arena mutex.
const std::string ScriptObject::scriptMathType_("math");

std::map<std::pair<const ScriptNodeRegistry*, EStructComp*>, ScriptObject*> ScriptObject::parse_cache;

ScriptObject::ScriptObject(bool mover, bool target)
    : condition_(nullptr), conditionArgs_(nullptr), position_(nullptr), mover_(mover), target_(target)
{}

ScriptObject::ScriptObject(ScriptPosition* position)
    : condition_(nullptr), conditionArgs_(nullptr), position_(position), mover_(false), target_(false)
{}

void ScriptObject::free()
{
    // The arguments are reached only through the condition; validate follows the same nesting, and
    // the two must stay in step.
    if (condition_) {
        condition_->free();
        if (conditionArgs_)
            conditionArgs_->free();
    }
    if (position_)
        position_->free();
    ScriptNode::free();
}

void ScriptObject::validate()
{
    ScriptNode::validate();
    if (condition_) {
        condition_->validate();
        if (conditionArgs_)
            conditionArgs_->validate();
    }
    if (position_)
        position_->validate();
}

const std::string& ScriptObject::getType() const
{
    return scriptMathType_;
}

bool ScriptObject::hasAttribute(const std::string& name)
{
    if (name == "mover" || name == "target")
        return true;
    if (name == "position")
        return position_ != nullptr;
    // Both names depend on the condition alone, because attachCondition gives every condition an
    // argument list.
    if (name == "condition" || name == "conditionArgs")
        return condition_ != nullptr;
    return false;
}

ScriptNode* ScriptObject::getAttribute(const std::string& name)
{
    if (name == "mover")
        return mover_ ? ScriptAtom::trueNode : ScriptAtom::falseNode;
    if (name == "target")
        return target_ ? ScriptAtom::trueNode : ScriptAtom::falseNode;
    if (name == "position" && position_)
        return position_;
    if (name == "condition" && condition_)
        return condition_;
    if (name == "conditionArgs" && conditionArgs_)
        return conditionArgs_;
    // An unknown name ends here, and so does a known one whose member is null, so callers receive
    // the undefined node and not a null pointer.
    return ScriptAtom::undefinedNode;
}

void ScriptObject::acceptAsObject(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptObjectVisitor::visitObject))
        visitor->visitScriptNode(this);
}

void ScriptObject::accept(ScriptNodeVisitor* visitor)
{
    acceptAsObject(visitor);
}

void ScriptObject::attachCondition(ScriptString* condition, ScriptList* args)
{
    condition_ = condition;
    // A condition given without arguments gets an empty list, so whoever finds a condition also
    // finds a list. Two nulls remove the condition.
    conditionArgs_ = condition && !args ? new ScriptList() : args;
}

ScriptString* ScriptObject::getCondition()
{
    return condition_;
}

ScriptList* ScriptObject::getConditionArgs()
{
    return conditionArgs_;
}

bool ScriptObject::canMakeEvaluator()
{
    return false;
}

MathEvaluator* ScriptObject::makeEvaluator(NamedVariableLookup*)
{
    return nullptr;
}

ScriptObject* ScriptObject::childContaining(const QPoint&)
{
    return nullptr;
}

ScriptObject* ScriptObject::childContainingRange(int, int)
{
    return nullptr;
}

bool ScriptObject::markMovers(int, int)
{
    // With no parts to choose from, the object marks itself whatever the range is; false reports
    // that nothing was regrouped.
    mover_ = true;
    return false;
}

void ScriptObject::clearMovers()
{
    mover_ = false;
}

void ScriptObject::attachExpression(ScriptNode*) {}

bool ScriptObject::isNumeric()
{
    return false;
}

double ScriptObject::numericValue()
{
    return 0.0;
}

void ScriptObject::setPosition(ScriptPosition* position)
{
    // Null is accepted and leaves the object without a position, after which containsPoint is
    // false for every point.
    if (position_)
        position_->free();
    position_ = position;
}

bool ScriptObject::containsPoint(const QPoint& point) const
{
    return position_ && position_->containsPoint(point);
}

ScriptObject* ScriptObject::getCachedParse(EStructComp* component)
{
    const ScriptNodeRegistry* registry = currentRegistry();
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    // Looking up with find keeps a miss from adding an empty entry, which operator[] would do.
    auto found = parse_cache.find(std::make_pair(registry, component));
    return found == parse_cache.end() ? nullptr : found->second;
}

void ScriptObject::setCachedParse(EStructComp* component, ScriptObject* object)
{
    const ScriptNodeRegistry* registry = currentRegistry();
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    // A second parse of the same component under the same registry replaces the entry. The map
    // holds plain pointers, so neither replacing nor clearing deletes a tree.
    parse_cache[std::make_pair(registry, component)] = object;
}

void ScriptObject::clearParseCache()
{
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    parse_cache.clear();
}

void ScriptObject::clearParseCache(const ScriptNodeRegistry* registry)
{
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    // Keys sort by registry first, so one registry's entries are neighbours and the null component
    // serves as their lower bound. With keys (A,1), (B,1), (B,2), clearing B starts at (B,1) and
    // erases two entries.
    auto first = parse_cache.lower_bound(std::make_pair(registry, static_cast<EStructComp*>(nullptr)));
    auto last = first;
    while (last != parse_cache.end() && last->first.first == registry)
        ++last;
    parse_cache.erase(first, last);
}
