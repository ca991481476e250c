// The definition table and its life: created on first use, emptied and deleted
// when an engine closes and at exit.
#include "mathmodel/ScriptNameRegistry.h"

#include "mathmodel/ScriptNode.h"

ScriptNameRegistry* ScriptNameRegistry::instance = nullptr;

std::recursive_mutex& ScriptNameRegistry::registryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

ScriptNameRegistry* ScriptNameRegistry::getInstance()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    if (!instance)
        instance = new ScriptNameRegistry();
    return instance;
}

void ScriptNameRegistry::shutDown()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    if (!instance)
        return;
    instance->freeAllLocked();
    delete instance;
    instance = nullptr;
}

ScriptNode* ScriptNameRegistry::get(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    auto found = definitions_.find(name);
    return found == definitions_.end() ? nullptr : found->second;
}

void ScriptNameRegistry::put(const std::string& name, ScriptNode* node)
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    definitions_[name] = node;
}

void ScriptNameRegistry::clearAll()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    freeAllLocked();
}

void ScriptNameRegistry::keepAll()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    for (auto& entry : definitions_)
        if (entry.second)
            entry.second->validate();
}

void ScriptNameRegistry::freeAllLocked()
{
    // The node system may already be stopped at exit, and then the values are
    // gone with the arena.
    if (ScriptNode::isActive())
        for (auto& entry : definitions_)
            if (entry.second)
                entry.second->free();
    definitions_.clear();
}
