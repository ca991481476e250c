// The slot for the nested parse that the math parser installs.
#include "document/ESlotParser.h"

namespace {
ESlotParser::Parse gParse = nullptr;
} // namespace

void ESlotParser::install(Parse parse)
{
    gParse = parse;
}

bool ESlotParser::isInstalled()
{
    return gParse != nullptr;
}

ScriptNode* ESlotParser::parse(ECompList* slot)
{
    return gParse ? gParse(slot) : nullptr;
}
