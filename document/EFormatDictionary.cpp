// Building and tearing down the format singleton. The Text format is made
// first so that the default paragraph format exists before any other.
#include "document/EFormatDictionary.h"

// Keeps one shared format object per paragraph kind, which callers borrow and must not delete; the
// global default pointer aliases the Text slot and so lives only as long as the table.
EFormatDictionary* EFormatDictionary::instance_ = nullptr;

EFormatDictionary* EFormatDictionary::getInstance()
{
    if (!instance_)
        instance_ = new EFormatDictionary;
    return instance_;
}

// Pointers handed out earlier dangle after this; a later getInstance builds a fresh set and sets
// the default again.
void EFormatDictionary::shutdown()
{
    delete instance_;
    instance_ = nullptr;
    gDefaultParagraphFormat = nullptr;
}

EFormatDictionary::EFormatDictionary()
{
    // A new kind needs its own line here, since an unassigned slot stays null and getFormat would
    // return that null.
    formats_[EParFormat::kText] = gDefaultParagraphFormat = new ETextParFormat;
    formats_[EParFormat::kSection] = new ESectionFormat;
    formats_[EParFormat::kEquation] = new EEquationFormat;
    formats_[EParFormat::kTitle] = new ETitleFormat;
    formats_[EParFormat::kEnumeration] = new EEnumerationFormat;
    formats_[EParFormat::kHeading] = new EHeadingFormat;
    formats_[EParFormat::kDisplayed] = new EDisplayedFormat;
    formats_[EParFormat::kCode] = new ECodeFormat;
    formats_[EParFormat::kItemized] = new EItemizedFormat;
    formats_[EParFormat::kSubEnumeration] = new ESubEnumerationFormat;
    formats_[EParFormat::kSubItemized] = new ESubItemizedFormat;
}

EFormatDictionary::~EFormatDictionary()
{
    for (const EParFormat* f : formats_)
        delete f;
}

const EParFormat* EFormatDictionary::getFormat(int kind) const
{
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, which exceeds
    // the count just as 11 does.
    if (static_cast<unsigned>(kind) >= static_cast<unsigned>(EParFormat::kKindCount))
        return formats_[EParFormat::kText];
    return formats_[kind];
}
