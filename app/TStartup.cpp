// Start-up and shut-down order. Tables depend on nothing but themselves and
// may be filled in any order among themselves, but all before the first
// window; at the end the drawing tools go first (they hold drawing state) and
// the expression-node arena last, since the registries before it still own
// nodes.
#include "app/TStartup.h"

#include "calculation/CalculationSetup.h"
#include "calculation/GGateway.h"
#include "calculation/MathFunctionTable.h"
#include "calculation/mathematica/MathematicaGateway.h"
#include "document/EDocument.h"
#include "document/EFormatDictionary.h"
#include "document/EInlineModel.h"
#include "document/WordLayout.h"
#include "drawing/editor/DDrawingCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingTools.h"
#include "drawing/model/DCurve.h"
#include "features/EFeatureCommands.h"
#include "features/EPictureClipData.h"
#include "features/EPlotCommands.h"
#include "features/EPrintingSetup.h"
#include "features/ESlideCommands.h"
#include "framework/TClipboard.h"
#include "framework/TPublisher.h"
#include "math/MConstructs.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/UnicodeDictionary.h"

const std::vector<TStartup::Step>& TStartup::staticTableSteps()
{
    static const std::vector<Step> steps = {
        {"WordLayout::init", &WordLayout::init},
        // Without it no math object is ever under the pointer: a press on a
        // selected sub-expression would extend the text selection instead of
        // starting the rule drag.
        {"EInlineModel::installHitTest", &EInlineModel::installHitTest},
        {"TPublisher::init", &TPublisher::init},
        {"DCurve::initDCurve", &DCurve::initDCurve},
        {"DDrawingEnvironment::init", &DDrawingEnvironment::init},
    };
    return steps;
}

const std::vector<TStartup::Step>& TStartup::shutDownSteps()
{
    static const std::vector<Step> steps = {
        {"DDrawingEnvironment::shutDown", &DDrawingEnvironment::shutDown},
        {"UnicodeDictionary::shutDown", &UnicodeDictionary::shutDown},
        {"MathFunctionTable::shutDown", &MathFunctionTable::shutDown},
        {"EFormatDictionary::shutdown", &EFormatDictionary::shutdown},
        {"TClipboard::shutdown", &TClipboard::shutdown},
        {"ScriptNameRegistry::shutDown", &ScriptNameRegistry::shutDown},
        {"ScriptNode::shutDown", &ScriptNode::shutDown},
    };
    return steps;
}

void TStartup::registerElementClasses()
{
    // The element factory knows a tag only once its class has registered;
    // until then the tag reads back as a missing-element marker.
    EDocument::registerElementClasses();
    MConstructs::registerMakers();
    EPictureClipData::registerWithClipboard();
    CalculationSetup::registerAll();
    MathematicaGateway::registerEngine();
    EFeatureCommands::registerTable();
    EPlotCommands::registerTable();
    DDrawingCommands::registerTable();
    // The palette tools and mouse modes, before the drawing builds its table.
    DDrawingTools::registerAll();
    ESlideCommands::registerTable();
    EPrintingSetup::install();
}

void TStartup::initStaticTables()
{
    for (const Step& step : staticTableSteps())
        step.run();
}

void TStartup::closeEngine()
{
    if (GGateway* gateway = GGateway::getInstance())
        if (gateway->isOpen())
            gateway->close();
    GGateway::setEngine(QStringLiteral("None"));
}

void TStartup::shutDownSubsystems()
{
    for (const Step& step : shutDownSteps())
        step.run();
}
