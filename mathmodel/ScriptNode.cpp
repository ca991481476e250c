// The node base's default behaviour and the node arena: registration, the sweep
// with its lock, registry exchange, start and stop of the node system, and the
// condition check shared by patterns and composite objects.
#include "mathmodel/ScriptNode.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPureFunction.h"
#include "mathmodel/ScriptString.h"

ScriptNodeRegistry* ScriptNode::registry_ = nullptr;
std::atomic<bool> ScriptNode::active_(false);
std::atomic<bool> ScriptNode::lockCleanUp_(false);
int ScriptNode::initDepth_ = 0;

std::recursive_mutex& ScriptNode::arenaMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

namespace {

// The registry a thread installed for itself; null while it builds into the
// main one. Only that thread reads or changes it, so it needs no lock.
thread_local ScriptNodeRegistry* threadRegistry = nullptr;

} // namespace

ScriptNode::ScriptNode() : keep_(false)
{
    if (ScriptNodeRegistry* own = threadRegistry) {
        own->push_back(this);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    registry_->push_back(this);
}

ScriptNode::~ScriptNode() = default;

void ScriptNode::free()
{
    setKept(false);
}

void ScriptNode::shallowFree() {}

void ScriptNode::validate()
{
    setKept(true);
}

bool ScriptNode::hasAttribute(const std::string& name)
{
    return name == "args";
}

ScriptNode* ScriptNode::getAttribute(const std::string& name)
{
    if (name == "args")
        return new ScriptListObject();
    return ScriptAtom::undefinedNode;
}

void ScriptNode::accept(ScriptNodeVisitor* visitor)
{
    visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptNode::match(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}

ScriptBindingsPtr ScriptNode::listMatch(ScriptList* subject, ScriptList* rest,
                                        const ScriptBindingsPtr& bindings)
{
    if (!subject)
        return ScriptBindings::fail;
    ScriptBindingsPtr matched = match(subject->getHead(), bindings);
    if (!matched)
        return ScriptBindings::fail;
    ScriptList* next = subject->nextElementCell();
    if (rest)
        return rest->getHead()->listMatch(next, rest->nextElementCell(), matched);
    return next ? ScriptBindings::fail : matched;
}

ScriptNode* ScriptNode::getMatchContent()
{
    return this;
}

ScriptBindingsPtr ScriptNode::assign(ScriptNode* value, const ScriptBindingsPtr& bindings)
{
    if (value && value->getType() == getType())
        return bindings;
    return ScriptBindings::fail;
}

ScriptNode* ScriptNode::substitute(const ScriptBindingsPtr&)
{
    return clone();
}

ScriptNode* ScriptNode::eval(GEvaluator*)
{
    return clone();
}

void ScriptNode::attachCondition(ScriptString*, ScriptList*) {}

ScriptString* ScriptNode::getCondition()
{
    return nullptr;
}

ScriptList* ScriptNode::getConditionArgs()
{
    return nullptr;
}

bool ScriptNode::checkCondition(const ScriptBindingsPtr& bindings)
{
    ScriptString* condition = getCondition();
    if (!condition)
        return true;
    auto* function =
        dynamic_cast<ScriptPureFunction*>(ScriptNameRegistry::getInstance()->get(condition->text()));
    if (!function)
        return true;
    ScriptList* args = getConditionArgs()->substituteList(bindings)->evalList(nullptr);
    ScriptNode* result = function->call(args, nullptr);
    args->free();
    return result == ScriptAtom::trueNode;
}

// --- the arena ---------------------------------------------------------------

void ScriptNode::init()
{
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    // A second start while the system runs (a web-export pass while an engine is
    // open) must not pull the registry, the atoms and every kept tree from under
    // the first user; it is counted and its stop only sweeps.
    if (active_) {
        ++initDepth_;
        return;
    }
    registry_ = new ScriptNodeRegistry();
    ScriptAtom** atoms[] = {&ScriptAtom::trueNode,  &ScriptAtom::falseNode,   &ScriptAtom::undefinedNode,
                            &ScriptAtom::aboveNode, &ScriptAtom::belowNode,   &ScriptAtom::newNode,
                            &ScriptAtom::swapNode,  &ScriptAtom::replaceNode, &ScriptAtom::noneNode};
    const char* names[] = {"true", "false", "undefined", "above", "below", "new", "swap", "replace", "none"};
    for (int i = 0; i < 9; ++i)
        *atoms[i] = new ScriptAtom(new ScriptString(names[i]));
    initDepth_ = 1;
    lockCleanUp_ = false;
    active_ = true;
}

void ScriptNode::deleteRegistryNodes(ScriptNodeRegistry* registry)
{
    for (std::size_t i = 0; i < registry->size(); ++i)
        delete (*registry)[i];
    registry->clear();
}

void ScriptNode::shutDown()
{
    {
        std::lock_guard<std::recursive_mutex> guard(arenaMutex());
        if (!active_ && !registry_)
            return;
        if (initDepth_ > 1) {
            --initDepth_;
        } else {
            active_ = false;
            initDepth_ = 0;
            if (registry_) {
                deleteRegistryNodes(registry_);
                delete registry_;
                registry_ = nullptr;
            }
            ScriptAtom* none = nullptr;
            ScriptAtom::trueNode = ScriptAtom::falseNode = ScriptAtom::undefinedNode = none;
            ScriptAtom::aboveNode = ScriptAtom::belowNode = ScriptAtom::newNode = none;
            ScriptAtom::swapNode = ScriptAtom::replaceNode = ScriptAtom::noneNode = none;
            ScriptObject::clearParseCache();
            return;
        }
    }
    cleanUp();
}

bool ScriptNode::isActive()
{
    return active_;
}

void ScriptNode::cleanUp()
{
    if (lockCleanUp_)
        return;
    if (ScriptNodeRegistry* own = threadRegistry) {
        sweep(*own);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    if (!registry_ || lockCleanUp_)
        return;
    sweep(*registry_);
}

void ScriptNode::sweep(ScriptNodeRegistry& nodes)
{
    // Survivors move to the front in their order; compacting in place keeps the
    // array's capacity for the nodes of the next round, where a fresh array per
    // sweep made the allocator hand a large block back and forth.
    std::size_t kept = 0;
    bool locked = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ScriptNode* node = nodes[i];
        // The evaluator thread may lock sweeps while this one runs: from then on
        // every node not yet examined survives, whatever its mark.
        if (!locked)
            locked = lockCleanUp_;
        if (node->isKept() || locked)
            nodes[kept++] = node;
        else
            delete node;
    }
    nodes.resize(kept);
    ScriptObject::clearParseCache(&nodes);
}

void ScriptNode::preventCleanUp()
{
    lockCleanUp_ = true;
}

void ScriptNode::enableCleanUp()
{
    lockCleanUp_ = false;
}

bool ScriptNode::isCleanUpPrevented()
{
    return lockCleanUp_;
}

ScriptNodeRegistry* ScriptNode::swapRegistry(ScriptNodeRegistry* registry)
{
    ScriptNodeRegistry* previous = currentRegistry();
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    threadRegistry = registry == registry_ ? nullptr : registry;
    return previous;
}

ScriptNodeRegistry* ScriptNode::currentRegistry()
{
    if (ScriptNodeRegistry* own = threadRegistry)
        return own;
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    return registry_;
}

void ScriptNode::deleteAll()
{
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    ScriptNodeRegistry* registry = threadRegistry ? threadRegistry : registry_;
    if (!registry)
        return;
    deleteRegistryNodes(registry);
    // Cached trees of the registry are gone with it.
    ScriptObject::clearParseCache(registry);
}

std::size_t ScriptNode::nodeCount()
{
    if (ScriptNodeRegistry* own = threadRegistry)
        return own->size();
    std::lock_guard<std::recursive_mutex> guard(arenaMutex());
    return registry_ ? registry_->size() : 0;
}

// --- ScriptEnable ------------------------------------------------------------

ScriptEnable::ScriptEnable() : started_(!ScriptNode::isActive())
{
    if (started_)
        ScriptNode::init();
}

ScriptEnable::~ScriptEnable()
{
    if (started_)
        ScriptNode::shutDown();
    else
        ScriptNode::cleanUp();
}
