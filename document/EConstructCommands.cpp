// The slot for the construct maker that the math layer fills at start-up.
#include "document/EConstructCommands.h"

namespace {
EConstructCommands::Makes gMakes = nullptr;
EConstructCommands::Make gMake = nullptr;
} // namespace

void EConstructCommands::install(Makes makes, Make make)
{
    const bool both = makes && make;
    gMakes = both ? makes : nullptr;
    gMake = both ? make : nullptr;
}

bool EConstructCommands::makesConstruct(int commandId)
{
    return gMakes && gMakes(commandId);
}

EStructComp* EConstructCommands::makeConstruct(int commandId, QWidget* parent, const QString& selectionText)
{
    return gMake ? gMake(commandId, parent, selectionText) : nullptr;
}
