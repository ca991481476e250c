// The nested parse of a slot inside a structure that the document model holds
// itself (the parenthesis, brace and absolute-value groups). The math parser
// sits above the document and installs itself here; a group is asked for its
// tree only while a parse runs, so by then the parser is always installed.
#pragma once

class ECompList;
class ScriptNode;

namespace ESlotParser {
using Parse = ScriptNode* (*)(ECompList* slot);

void install(Parse parse);
bool isInstalled();
// The slot's tree, built by a parser nested in the running parse.
ScriptNode* parse(ECompList* slot);
} // namespace ESlotParser
