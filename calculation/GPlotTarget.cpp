// A plot leaving the document withdraws from the engine's pending requests.
#include "calculation/GPlotTarget.h"

#include "calculation/GGateway.h"

GPlotTarget::~GPlotTarget()
{
    if (GGateway* gateway = GGateway::getInstance())
        gateway->forgetPlotter(this);
}
