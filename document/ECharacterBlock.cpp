// Character blocks. The stored style is a 16-bit number from outside; one
// outside the style table is clamped to the math style on reading (the same
// choice the legacy format makes for its larger ids), so every character read
// points to a real style.
#include "document/ECharacterBlock.h"
#include "document/TLegacyIDType.h"
#include "document/TLegacyInStream.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "framework/TEditorFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
// Units per vector step; see appendUnits.
constexpr int kUnpackBlock = 8;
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

namespace {

// A line usually is one long run and a few short ones: the first run sizes
// the sequence for itself and one component per element still to come,
// later ones grow it by half so many short runs stay linear.
void makeRoom(std::vector<ETextComp*>& components, size_t units, size_t alsoComing)
{
    const size_t at = components.size();
    const size_t need = at + units;
    if (need > components.capacity())
        components.reserve(at == 0 ? need + alsoComing : std::max(need + alsoComing, at + at / 2));
}

// A unit stored at any alignment, in host order.
inline ushort unitAt(const char* bytes, int i)
{
    ushort u;
    std::memcpy(&u, bytes + 2 * i, 2);
    return u;
}

// Appends the shared characters of n units of entry's style, read from
// bytes in host order at any alignment. Plain text is all ASCII, and then
// every component is found by arithmetic alone, in fixed blocks of eight that
// the compiler turns into vector instructions at the project's optimisation
// level (a loop of unknown length it leaves scalar); a run with any other
// unit asks the style for each. The line grows once per run (the new room
// is filled with nulls, one library call that costs less than a check for
// room per unit or a second copy) and the components are written in place.
void appendUnits(std::vector<ETextComp*>& components, EStyleEntry* entry, const void* from, int n)
{
    const char* bytes = static_cast<const char*>(from);
    ushort all = 0;
    int i = 0;
    for (; i + kUnpackBlock <= n; i += kUnpackBlock) {
        ushort block = 0;
        for (int k = 0; k < kUnpackBlock; ++k)
            block |= unitAt(bytes, i + k);
        all |= block;
    }
    for (; i < n; ++i)
        all |= unitAt(bytes, i);
    const size_t at = components.size();
    components.resize(at + size_t(n));
    ETextComp** out = components.data() + at;
    if (all >= 128) {
        for (i = 0; i < n; ++i)
            out[i] = entry->getComponent(QChar(unitAt(bytes, i)));
        return;
    }
    ECharacterComp* ascii = entry->asciiComponents();
    for (i = 0; i + kUnpackBlock <= n; i += kUnpackBlock) {
        // Taken out first: the line's storage might alias the bytes as far
        // as the compiler knows, which would keep it from vectorising.
        ushort block[kUnpackBlock];
        std::memcpy(block, bytes + 2 * i, sizeof block);
        for (int k = 0; k < kUnpackBlock; ++k)
            out[i + k] = ascii + block[k];
    }
    for (; i < n; ++i)
        out[i] = ascii + unitAt(bytes, i);
}

} // namespace

void ECharacterBlock::appendCharactersTo(std::vector<ETextComp*>& components, size_t alsoComing) const
{
    const int n = text_.size();
    makeRoom(components, size_t(n), alsoComing);
    appendUnits(components, gStyles->entryOrMath(style_), text_.constData(), n);
}

bool ECharacterBlock::readRun(TInStream* in, std::vector<ETextComp*>& components, size_t alsoComing)
{
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    // The stored units are little-endian; the general reader swaps them.
    return false;
#endif
    // Tag, element length, style and unit count. Whatever this reader does
    // not take as a whole run of characters the general reader reads,
    // fails or skips exactly as before, from the same position.
    constexpr qint64 kHead = 14;
    const char* head = in->peek(kHead);
    if (!head || std::memcmp(head, gTagCBlk.data(), 4) != 0 || !in->canNestElement() || !gStyles
        || !TEditorFactory::makesCharacterBlocks())
        return false;
    // The length counts from its own first byte to the element's end.
    const qint64 length = qFromLittleEndian<qint32>(head + 4);
    if (length < kHead - 4 || length > in->bytesLeft() - 4)
        return false;
    const short stored = qFromLittleEndian<qint16>(head + 8);
    const qint32 count = qFromLittleEndian<qint32>(head + 10);
    // A negative count reads as an empty run.
    const qint64 units = std::max<qint32>(count, 0);
    if (units * 2 > length - (kHead - 4))
        return false;
    const char* body = in->peek(kHead + units * 2);
    if (!body)
        return false;
    EStyleEntry* entry = gStyles->findEntry(stored);
    if (!entry)
        entry = gStyles->getMathStyle();
    makeRoom(components, size_t(units), alsoComing);
    appendUnits(components, entry, body + kHead, int(units));
    in->seekTo(in->pos() + 4 + length);
    // As after any element read through the factories but not made there.
    TEditorFactory::getInstance()->clearBlockFlag();
    return true;
}

bool ECharacterBlock::readLegacyRun(TLegacyInStream* in, std::vector<ETextComp*>& components,
                                    size_t alsoComing)
{
    // Id, record length (counting its own four bytes), style, text length and
    // the text's bytes. As for readRun, anything else (another record, one
    // that does not fit, a text past its record's end, nesting too deep) is
    // left to the general reader, which reads, refuses or marks it as before.
    static const TLegacyIDType kId("chBk");
    constexpr qint64 kHead = 11;
    const char* head = in->peek(kHead);
    if (!head || qFromLittleEndian<quint32>(head) != quint32(kId.toLong()) || !in->canNestRecord() || !gStyles
        || !TLegacyInStream::makerFor(kId))
        return false;
    const qint64 length = qFromLittleEndian<qint32>(head + 4);
    const int n = uchar(head[10]);
    if (length < 4 + 3 + n || length > in->bytesLeft() - 4)
        return false;
    // As readFromLegacy: styles past the format's last one are math, and
    // math text is in the format's symbol font.
    const qint16 stored = qFromLittleEndian<qint16>(head + 8);
    const short style = stored >= 0 && stored <= 4 ? stored : short(EStyleDictionary::kMath);
    const bool math = style == EStyleDictionary::kMath;
    EStyleEntry* entry = gStyles->entryOrMath(style);
    const uchar* text = reinterpret_cast<const uchar*>(head + kHead);
    makeRoom(components, size_t(n), alsoComing);
    const size_t at = components.size();
    components.resize(at + size_t(n));
    ETextComp** out = components.data() + at;
    // Printable ASCII is itself in both of the format's character tables.
    bool printable = true;
    for (int i = 0; i < n; ++i)
        printable &= text[i] >= 0x20 && text[i] < 0x80;
    if (printable) {
        ECharacterComp* ascii = entry->asciiComponents();
        for (int i = 0; i < n; ++i)
            out[i] = ascii + text[i];
    } else {
        for (int i = 0; i < n; ++i) {
            const QChar c = math ? TLegacyInStream::symbolFontCharacter(text[i])
                                 : TLegacyInStream::macRomanCharacter(text[i]);
            out[i] = entry->getComponent(c.isNull() ? QChar(QLatin1Char(' ')) : c);
        }
    }
    in->skipBytes(4 + length);
    return true;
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
