// What the calculation core hands to lower layers and to the engine choice.
// A back-end registered later under the same name (the Maxima back-end)
// replaces what is set here.
#include "calculation/CalculationSetup.h"

#include "calculation/AMShowResultAction.h"
#include "calculation/GGateway.h"
#include "calculation/GUnavailableGateway.h"
#include "calculation/MathRuleFilter.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "math/ECalculationPlaceholder.h"

void CalculationSetup::registerAll()
{
    MathFilter::setMaker(&MathRuleFilter::make);
    ECalculationPlaceholder::setResultCommandMaker(
        [](boost::shared_ptr<EEditorSelection> range, ScriptNode* result) -> TTarvolinCommand* {
            return new AMShowResultAction(range, result);
        });
    GMaximaGateway::registerEngine();
    if (!GGateway::hasEngine(QStringLiteral("Mathematica")))
        GGateway::registerEngine(QStringLiteral("Mathematica"),
                                 [] { return new GUnavailableGateway(QStringLiteral("Mathematica")); });
}
