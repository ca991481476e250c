// The document features' descriptor table: the stored tags of pictures,
// plots, links, HTML sections, queries and recordings, and the Element menu
// rows that insert them.
#pragma once

namespace EFeatureCommands {
// Registers the table (once; later calls change nothing) and the picture
// payload's maker with the clipboard.
void registerTable();
} // namespace EFeatureCommands
