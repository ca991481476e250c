// The document layer's part of the older format's component table: which
// element class each legacy id of a text component or a grouping makes.
#pragma once

namespace ELegacyComponents {
void registerMakers();
}
