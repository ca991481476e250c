// Character blocks. The stored style is a 16-bit number from outside; one
// outside the style table is clamped to the math style on reading (the same
// choice the legacy format makes for its larger ids), so every character read
// points to a real style.
#include "document/ECharacterBlock.h"
#include "document/TLegacyInStream.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>

namespace {
// Units per vector step, and per step into the line; see appendCharactersTo.
constexpr int kUnpackBlock = 8;
constexpr int kUnpackStep = 256;
} // namespace

ECharacterBlock::ECharacterBlock(ECharacterComp* c) : text_(c->getCharacter()), style_(c->getStyle()) {}

void ECharacterBlock::appendCharacter(ECharacterComp* c)
{
    text_.append(c->getCharacter());
}

ECharacterComp* ECharacterBlock::getCharacter(int i) const
{
    return gStyles->entryOrMath(style_)->getComponent(text_.at(i));
}

void ECharacterBlock::appendCharactersTo(std::vector<ETextComp*>& components, size_t alsoComing) const
{
    EStyleEntry* entry = gStyles->entryOrMath(style_);
    const QChar* units = text_.constData();
    const int n = text_.size();
    // A line usually is one long run and a few short ones: the first block
    // sizes the sequence for itself and one component per element still to
    // come, later ones grow it by half so many short runs stay linear.
    const size_t at = components.size();
    const size_t need = at + size_t(n);
    if (need > components.capacity())
        components.reserve(at == 0 ? need + alsoComing : std::max(need + alsoComing, at + at / 2));
    // Plain text is all ASCII: then every component is found by arithmetic
    // alone; otherwise each unit asks its style. The ASCII case is the bulk
    // of every document, so its loops go in fixed blocks of eight, which the
    // compiler turns into vector instructions at the project's optimisation
    // level (a loop of unknown length it leaves scalar). The components are
    // made in a small array on the stack and go into the reserved room an
    // array at a time: the line is neither filled with nulls first nor
    // checked for room per unit.
    const ushort* codes = reinterpret_cast<const ushort*>(units);
    ushort all = 0;
    int i = 0;
    for (; i + kUnpackBlock <= n; i += kUnpackBlock) {
        ushort block = 0;
        for (int k = 0; k < kUnpackBlock; ++k)
            block |= codes[i + k];
        all |= block;
    }
    for (; i < n; ++i)
        all |= codes[i];
    if (all >= 128) {
        for (i = 0; i < n; ++i)
            components.push_back(entry->getComponent(units[i]));
        return;
    }
    ECharacterComp* ascii = entry->asciiComponents();
    ETextComp* made[kUnpackStep];
    for (i = 0; i < n;) {
        const int m = std::min(kUnpackStep, n - i);
        const ushort* from = codes + i;
        int k = 0;
        for (; k + kUnpackBlock <= m; k += kUnpackBlock)
            for (int j = 0; j < kUnpackBlock; ++j)
                made[k + j] = ascii + from[k + j];
        for (; k < m; ++k)
            made[k] = ascii + from[k];
        components.insert(components.end(), made, made + m);
        i += m;
    }
}

size_t ECharacterBlock::writeRun(TOutStream* out, const std::vector<ETextComp*>& components, size_t first)
{
    const size_t count = components.size();
    const EStyleEntry* entry = static_cast<ECharacterComp*>(components[first])->getStyleEntry();
    const short id = entry->getId();
    // The run's units are gathered as it is found. Most of them are the
    // style's ASCII characters, recognised by address; any other component
    // is asked whether it is a character of the run's style.
    QVarLengthArray<ushort, 512> units;
    size_t end = first;
    while (end < count) {
        const ETextComp* c = components[end];
        if (!entry->ownsAscii(c)) {
            if (!c->isCharacter())
                break;
            const EStyleEntry* e = static_cast<const ECharacterComp*>(c)->getStyleEntry();
            if (e != entry && e->getId() != id)
                break;
        }
        units.append(qToLittleEndian(static_cast<const ECharacterComp*>(c)->getCode().unicode()));
        ++end;
    }
    // The block's element envelope and body, written without a block object.
    const qint64 at = out->startElement(gTagCBlk);
    out->writeShort(id);
    out->writeInt(units.size());
    out->writeBytes(reinterpret_cast<const unsigned char*>(units.constData()), units.size() * 2);
    out->endElement(at);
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
    in->readQString(text_);
}

void ECharacterBlock::readFromLegacy(TLegacyInStream* in)
{
    const short stored = in->readShort();
    // Styles past the format's last one were its math variants.
    style_ = stored >= 0 && stored <= 4 ? stored : short(EStyleDictionary::kMath);
    text_ = in->readQString(style_ == EStyleDictionary::kMath);
}
