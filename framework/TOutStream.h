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

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QIODevice;
class QColor;
class QChar;
class QPixmap;
class EElement;
class TPublisher;
class TTypeDescriptor;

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
    void writeInt(int v);
    void writeShort(short v);
    void writeChar(char v);
    void writeBoolean(bool v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeQChar(QChar c);
    void writeQString(const QString& s);
    void writeColor(const QColor& c);
    void writeBytes(const unsigned char* bytes, int n);
    void writePixmap(const QPixmap& p);
    void writeTypeDescriptor(const TTypeDescriptor& tag);
    // An opaque 8-byte value (the clipboard's writer token); never an address.
    void writeIdentity(quint64 token);
    // A publisher's identity is a number local to this stream, handed out in
    // the order publishers first appear (as themselves or as a subscriber's
    // link), so no process address ever reaches a file or the clipboard.
    void writePublisherID(TPublisher* publisher);
    void writeSubscriberLink(TPublisher* publisher); // null writes 0

    void startGroup();
    void endGroup();
    void writeElement(EElement* e);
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
    void put(const void* bytes, int n);
    void patchInt(qint64 at, qint32 value);
    void enter();
    void leave();
    quint64 publisherIdentity(TPublisher* p);

    QIODevice* device_;
    QByteArray buffer_; // allocated capacity; only the first used_ bytes count
    int used_ = 0;
    qint64 base_ = 0; // device position of buffer_[0]
    int openCount_ = 0;
    QVector<qint64> groupPositions_;
    QVector<qint32> groupCounts_;
    QHash<const EElement*, qint32> references_;
    qint32 nextId_ = 1;
    QHash<const TPublisher*, quint64> publishers_;
    quint64 nextPublisher_ = 1;
};
