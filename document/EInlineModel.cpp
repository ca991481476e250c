// The inline model's share of the program's start-up and shut-down order.
#include "document/EInlineModel.h"

#include "document/EEditorCommands.h"
#include "document/EEditorSelection.h"
#include "document/EStyleDictionary.h"
#include "document/ETextContainer.h"
#include "document/SpaceLayout.h"
#include "document/TextPrefs.h"
#include "document/WordLayout.h"
#include "mathmodel/ScriptPosition.h"

namespace {

// Math objects find the sub-expression under the mouse through this: a
// component range is hit where the range selection of it would be drawn.
bool rangeContainsPoint(ETextContainer* container, int start, int end, const QPoint& point)
{
    boost::shared_ptr<ESelection> range = container->rangeToSelection(start, end);
    return range && range->containsPoint(point);
}

} // namespace

void EInlineModel::startUp()
{
    if (!gStyles) {
        TextPrefs prefs;
        gStyles = new EStyleDictionary(&prefs);
    }
    WordLayout::init();
    // Character blocks, groups and the character styles come with the
    // document's table.
    EEditorCommands::registerTable();
    installHitTest();
}

void EInlineModel::installHitTest()
{
    ScriptPosition::setRangeHitTest(&rangeContainsPoint);
}

void EInlineModel::shutDown()
{
    ScriptPosition::setRangeHitTest(nullptr);
    WordLayout::clearMeasureCache();
    SpaceLayout::clearMeasureCache();
    WordLayout::shutDown();
    delete gStyles;
    gStyles = nullptr;
}
