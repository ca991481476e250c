// The drawing editor's tool table: the 22 palette tools by command id and
// the mouse modes the drawing switches to by state. Registered once at
// start-up, before the drawing builds its factory table.
#pragma once

namespace DDrawingTools {
void registerAll();
} // namespace DDrawingTools
