// A run of characters of one style, an element that exists only in storage:
// lists, paragraphs and text payloads pack each run into one block when
// writing and unpack it into shared characters when reading.
#pragma once

#include "framework/EElement.h"

#include <QString>
#include <vector>

class TInStream;
class TLegacyInStream;
class ECharacterComp;
class ETextComp;

class ECharacterBlock : public EElement {
public:
    ECharacterBlock() = default;
    explicit ECharacterBlock(ECharacterComp* c);

    // Blocks never enter the element tree: a clone is the block itself.
    EElement* clone(TResolver*) override { return this; }
    TTypeDescriptor variety() const override { return gTagCBlk; }
    void setParent(EContainer*) override {}
    EContainer* getParent() const override { return nullptr; }
    void writeTo(TOutStream* out) override;
    // A style id that names no style is read as the math style.
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;

    // The style is not compared: the writer does that first.
    void appendCharacter(ECharacterComp* c);
    short getStyle() const { return style_; }
    int getLength() const { return text_.size(); }
    const QString& getText() const { return text_; }
    // The shared character of code unit i in the block's style.
    ECharacterComp* getCharacter(int i) const;
    // Appends the shared characters of every unit, in order. They go in
    // without claiming: a shared character has no parent or size of its own.
    // alsoComing: how many components at least the caller will append next
    // (room for them is made with the first growth).
    void appendCharactersTo(std::vector<ETextComp*>& components, size_t alsoComing = 0) const;
    // Reads the next element in place when it is a run of characters that
    // reads whole, appending its characters as appendCharactersTo does, and
    // answers true; otherwise reads nothing and answers false, for the
    // general element reader to take it from the same position. Lines read
    // nearly all of their content this way, without a block per run.
    static bool readRun(TInStream* in, std::vector<ETextComp*>& components, size_t alsoComing);
    // The same for a run of characters of the older format.
    static bool readLegacyRun(TLegacyInStream* in, std::vector<ETextComp*>& components, size_t alsoComing);

    // Writes the components from index first on that are characters of the
    // style of the first one as one block element, and answers the index
    // after them. The component at first must be a character.
    static size_t writeRun(TOutStream* out, const std::vector<ETextComp*>& components, size_t first);

private:
    QString text_;
    short style_ = 3;
};
