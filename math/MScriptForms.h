// The pieces every construct builds its expression tree from: nested parses
// of its slots, the "kxEmpty" symbol of an empty grid cell, the number 1 of an
// empty derivative power, and the symbol "unknown" of constructs that have no
// calculable meaning. The nodes join the node arena like every parse result.
#pragma once

#include <string>

class ECompList;
class ScriptNode;
class ScriptObject;
class ScriptPosition;

namespace MScriptForms {
// The slot parsed by a nested math parser: its tree, or the "Error" symbol
// spanning the slot, which the enclosing top-level parse reports.
ScriptNode* parse(ECompList* slot);
// A grid cell: "kxEmpty" at the cell's start when it holds nothing, else its
// nested parse.
ScriptNode* cell(ECompList* cell);
// The power 1 placed at the start of an empty power list.
ScriptNode* unitPower(ECompList* power);
ScriptObject* symbol(ScriptPosition* position, std::string const& name);
ScriptObject* unknown(ScriptPosition* position);
} // namespace MScriptForms
