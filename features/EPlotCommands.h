// The plot subsystem's descriptor table: the Plot menu. No selection answers
// these commands yet, so their actions stay disabled until plots give their
// rows handlers (the plot inserts of the Element menu are placeholders in the
// math table until then).
#pragma once

namespace EPlotCommands {
// Registers the table (once; later calls change nothing).
void registerTable();
} // namespace EPlotCommands
