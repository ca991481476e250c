// The slide-show subsystem's descriptor table: the Slides menu. The building
// and starting commands are answered by the document at the end of every
// selection chain; Next, Previous and End only by the show's own selection.
#pragma once

namespace ESlideCommands {
// Registers the table (once; later calls change nothing).
void registerTable();
} // namespace ESlideCommands
