// Character blocks. The stored style is a 16-bit number from outside; one
// outside the style table is clamped to the math style on reading (the same
// choice the legacy format makes for its larger ids), so every character read
// points to a real style.
#include "document/ECharacterBlock.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "framework/TEditorFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

ECharacterBlock::ECharacterBlock(ECharacterComp* c) : text(c->getCharacter()), style(c->getStyle()) {}

void ECharacterBlock::appendCharacter(ECharacterComp* c) { text.append(c->getCharacter()); }

ECharacterComp* ECharacterBlock::getCharacter(int i) const
{
    return gStyles->entryOrMath(style)->getComponent(text.at(i));
}

void ECharacterBlock::writeTo(TOutStream* out)
{
    out->writeShort(style);
    out->writeQString(text);
}

void ECharacterBlock::readFrom(TInStream* in)
{
    const short stored = in->readShort();
    style = gStyles && gStyles->findEntry(stored) ? stored : short(EStyleDictionary::kMath);
    text = in->readQString();
}

void ECharacterBlock::registerMaker()
{
    TEditorFactory::registerMaker(gTagCBlk, []() -> EElement* { return new ECharacterBlock; });
}
