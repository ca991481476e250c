// The Plot menu in its order.
#include "features/EPlotCommands.h"

#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"

#include <QtGlobal>

namespace {
using Row = TCommandDescriptor;
// The macro only marks the string for translation and yields the literal unchanged, so the table
// holds untranslated text.
const char* const kPlot = QT_TRANSLATE_NOOP("QTarvolinWindow", "&Plot");
} // namespace

void EPlotCommands::registerTable()
{
    // Each row names its menu through kPlot, the same string the menu entry registers, so a
    // changed title stays matched in both places.
    TCommandTable::registerTable(
        "plots", {{kPlot, 600}},
        {
            Row::action(CommandId::ComputePlot, kPlot, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Compute Plot")),
            Row::action(CommandId::InsertPlotExpression, kPlot,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "&Insert Plot Expression")),
            Row::action(CommandId::RemovePlotExpression, kPlot,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "&Remove Plot Expression")),
        });
}
