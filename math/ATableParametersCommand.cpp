// Runs the table's edit dialog.
#include "math/ATableParametersCommand.h"

#include "math/TwoDTable.h"

ATableParametersCommand::ATableParametersCommand(TwoDTable* table)
    : TTarvolinCommand(QStringLiteral("Table Options")), table(table)
{
}

void ATableParametersCommand::redo()
{
    table->doEditDialog();
}
