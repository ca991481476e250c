// The bindings of a pattern match: a persistent chain of links, each binding one
// name to a run of nodes. Binding makes a new link in front of the old chain, so
// the alternatives a backtracking match tries share their common part and a
// failed alternative is dropped with its links. Links live in shared pointers,
// outside the node arena; the nodes they name live in the arena.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "mathmodel/ScriptNode.h"

class ScriptBindings : public boost::enable_shared_from_this<ScriptBindings> {
public:
    typedef boost::shared_ptr<std::vector<ScriptNode*>> Run;

    // A root link: no name, no values, no parent.
    ScriptBindings();

    bool contains(const std::string& name) const;
    // A copy of the nodes bound to the name by the nearest link; empty when none.
    std::vector<ScriptNode*> get(const std::string& name) const;
    // How many nodes the nearest link binds to the name (0 when unbound).
    std::size_t countOf(const std::string& name) const;
    // The first node bound to the name, or null when the name is unbound or
    // bound to an empty run.
    ScriptNode* firstOf(const std::string& name) const;

    ScriptBindingsPtr set(const std::string& name, ScriptNode* node);
    ScriptBindingsPtr set(const std::string& name, const std::vector<ScriptNode*>& nodes);
    // Binds the name to the first count nodes of a run that the caller may still
    // extend at its end. Sequence patterns try runs of growing length over the
    // same elements; sharing the run keeps each attempt free of copies.
    ScriptBindingsPtr setRun(const std::string& name, const Run& run, std::size_t count);

    const std::string& getName() const { return name_; }

    // The failure value of every match: an empty pointer, never filled.
    static const ScriptBindingsPtr fail;

private:
    ScriptBindings(const std::string& name, const Run& run, std::size_t count,
                   const ScriptBindingsPtr& parent);
    const ScriptBindings* find(const std::string& name) const;

    std::string name_;
    Run values_;
    std::size_t count_;
    ScriptBindingsPtr parent_;
};
