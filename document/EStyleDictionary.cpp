// The style table. Ids are indexes, so stored documents map back to entries
// by number; the flags of the five base styles never change.
#include "document/EStyleDictionary.h"

#include "document/EStyleEntry.h"
#include "document/TextPrefs.h"

EStyleDictionary* gStyles = nullptr;

EStyleDictionary::EStyleDictionary(const TextPrefs* prefs) : count(5)
{
    entries[kText] = new EStyleEntry(prefs->textFont, false, false, kText);
    entries[kItalic] = new EStyleEntry(prefs->italicFont, false, true, kItalic);
    entries[kBold] = new EStyleEntry(prefs->boldFont, true, false, kBold);
    entries[kMath] = new EStyleEntry(prefs->mathFont, false, false, kMath);
    entries[kCode] = new EStyleEntry(prefs->codeFont, false, false, kCode);
}

EStyleDictionary::~EStyleDictionary()
{
    for (int i = 0; i < count; ++i)
        delete entries[i];
}

EStyleEntry* EStyleDictionary::findEntry(short id) const
{
    if (id < 0 || id >= count)
        return nullptr;
    return entries[id];
}

EStyleEntry* EStyleDictionary::entryOrMath(short id) const
{
    EStyleEntry* e = findEntry(id);
    return e ? e : getMathStyle();
}

void EStyleDictionary::setBaseFonts(const TextPrefs* prefs)
{
    entries[kText]->setFont(prefs->textFont, false, false);
    entries[kItalic]->setFont(prefs->italicFont, false, true);
    entries[kBold]->setFont(prefs->boldFont, true, false);
    entries[kMath]->setFont(prefs->mathFont, false, false);
    entries[kCode]->setFont(prefs->codeFont, false, false);
    prefs->write();
}
