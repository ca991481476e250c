// The drawing subsystem's descriptor table: the Drawing menu and the tools
// of the drawing dock (the drawing selection answers those), and the drawing
// clipboard payload. The element menu's Drawing command makes the class the
// drawing registers with the element factory.
#pragma once

namespace DDrawingCommands {
// Registers the table (once; later calls change nothing).
void registerTable();
} // namespace DDrawingCommands
