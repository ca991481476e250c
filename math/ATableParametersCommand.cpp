// Runs the table's edit dialog.
#include "math/ATableParametersCommand.h"

#include "math/TwoDTable.h"

ATableParametersCommand::ATableParametersCommand(TwoDTable* target)
    : TTarvolinCommand(QStringLiteral("Table Options")), table_(target)
{}

void ATableParametersCommand::redo()
{
    // The pointer is neither owned nor checked, so the table must still exist here.
    table_->doEditDialog();
}
