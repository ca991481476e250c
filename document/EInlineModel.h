// Start-up and shut-down of the inline document model: the style dictionary
// reached through gStyles, the names word layout draws upright, the element
// makers of the classes stored inline, and the hit test by which math objects
// find themselves under a point.
#pragma once

namespace EInlineModel {
// Reads the text preferences, builds gStyles, fills the static tables and
// registers the element makers. Called once, before any window exists.
void startUp();
// Lets math objects find themselves under the pointer (the rule drag's hit
// test); startUp does it, and so must the program, which builds its own
// styles and tables.
void installHitTest();
// Destroys gStyles (and every shared character with it) and empties the tables.
void shutDown();
} // namespace EInlineModel
