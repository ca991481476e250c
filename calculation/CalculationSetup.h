// The calculation core's one registration table: the engines it can make, the
// rule filter the text range installs, and the command that lays a result into
// the document. The application calls it once at start-up.
#pragma once

namespace CalculationSetup {
void registerAll();
}
