// The arguments of a math tree's nodes, as the engine writers and readers
// walk them: a node that is not a composite form has none, so a malformed
// tree gives a writer an empty list or a null to refuse, never a crash.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptList.h"

#include <cstddef>
#include <vector>

// The node's arguments in order; none when it is not a composite form.
inline std::vector<ScriptNode*> argsOf(ScriptNode* node)
{
    auto* composite = dynamic_cast<ScriptCompositeObject*>(node);
    if (!composite || !composite->getArgs())
        return {};
    return composite->getArgs()->elements();
}

// The argument at the index; null past the last one.
inline ScriptNode* argAt(ScriptNode* node, std::size_t index)
{
    std::vector<ScriptNode*> args = argsOf(node);
    return index < args.size() ? args[index] : nullptr;
}

// A bare list's elements, or else the node's arguments.
inline std::vector<ScriptNode*> elementsOf(ScriptNode* node)
{
    if (auto* list = dynamic_cast<ScriptList*>(node))
        return list->elements();
    return argsOf(node);
}
