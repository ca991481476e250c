// Shared characters. Their HTML form escapes the markup characters and
// writes everything beyond ASCII as a numeric reference, so the page needs no
// declared encoding.
#include "document/ECharacterComp.h"

#include "document/EEditorSelection.h"
#include "document/EHTMLWriter.h"
#include "document/EStyleEntry.h"
#include "document/TextStream.h"

ECharacterComp::ECharacterComp(QChar c, EStyleEntry* s) : character(c), style(s) {}

TTypeDescriptor ECharacterComp::variety() const
{
    return TTypeDescriptor("Char");
}

void ECharacterComp::writeToText(TextStream* s) const
{
    s->writeQCharacter(character);
}

bool ECharacterComp::isWhitespace() const
{
    return character.unicode() == 32 || character.unicode() == 9;
}

void ECharacterComp::writeHTML(EHTMLWriter* out) const
{
    out->writeCharacter(character);
}

short ECharacterComp::getStyle() const
{
    return style->getId();
}

ETextComp* ECharacterComp::setStyle(EStyleEntry* entry)
{
    return entry ? entry->getComponent(character) : this;
}

boost::shared_ptr<EEditorSelection> ECharacterComp::getPreferredInsertion()
{
    return boost::shared_ptr<EEditorSelection>();
}
