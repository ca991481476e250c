// The style table. Ids are indexes, so stored documents map back to entries
// by number; the flags of the five base styles never change.
#include "document/EStyleDictionary.h"

#include "document/EStyleEntry.h"
#include "document/TextPrefs.h"

// Keeps the style entries in an array where an entry's position is its id, and owns them until the
// destructor. count_ bounds both lookup and deletion, so it must match the slots the constructor
// fills.
EStyleDictionary* gStyles = nullptr;

EStyleDictionary::EStyleDictionary(const TextPrefs* prefs) : count_(5)
{
    entries_[kText] = new EStyleEntry(prefs->textFont, false, false, kText);
    entries_[kItalic] = new EStyleEntry(prefs->italicFont, false, true, kItalic);
    entries_[kBold] = new EStyleEntry(prefs->boldFont, true, false, kBold);
    entries_[kMath] = new EStyleEntry(prefs->mathFont, false, false, kMath);
    entries_[kCode] = new EStyleEntry(prefs->codeFont, false, false, kCode);
}

EStyleDictionary::~EStyleDictionary()
{
    for (int i = 0; i < count_; ++i)
        delete entries_[i];
}

EStyleEntry* EStyleDictionary::findEntry(short id) const
{
    // The first unused id is refused: with five entries, 4 finds the code style and 5, kMixed,
    // gives null, which entryOrMath turns into the math style.
    if (id < 0 || id >= count_)
        return nullptr;
    return entries_[id];
}

EStyleEntry* EStyleDictionary::entryOrMath(short id) const
{
    EStyleEntry* e = findEntry(id);
    return e ? e : getMathStyle();
}

void EStyleDictionary::setBaseFonts(const TextPrefs* prefs)
{
    // Entries are changed in place, not replaced, so pointers to them stay valid.
    entries_[kText]->setFont(prefs->textFont, false, false);
    entries_[kItalic]->setFont(prefs->italicFont, false, true);
    entries_[kBold]->setFont(prefs->boldFont, true, false);
    entries_[kMath]->setFont(prefs->mathFont, false, false);
    entries_[kCode]->setFont(prefs->codeFont, false, false);
    prefs->write();
}
