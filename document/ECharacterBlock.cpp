// Character blocks. The stored style is a 16-bit number from outside; one
// outside the style table is clamped to the math style on reading (the same
// choice the legacy format makes for its larger ids), so every character read
// points to a real style.
#include "document/ECharacterBlock.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <algorithm>

ECharacterBlock::ECharacterBlock(ECharacterComp* c) : text_(c->getCharacter()), style_(c->getStyle()) {}

void ECharacterBlock::appendCharacter(ECharacterComp* c)
{
    text_.append(c->getCharacter());
}

ECharacterComp* ECharacterBlock::getCharacter(int i) const
{
    return gStyles->entryOrMath(style_)->getComponent(text_.at(i));
}

void ECharacterBlock::appendCharactersTo(std::vector<ETextComp*>& components) const
{
    EStyleEntry* entry = gStyles->entryOrMath(style_);
    const QChar* units = text_.constData();
    const int n = text_.size();
    // A line usually is one long run: the first block sizes the sequence
    // exactly, later ones grow it by half so many short runs stay linear.
    const size_t at = components.size();
    const size_t need = at + size_t(n);
    if (need > components.capacity())
        components.reserve(at == 0 ? need : std::max(need, at + at / 2));
    components.resize(need);
    ETextComp** out = components.data() + at;
    for (int i = 0; i < n; ++i)
        out[i] = entry->getComponent(units[i]);
}

size_t ECharacterBlock::writeRun(TOutStream* out, const std::vector<ETextComp*>& components, size_t first)
{
    const size_t count = components.size();
    const EStyleEntry* entry = static_cast<ECharacterComp*>(components[first])->getStyleEntry();
    const short id = entry->getId();
    // A run repeats a few shared characters many times, so the pointers
    // already found to be characters of the run's style are remembered and
    // the virtual test is made once per distinct character, not per unit.
    // Plain text uses some sixty distinct characters, and the flyweights lie
    // at a fixed stride in memory, so the table is larger than that and the
    // slot comes from the pointer's high product bits rather than its low ones.
    constexpr int kSlotBits = 7;
    const ETextComp* known[1 << kSlotBits] = {};
    size_t end = first + 1;
    while (end < count) {
        const ETextComp* c = components[end];
        const quint64 mixed = quint64(quintptr(c)) * 0x9E3779B97F4A7C15ull;
        const ETextComp*& slot = known[mixed >> (64 - kSlotBits)];
        if (slot != c) {
            if (!c->isCharacter())
                break;
            const EStyleEntry* e = static_cast<const ECharacterComp*>(c)->getStyleEntry();
            if (e != entry && e->getId() != id)
                break;
            slot = c;
        }
        ++end;
    }
    ECharacterBlock block;
    block.style_ = id;
    block.text_.resize(int(end - first));
    QChar* units = block.text_.data();
    for (size_t i = first; i < end; ++i)
        units[i - first] = static_cast<ECharacterComp*>(components[i])->getCode();
    out->writeElement(&block);
    return end;
}

void ECharacterBlock::writeTo(TOutStream* out)
{
    out->writeShort(style_);
    out->writeQString(text_);
}

void ECharacterBlock::readFrom(TInStream* in)
{
    const short stored = in->readShort();
    style_ = gStyles && gStyles->findEntry(stored) ? stored : short(EStyleDictionary::kMath);
    text_ = in->readQString();
}
