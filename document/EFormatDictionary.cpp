// Building and tearing down the format singleton. The Text format is made
// first so that the default paragraph format exists before any other.
#include "document/EFormatDictionary.h"

EFormatDictionary* EFormatDictionary::instance_ = nullptr;

EFormatDictionary* EFormatDictionary::getInstance()
{
    if (!instance_)
        instance_ = new EFormatDictionary;
    return instance_;
}

void EFormatDictionary::shutdown()
{
    delete instance_;
    instance_ = nullptr;
    gDefaultParagraphFormat = nullptr;
}

EFormatDictionary::EFormatDictionary()
{
    formats[EParFormat::kText] = gDefaultParagraphFormat = new ETextParFormat;
    formats[EParFormat::kSection] = new ESectionFormat;
    formats[EParFormat::kEquation] = new EEquationFormat;
    formats[EParFormat::kTitle] = new ETitleFormat;
    formats[EParFormat::kEnumeration] = new EEnumerationFormat;
    formats[EParFormat::kHeading] = new EHeadingFormat;
    formats[EParFormat::kDisplayed] = new EDisplayedFormat;
    formats[EParFormat::kCode] = new ECodeFormat;
    formats[EParFormat::kItemized] = new EItemizedFormat;
    formats[EParFormat::kSubEnumeration] = new ESubEnumerationFormat;
    formats[EParFormat::kSubItemized] = new ESubItemizedFormat;
}

EFormatDictionary::~EFormatDictionary()
{
    for (const EParFormat* f : formats)
        delete f;
}

const EParFormat* EFormatDictionary::getFormat(int kind) const
{
    if (static_cast<unsigned>(kind) >= static_cast<unsigned>(EParFormat::kKindCount))
        return formats[EParFormat::kText];
    return formats[kind];
}
