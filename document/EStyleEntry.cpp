// ASCII characters are made with the entry so typing them never allocates;
// others are made on first request and kept until the entry goes.
#include "document/EStyleEntry.h"

#include "document/ECharacterComp.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"

#include <new>

namespace {
constexpr int kAscii = 128;
}

EStyleEntry::EStyleEntry(const QString& f, bool b, bool i, short ident)
    : family_(f), bold_(b), italic_(i), id_(ident)
{
    // One block for the characters nearly every line is made of: fewer
    // allocations, and ownsAscii can recognise them by address.
    ascii_ = static_cast<ECharacterComp*>(::operator new(sizeof(ECharacterComp) * kAscii));
    ECharacterComp** page = pages_[0] = new ECharacterComp*[256]();
    for (int code = 0; code < kAscii; ++code)
        page[code] = new (ascii_ + code) ECharacterComp(QChar(ushort(code)), this);
    asciiBegin_ = quintptr(static_cast<const void*>(ascii_));
    asciiBytes_ = quintptr(sizeof(ECharacterComp) * kAscii);
}

EStyleEntry::~EStyleEntry()
{
    for (ECharacterComp** page : pages_) {
        if (!page)
            continue;
        for (int i = 0; i < 256; ++i)
            if (!ownsAscii(page[i]))
                delete page[i];
        delete[] page;
    }
    for (int code = 0; code < kAscii; ++code)
        ascii_[code].~ECharacterComp();
    ::operator delete(ascii_);
    dropFonts();
}

QFont* EStyleEntry::getFont(int pointSize)
{
    auto it = fonts_.find(pointSize);
    if (it != fonts_.end())
        return it->second;
    QFont* font = new QFont(family_, pointSize, bold_ ? 75 : 50, italic_);
    fonts_.emplace(pointSize, font);
    return font;
}

ECharacterComp* EStyleEntry::makeComponent(QChar c)
{
    const ushort code = c.unicode();
    ECharacterComp**& page = pages_[code >> 8];
    if (!page)
        page = new ECharacterComp*[256]();
    ECharacterComp*& slot = page[code & 0xFF];
    if (!slot)
        slot = new ECharacterComp(c, this);
    return slot;
}

void EStyleEntry::setFont(const QString& f, bool b, bool i)
{
    family_ = f;
    bold_ = b;
    italic_ = i;
    dropFonts();
    // Measurements taken with the old families are void.
    WordLayout::clearMeasureCache();
    SpaceLayout::clearMeasureCache();
}

void EStyleEntry::dropFonts()
{
    for (auto& entry : fonts_)
        delete entry.second;
    fonts_.clear();
}
