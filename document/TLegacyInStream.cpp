// The legacy reader: little-endian primitives, the two character tables,
// bounded record framing and the id-to-class table of components.
#include "document/TLegacyInStream.h"

#include "document/EDocument.h"
#include "document/EDocumentPrefs.h"
#include "document/EPageScaler.h"
#include "document/EParagraphRegistry.h"
#include "document/MissingMarker.h"
#include "framework/EElement.h"
#include "framework/TIOException.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <map>

namespace {

// The table is a static local, built on the first call, so a class may register itself from a
// static initialiser without depending on the order in which source files are initialised.
std::map<qint64, TLegacyInStream::Maker>& makers()
{
    static std::map<qint64, TLegacyInStream::Maker> table;
    return table;
}

// The legacy mathematics font's upper half; 0 marks a byte with no character.
const ushort kSymbolHigh[128] = {
    0x2287, 0x2283, 0x2284, 0x2282, 0x2286, 0x221D, 0x22C3, 0x22C2, 0x22A5, 0x2245, 0,      0,      0,
    0x03B4, 0x03A0, 0,      0,      0,      0x2227, 0,      0x2228, 0,      0x03C4, 0x03C8, 0x2033, 0x03BD,
    0,      0x21D4, 0,      0,      0x03B3, 0x039E, 0x0394, 0x00B0, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x2203, 0x03B1, 0x2260, 0,      0x2205, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x2115, 0x03BC, 0,      0x2211, 0,      0x03C0, 0x222B, 0x2124, 0,      0x03A9, 0,      0x2234, 0x00BF,
    0x00A1, 0x00AC, 0,      0x03C6, 0x2248, 0x0394, 0x226A, 0x226B, 0x2026, 0x00A0, 0x2297, 0x2295, 0,
    0x03A3, 0x2192, 0x2013, 0x2014, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00F7, 0,      0x03BA, 0x2261, 0,
    0x03C3, 0x03C1, 0x03B3, 0,      0,      0x03B2, 0x2032, 0x0398, 0x03B6, 0x211D, 0x2102, 0x2200, 0,
    0x211A, 0x03B5, 0x03C9, 0x03D5, 0x03A6, 0x03BE, 0x2209, 0x03B8, 0xF74E, 0x03C7, 0x22EE, 0x2202, 0x22EF,
    0,      0x03B9, 0x22F1, 0x21D2, 0xF74D, 0,      0,      0x039B, 0,      0,      0,
};

// Mac OS Roman's upper half as the format used it: the published table but
// for eight codes the format's own font placed elsewhere (B5, C6, D7, DA, DB,
// DE, DF, F0).
const ushort kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x03C5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0394, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25C7, 0x00FF, 0x0178, 0x2215,
    0x00A4, 0x2039, 0x203A, 0xF701, 0xF702, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xFDFF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

} // namespace

// Documents of the format are small, and reading them from memory spares a
// device call for every number of every record.
TLegacyInStream::TLegacyInStream(QIODevice* device) : device_(device), base_(device->pos())
{
    // readAll moves the device to its end, which is why base_ is taken in the initialiser list
    // beforehand. From here on reading moves at_ and leaves the device alone.
    bytes_ = device->readAll();
}

TLegacyInStream::~TLegacyInStream()
{
    // Puts the device just after the last byte consumed, so a caller can go on from there. The
    // device must therefore outlive the stream. A sequential device cannot seek and stays at its
    // end.
    if (device_->isOpen() && !device_->isSequential())
        device_->seek(pos());
}

void TLegacyInStream::registerMaker(TLegacyIDType id, Maker maker)
{
    // Registering an id a second time replaces its earlier maker.
    makers()[id.toLong()] = maker;
}

TLegacyInStream::Maker TLegacyInStream::makerFor(TLegacyIDType id)
{
    // Looked up with find because operator[] would add a null entry for each unknown id met in a
    // file.
    const auto it = makers().find(id.toLong());
    return it == makers().end() ? nullptr : it->second;
}

void TLegacyInStream::setPageScaler(EPageScaler* scaler)
{
    // Takes ownership and deletes the scaler held before. After a null, cloneScaler returns
    // default scalers again.
    scaler_.reset(scaler);
}

EPageScaler* TLegacyInStream::cloneScaler() const
{
    // The caller gets a new object in both cases and owns it.
    return scaler_ ? new EPageScaler(*scaler_) : new EPageScaler();
}

void TLegacyInStream::readDocumentPrefs()
{
    // Read into a local first, so preferences kept from an earlier call survive when the block is
    // damaged and the read throws.
    auto prefs = std::make_unique<EDocumentPrefs>();
    prefs->readFromLegacy(this);
    prefs_ = std::move(prefs);
}

void TLegacyInStream::damaged(const char* why)
{
    // readComponent catches this exception type and turns the record into a marker; thrown outside
    // a record body, it reaches whoever is using the stream.
    throw TIOException(why);
}

qint64 TLegacyInStream::pos() const
{
    // A device position, not an index into bytes_. The entries of limits_ are positions of the
    // same kind, so the two compare directly.
    return base_ + at_;
}

qint64 TLegacyInStream::bytesLeft() const
{
    // The innermost record sets the limit. With base_ 0, at_ 20 and 100 bytes held, a record
    // ending at 50 leaves 30 bytes, not 80.
    const qint64 limit = limits_.empty() ? base_ + bytes_.size() : limits_.back();
    return limit - pos();
}

void TLegacyInStream::readRaw(char* buffer, qint64 count)
{
    // Checked before anything is copied, so a failed read leaves at_ and the buffer as they were.
    // A negative count must stop here, as the cast to size_t below would make it huge.
    if (count < 0 || count > bytesLeft())
        damaged("legacy document: read past the end of a record");
    if (count > 0) {
        std::memcpy(buffer, bytes_.constData() + at_, size_t(count));
        at_ += count;
    }
}

bool TLegacyInStream::readBoolean()
{
    char b;
    readRaw(&b, 1);
    return b != 0;
}

qint8 TLegacyInStream::readChar()
{
    char b;
    readRaw(&b, 1);
    return qint8(b);
}

QChar TLegacyInStream::readQChar()
{
    return symbolFontCharacter(uchar(readChar()));
}

qint16 TLegacyInStream::readShort()
{
    char b[2];
    readRaw(b, 2);
    // Gives the same value on any host: the bytes 34 12 read as 0x1234.
    return qFromLittleEndian<qint16>(b);
}

qint32 TLegacyInStream::readLong()
{
    char b[4];
    readRaw(b, 4);
    return qFromLittleEndian<qint32>(b);
}

double TLegacyInStream::readDouble()
{
    char b[8];
    readRaw(b, 8);
    // The byte order is settled on the integer; memcpy then carries the bits into the double,
    // which a pointer cast could not do under the aliasing rules.
    const quint64 bits = qFromLittleEndian<quint64>(b);
    double d;
    static_assert(sizeof d == sizeof bits, "IEEE 754 doubles");
    memcpy(&d, &bits, sizeof d);
    return d;
}

QColor TLegacyInStream::readColor()
{
    uchar rgb[3];
    readRaw(reinterpret_cast<char*>(rgb), 3);
    QColor c;
    // Multiplying by 257 repeats the byte in both halves of the 16-bit channel: 0x80 becomes
    // 0x8080 and 0xFF becomes 0xFFFF, so full intensity stays full.
    c.setRgba64(
        QRgba64::fromRgba64(quint16(rgb[0] * 257), quint16(rgb[1] * 257), quint16(rgb[2] * 257), 0xFFFF));
    return c;
}

QString TLegacyInStream::readQString(bool symbolFont)
{
    // Taken as unsigned, a length byte of 200 is 200 and not -56. The largest, 255, just fills the
    // array.
    const int n = uchar(readChar());
    char bytes[255];
    readRaw(bytes, n);
    // Starting from spaces lets the loop skip characters that map to 0; a zero byte thus also
    // reads as a space.
    QString s(n, QLatin1Char(' '));
    for (int i = 0; i < n; ++i) {
        const uchar b = uchar(bytes[i]);
        const QChar c = symbolFont ? symbolFontCharacter(b) : macRomanCharacter(b);
        if (!c.isNull())
            s[i] = c;
    }
    return s;
}

void TLegacyInStream::readString(char* buffer, int capacity)
{
    const int n = readShort();
    if (n < 0)
        damaged("legacy document: negative string length");
    // With n 40 and capacity 31, 31 bytes are kept, the zero goes to buffer[31] and 9 bytes are
    // skipped, so the next field is read from its proper place.
    const int kept = qMin(n, qMax(capacity, 0));
    readRaw(buffer, kept);
    buffer[kept] = '\0';
    skipBytes(n - kept);
}

void TLegacyInStream::readBytes(char* buffer, qint64 count)
{
    readRaw(buffer, count);
}

void TLegacyInStream::skipBytes(qint64 count)
{
    if (count < 0 || count > bytesLeft())
        damaged("legacy document: skip past the end of a record");
    at_ += count;
}

qint32 TLegacyInStream::readGroupLength()
{
    const qint32 n = readLong();
    if (n < 1)
        return 0;
    // An id and a length at least per component.
    if (qint64(n) * 8 > bytesLeft())
        damaged("legacy document: group count beyond the bytes left");
    return n;
}

qint32 TLegacyInStream::readCount(int minBytesPerItem)
{
    const qint32 n = readLong();
    // The product is formed in 64 bits, so a large count cannot wrap round and pass. A caller may
    // then size its storage by the result.
    if (n < 0 || qint64(n) * minBytesPerItem > bytesLeft())
        damaged("legacy document: count beyond the bytes left");
    return n;
}

EElement* TLegacyInStream::readComponent()
{
    const TLegacyIDType id{qint64(quint32(readLong()))};
    // Taken before the length is read, since the length counts from its own first byte. A length
    // of 24 stored at position 100 ends the record at 124, with 20 bytes of body.
    const qint64 p = pos();
    const qint32 length = readLong();
    // The length counts its own four bytes and must fit in the enclosing record.
    if (length < 4 || length - 4 > bytesLeft())
        damaged("legacy document: record length out of bounds");
    const qint64 end = p + length;
    Maker maker = makerFor(id);
    EElement* element = nullptr;
    if (maker && int(limits_.size()) < kMaxDepth) {
        element = maker();
        // From here until the pop, every primitive read is bounded by this record's end.
        limits_.push_back(end);
        // Links met inside a record that fails name objects freed with it.
        const std::size_t changeMark = resolver_.changeCount();
        const std::size_t requestMark = resolver_.requestCount();
        // Damage in a nested record's body is caught by the inner call. A bad id or length there
        // throws before its try block, so it passes out to the element that asked for the record.
        try {
            element->readFromLegacy(this);
        } catch (const TIOException&) {
            element->free();
            element = nullptr;
            resolver_.truncate(changeMark, requestMark);
        }
        // Reached after success and after a caught failure alike, so the enclosing record's limit
        // applies again.
        limits_.pop_back();
    }
    if (!element) {
        // A marker holds the place of what could not be read: an id of a
        // class this program does not read, damage, or nesting too deep.
        ++unreadParts_;
        element = new MissingMarker();
    }
    // Set from the stored length, whatever the body consumed: bytes the element left unread, a
    // failed body and an unknown record are all stepped over in the same way.
    at_ = end - base_;
    return element;
}

bool TLegacyInStream::takePlaceholderPixels(qint64 pixels)
{
    // The budget is 33554432 pixels: two pictures of 4096 by 4096 use it up and a third is
    // refused. A refusal takes nothing, so a smaller picture may still fit later.
    if (pixels < 0 || pixels > placeholderPixelsLeft_)
        return false;
    placeholderPixelsLeft_ -= pixels;
    return true;
}

void TLegacyInStream::readPublisherID(TPublisher* publisher)
{
    // Widened through quint32, so an id with its top bit set is not sign-extended. Subscriber
    // links are converted the same way, which lets equal ids match.
    resolver_.publisherChanged(quint64(quint32(readLong())), publisher);
}

void TLegacyInStream::readSubscriberLink(TSubscriber* subscriber)
{
    resolver_.resolveChange(quint64(quint32(readLong())), subscriber);
}

void TLegacyInStream::endRead()
{
    // Call this once the whole document is read, when the publishers and subscribers have been
    // met. Without a document the paragraph references are left alone.
    resolver_.resolveAll();
    if (document_)
        document_->getRegistry()->resolveAllRequests();
}

QChar TLegacyInStream::symbolFontCharacter(uchar byte)
{
    if (byte >= 0x80)
        return QChar(kSymbolHigh[byte - 0x80]);
    // The low half is passed through as it is, except for the codes listed. In the upper half the
    // index is the byte less 0x80: 0x85 takes entry 5, 0x221D.
    switch (byte) {
    case 0x01: return QChar(0x03A8);
    case 0x02: return QChar(0x2207);
    case 0x04: return QChar(0x2208);
    case 0x05: return QChar(0x03B7);
    case 0x06: return QChar(0x03BB);
    case 0x07: return QChar(0x00B7);
    case 0x0B: return QChar(0x00D7);
    case 0x15: return QChar(0x2038);
    case 0x16: return QChar(0x002E);
    case 0x17: return QChar(0x2025);
    case 0x18: return QChar(0x21C0);
    case 0x19: return QChar(0x007E);
    case 0x1C: return QChar(0x2013);
    default: return QChar(ushort(byte));
    }
}

QChar TLegacyInStream::macRomanCharacter(uchar byte)
{
    // This table has no empty entries, so byte 0 alone gives character 0 here.
    return byte >= 0x80 ? QChar(kMacRomanHigh[byte - 0x80]) : QChar(ushort(byte));
}
