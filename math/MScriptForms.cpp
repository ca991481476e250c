// Shared steps of the constructs' expression trees.
#include "math/MScriptForms.h"

#include "document/ECompList.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PMathParser.h"

namespace MScriptForms {

ScriptNode* parse(ECompList* slot)
{
    return PMathParser(slot, false).doParse();
}

ScriptNode* cell(ECompList* list)
{
    // Tested before parsing, so an empty cell never reaches the parser. Callers that use parse
    // directly, as the matrix does, don't get "kxEmpty".
    if (list->getCount() == 0)
        return new ScriptSymbolObject(new ScriptPosition(PComponentIterator(list, 0)),
                                      new ScriptString("kxEmpty"));
    return parse(list);
}

// The list serves only to give the position; its content isn't read, so the caller must know that
// it is empty.
ScriptNode* unitPower(ECompList* power)
{
    return new ScriptNumberObject(new ScriptPosition(PComponentIterator(power, 0)), new ScriptString("1"));
}

ScriptObject* symbol(ScriptPosition* position, std::string const& name)
{
    return new ScriptSymbolObject(position, new ScriptString(name));
}

// Gives a real symbol node rather than null, so an enclosing tree can hold it.
ScriptObject* unknown(ScriptPosition* position)
{
    return symbol(position, "unknown");
}

} // namespace MScriptForms
