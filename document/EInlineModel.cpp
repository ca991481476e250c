// The inline model's share of the program's start-up and shut-down order.
#include "document/EInlineModel.h"

#include "document/ECharacterBlock.h"
#include "document/EComponentGroup.h"
#include "document/EStyleDictionary.h"
#include "document/SpaceLayout.h"
#include "document/TextPrefs.h"
#include "document/WordLayout.h"

void EInlineModel::startUp()
{
    if (!gStyles) {
        TextPrefs prefs;
        gStyles = new EStyleDictionary(&prefs);
    }
    WordLayout::init();
    ECharacterBlock::registerMaker();
    EComponentGroup::registerMakers();
}

void EInlineModel::shutDown()
{
    WordLayout::clearMeasureCache();
    SpaceLayout::clearMeasureCache();
    WordLayout::shutDown();
    delete gStyles;
    gStyles = nullptr;
}
