// No curves exist yet, so there are no weight tables to fill.
#include "drawing/model/DCurve.h"

void DCurve::initDCurve() {}
