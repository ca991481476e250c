// The drawing subsystem's descriptor table: the Drawing menu and the tools of
// the drawing dock. No selection answers these commands yet, so their actions
// stay disabled until the drawing editor gives its rows handlers.
#pragma once

namespace DDrawingCommands {
// Registers the table (once; later calls change nothing).
void registerTable();
} // namespace DDrawingCommands
