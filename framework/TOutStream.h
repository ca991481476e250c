// The binary writer of documents and clipboard payloads: little-endian
// primitives, UTF-16 strings, tagged elements with back-patched lengths,
// counted groups and numbered shared references.
//
// While an element, group or frame is open the bytes collect in memory and the
// back-patching happens there; whenever the last one closes, everything is
// handed to the device. Code that works on the device itself (start and end
// blocks of a file) may therefore do so between top-level writes, but never
// while something is open: inside an element use startFrame/endFrame instead.
#pragma once

#include "framework/EElement.h"
#include "framework/TTypeDescriptor.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <cstring>
#include <vector>

class QIODevice;
class QColor;
class QPixmap;
class TPublisher;

class TOutStream {
public:
    static constexpr int kVersion = 3100;

    // Writes the version at once. The device stays the caller's: it is neither
    // closed nor flushed here.
    explicit TOutStream(QIODevice* device);
    ~TOutStream();
    TOutStream(const TOutStream&) = delete;
    TOutStream& operator=(const TOutStream&) = delete;

    int versionNumber() const { return kVersion; }

    // Each throws TIOException when the device takes fewer bytes than asked
    // (inside an element that shows at the latest when the outermost one closes).
    // The fixed-width writers are inline: element bodies call them for every
    // field, and inside an open element they are a bounds check and a copy.
    void writeInt(int v)
    {
        const qint32 le = qToLittleEndian(qint32(v));
        put(&le, 4);
    }
    void writeShort(short v)
    {
        const qint16 le = qToLittleEndian(qint16(v));
        put(&le, 2);
    }
    void writeChar(char v) { put(&v, 1); }
    void writeBoolean(bool v)
    {
        const char b = v ? 1 : 0;
        put(&b, 1);
    }
    void writeFloat(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        bits = qToLittleEndian(bits);
        put(&bits, 4);
    }
    void writeDouble(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        bits = qToLittleEndian(bits);
        put(&bits, 8);
    }
    void writeQChar(QChar c)
    {
        const quint16 le = qToLittleEndian(c.unicode());
        put(&le, 2);
    }
    void writeQString(const QString& s);
    void writeColor(const QColor& c);
    void writeBytes(const unsigned char* bytes, int n);
    void writePixmap(const QPixmap& p);
    void writeTypeDescriptor(const TTypeDescriptor& tag) { put(tag.data(), 4); }
    // An opaque 8-byte value (the clipboard's writer token); never an address.
    void writeIdentity(quint64 token)
    {
        const quint64 le = qToLittleEndian(token);
        put(&le, 8);
    }
    // A publisher's identity is a number local to this stream, handed out in
    // the order publishers first appear (as themselves or as a subscriber's
    // link), so no process address ever reaches a file or the clipboard.
    void writePublisherID(TPublisher* publisher);
    void writeSubscriberLink(TPublisher* publisher); // null writes 0

    void startGroup();
    void endGroup();
    void writeElement(EElement* e)
    {
        const qint64 at = startElement(e->variety());
        e->writeTo(this);
        endElement(at);
    }
    // The envelope of writeElement around a body the caller writes itself,
    // for elements that exist only in storage and need no object to be
    // written (a run of characters): startElement writes the tag and the
    // length placeholder, endElement the length, and counts the element in
    // the open group.
    qint64 startElement(const TTypeDescriptor& tag)
    {
        // One level of nesting stands for the element and its frame; the tag
        // and the length placeholder go in as one piece.
        enter();
        char head[8] = {};
        std::memcpy(head, tag.data(), 4);
        const qint64 at = pos() + 4;
        put(head, 8);
        return at;
    }
    void endElement(qint64 at)
    {
        patchInt(at, qint32(pos() - at));
        // Outside a group an element is simply not counted.
        if (!groupCounts_.empty())
            ++groupCounts_.back();
        leave();
    }
    void writeReference(EElement* e); // null allowed

    // A back-patched length of the element envelope's kind without tag or
    // element: startFrame writes the int placeholder and answers its position,
    // endFrame writes there the byte count from that position to the end.
    qint64 startFrame();
    void endFrame(qint64 framePos);

    // Position in the device of the next byte written.
    qint64 pos() const { return base_ + qint64(used_); }
    // Hands every byte held in memory to the device.
    void flush();

private:
    // While something is open and the bytes fit below the flush threshold
    // they are copied straight into the buffer; everything else (nothing
    // open, growth, hand-over to the device) takes the slow path.
    void put(const void* bytes, int n)
    {
        if (n >= 0 && n <= fastLimit_ - used_) {
            std::memcpy(data_ + used_, bytes, size_t(n));
            used_ += n;
            return;
        }
        putSlow(bytes, n);
    }
    void putSlow(const void* bytes, int n);
    void patchInt(qint64 at, qint32 value)
    {
        if (at >= base_) {
            const qint32 le = qToLittleEndian(value);
            std::memcpy(data_ + (at - base_), &le, 4);
            return;
        }
        patchDevice(at, value);
    }
    void patchDevice(qint64 at, qint32 value);
    void enter()
    {
        if (openCount_++ == 0)
            opened();
    }
    void leave()
    {
        if (--openCount_ == 0)
            closed();
    }
    void opened();
    void closed();
    void updateFastLimit();
    quint64 publisherIdentity(TPublisher* p);

    QIODevice* device_;
    QByteArray buffer_;    // allocated capacity; only the first used_ bytes count
    char* data_ = nullptr; // buffer_'s bytes, kept to skip the detach check
    int used_ = 0;
    // used_ may grow up to this on the fast path: 0 while nothing is open,
    // else the buffer's capacity kept below the flush threshold.
    int fastLimit_ = 0;
    qint64 base_ = 0; // device position of buffer_[0]
    int openCount_ = 0;
    std::vector<qint64> groupPositions_;
    std::vector<qint32> groupCounts_;
    QHash<const EElement*, qint32> references_;
    qint32 nextId_ = 1;
    QHash<const TPublisher*, quint64> publishers_;
    quint64 nextPublisher_ = 1;
};
