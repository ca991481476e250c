// Out-of-line anchor of the tracker base.
#include "framework/TTracker.h"

TTracker::~TTracker() = default;
