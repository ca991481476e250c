// ASCII characters are made with the entry so typing them never allocates;
// others are made on first request and kept until the entry goes.
#include "document/EStyleEntry.h"

#include "document/ECharacterComp.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"

EStyleEntry::EStyleEntry(const QString& f, bool b, bool i, short ident)
    : family(f), bold(b), italic(i), id(ident)
{
    for (int code = 0; code < 128; ++code)
        characters[code] = new ECharacterComp(QChar(ushort(code)), this);
}

EStyleEntry::~EStyleEntry()
{
    for (ECharacterComp* c : characters)
        delete c;
    for (auto& entry : otherCharacters)
        delete entry.second;
    dropFonts();
}

QFont* EStyleEntry::getFont(int pointSize)
{
    auto it = fonts.find(pointSize);
    if (it != fonts.end())
        return it->second;
    QFont* font = new QFont(family, pointSize, bold ? 75 : 50, italic);
    fonts.emplace(pointSize, font);
    return font;
}

ECharacterComp* EStyleEntry::getComponent(QChar c)
{
    const ushort code = c.unicode();
    if (code < 128)
        return characters[code];
    auto it = otherCharacters.find(code);
    if (it != otherCharacters.end())
        return it->second;
    ECharacterComp* comp = new ECharacterComp(c, this);
    otherCharacters.emplace(code, comp);
    return comp;
}

void EStyleEntry::setFont(const QString& f, bool b, bool i)
{
    family = f;
    bold = b;
    italic = i;
    dropFonts();
    // Measurements taken with the old families are void.
    WordLayout::clearMeasureCache();
    SpaceLayout::clearMeasureCache();
}

void EStyleEntry::dropFonts()
{
    for (auto& entry : fonts)
        delete entry.second;
    fonts.clear();
}
