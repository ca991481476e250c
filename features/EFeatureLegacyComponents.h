// The features' part of the older format's component table: the ids of
// pictures, 2-d and 3-d plots and links, and the element class each makes.
#pragma once

namespace EFeatureLegacyComponents {
void registerMakers();
}
