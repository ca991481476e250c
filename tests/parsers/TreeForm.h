// A compact text form of expression trees for the parser tests: symbols by
// name, numbers as #text, literals as 'text', atoms by name, composites as
// class[arg, ...] and comparisons as compare<op>[left, right].
#pragma once

#include <string>

class ScriptNode;

std::string treeForm(ScriptNode* node);
