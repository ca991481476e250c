// One UTF-16 character in one style, shared: its style entry makes exactly
// one per character and owns it, and containers only point to it. It has no
// parent and no position of its own.
#pragma once

#include "document/ETextComp.h"

class ECharacterComp : public ETextComp {
public:
    // Only the style entry makes characters (EStyleEntry::getComponent).
    ECharacterComp(QChar character, EStyleEntry* style);

    void free() override {}
    EElement* clone(TResolver*) override { return this; }
    TTypeDescriptor variety() const override;
    void setParent(EContainer*) override {}
    EContainer* getParent() const override { return nullptr; }
    void writeTo(TOutStream*) override {}
    void readFrom(TInStream*) override {}
    void readFromLegacy(TLegacyInStream*) override {}
    // Nothing to finish after reading; lines skip their characters here.
    void doPostRead() override {}
    void exportToTeX(ETeXWriter*) const override {}
    void writeToText(TextStream* s) const override;

    bool isCharacter() const override { return true; }
    bool isWhitespace() const override;
    bool hasHTMLForm() const override { return true; }
    void writeHTML(EHTMLWriter* out) const override;
    QChar getCharacter() const override { return character_; }
    short getStyle() const override;
    ETextComp* setStyle(EStyleEntry* entry) override;
    boost::shared_ptr<EEditorSelection> getPreferredInsertion() override;

    EStyleEntry* getStyleEntry() const { return style_; }
    // getCharacter without the virtual call, for loops over many characters.
    QChar getCode() const { return character_; }

private:
    QChar character_;
    EStyleEntry* style_;
};
