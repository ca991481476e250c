// Names the node registry that the work of one scope builds into: a parse or an
// evaluation running on a thread of its own collects its nodes there, out of
// reach of the sweeps another thread makes of the main registry. The previous
// registry of the thread comes back when the scope ends, also by an exception.
#pragma once

#include "mathmodel/ScriptNode.h"

class ScriptNodeStoreScope {
public:
    // A null store leaves the thread's current registry in place.
    explicit ScriptNodeStoreScope(ScriptNodeRegistry* store);
    ~ScriptNodeStoreScope();
    ScriptNodeStoreScope(const ScriptNodeStoreScope&) = delete;
    ScriptNodeStoreScope& operator=(const ScriptNodeStoreScope&) = delete;

    // The registry the scope's nodes join.
    ScriptNodeRegistry* store() const { return store_; }

private:
    ScriptNodeRegistry* store_;
    ScriptNodeRegistry* previous_;
    bool swapped_;
};
