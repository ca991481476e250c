// The slide-show subsystem's descriptor table: the Slides menu. No selection
// answers these commands yet, so their actions stay disabled until the slide
// show gives its rows handlers.
#pragma once

namespace ESlideCommands {
// Registers the table (once; later calls change nothing).
void registerTable();
} // namespace ESlideCommands
