// The math layer's part of the older format's component table: the legacy
// ids of the constructs this program reads from such files.
#pragma once

namespace MLegacyComponents {
void registerMakers();
}
