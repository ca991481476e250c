// Installs a registry for the calling thread and puts the previous one back.
#include "mathmodel/ScriptNodeStoreScope.h"

ScriptNodeStoreScope::ScriptNodeStoreScope(ScriptNodeRegistry* store)
    : store_(store), previous_(ScriptNode::currentRegistry()), swapped_(store && store != previous_)
{
    if (swapped_)
        ScriptNode::swapRegistry(store_);
    else
        store_ = previous_;
}

ScriptNodeStoreScope::~ScriptNodeStoreScope()
{
    if (swapped_)
        ScriptNode::swapRegistry(previous_);
}
