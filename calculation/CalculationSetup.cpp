// What the calculation core hands to lower layers and to the engine choice.
// A back-end registered later under the same name (the Maxima back-end)
// replaces what is set here.
#include "calculation/CalculationSetup.h"

#include "calculation/GGateway.h"
#include "calculation/GUnavailableGateway.h"

void CalculationSetup::registerAll()
{
    if (!GGateway::hasEngine(QStringLiteral("Mathematica")))
        GGateway::registerEngine(QStringLiteral("Mathematica"),
                                 [] { return new GUnavailableGateway(QStringLiteral("Mathematica")); });
}
