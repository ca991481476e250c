// The binding chain: lookups walk from a link back to the root and the nearest
// link that carries a name wins, so a later binding hides an earlier one.
#include "mathmodel/ScriptBindings.h"

#include <boost/make_shared.hpp>

// Keeps bindings as links joined by parent pointers, newest first. Binding returns a new link and
// leaves this one unchanged, so the caller must carry on with the returned pointer. All lookups by
// name go through find.
const ScriptBindingsPtr ScriptBindings::fail;

ScriptBindings::ScriptBindings() : count_(0) {}

ScriptBindings::ScriptBindings(const std::string& name, const Run& run, std::size_t count,
                               const ScriptBindingsPtr& parent)
    : name_(name), values_(run), count_(count), parent_(parent)
{}

const ScriptBindings* ScriptBindings::find(const std::string& name) const
{
    // The root is recognised by its missing parent and skipped, so its empty name is never taken
    // for a binding.
    for (const ScriptBindings* link = this; link; link = link->parent_.get())
        if (link->parent_ && link->name_ == name)
            return link;
    return nullptr;
}

bool ScriptBindings::contains(const std::string& name) const
{
    return find(name) != nullptr;
}

std::vector<ScriptNode*> ScriptBindings::get(const std::string& name) const
{
    const ScriptBindings* link = find(name);
    if (!link || link->count_ == 0)
        return std::vector<ScriptNode*>();
    // The link's count ends the copy, not the run's size: a run grown to 5 nodes but bound here
    // with count 2 gives the first 2.
    return std::vector<ScriptNode*>(link->values_->begin(), link->values_->begin() + link->count_);
}

std::size_t ScriptBindings::countOf(const std::string& name) const
{
    const ScriptBindings* link = find(name);
    return link ? link->count_ : 0;
}

ScriptNode* ScriptBindings::firstOf(const std::string& name) const
{
    const ScriptBindings* link = find(name);
    return link && link->count_ > 0 ? (*link->values_)[0] : nullptr;
}

ScriptBindingsPtr ScriptBindings::set(const std::string& name, ScriptNode* node)
{
    // A null node binds the name to an empty run: contains is then true, while countOf gives 0 and
    // firstOf gives null.
    Run run = boost::make_shared<std::vector<ScriptNode*>>();
    if (node)
        run->push_back(node);
    return setRun(name, run, run->size());
}

ScriptBindingsPtr ScriptBindings::set(const std::string& name, const std::vector<ScriptNode*>& nodes)
{
    Run run = boost::make_shared<std::vector<ScriptNode*>>(nodes);
    return setRun(name, run, run->size());
}

ScriptBindingsPtr ScriptBindings::setRun(const std::string& name, const Run& run, std::size_t count)
{
    // shared_from_this requires this link to be owned by a shared pointer already. The new link
    // then keeps the whole chain behind it alive.
    return ScriptBindingsPtr(new ScriptBindings(name, run, count, shared_from_this()));
}
