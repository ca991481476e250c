// Shared characters. Their HTML form escapes the markup characters and
// writes everything beyond ASCII as a numeric reference, so the page needs no
// declared encoding.
#include "document/ECharacterComp.h"

#include "document/EEditorSelection.h"
#include "document/EHTMLWriter.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/TextStream.h"

ECharacterComp::ECharacterComp(QChar c, EStyleEntry* s) : character_(c), style_(s) {}

TTypeDescriptor ECharacterComp::variety() const
{
    return TTypeDescriptor("Char");
}

void ECharacterComp::writeToText(TextStream* s) const
{
    s->writeQCharacter(character_);
}

bool ECharacterComp::isWhitespace() const
{
    return character_.unicode() == 32 || character_.unicode() == 9;
}

void ECharacterComp::writeHTML(EHTMLWriter* out) const
{
    // A hyphen in mathematics is a minus sign, as the page shows it.
    if (character_.unicode() == '-' && style_->getId() == EStyleDictionary::kMath)
        out->writeCharacter(QChar(0x2212));
    else
        out->writeCharacter(character_);
}

short ECharacterComp::getStyle() const
{
    return style_->getId();
}

ETextComp* ECharacterComp::setStyle(EStyleEntry* entry)
{
    return entry ? entry->getComponent(character_) : this;
}

boost::shared_ptr<EEditorSelection> ECharacterComp::getPreferredInsertion()
{
    return boost::shared_ptr<EEditorSelection>();
}
