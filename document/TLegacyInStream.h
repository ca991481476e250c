// The reader of documents in the older binary format (".qnl"), which the
// program opens and converts but never writes. It offers the primitive reads
// every element's legacy body is made of, reads framed component records and
// makes the element each id names, and re-links publishers, subscribers and
// paragraph references when reading ends. Reading is bounded: every record
// must fit in the one that holds it, counts must fit in the bytes left, and a
// record whose body is damaged becomes a missing-element marker while
// reading goes on after it.
#pragma once

#include "document/TLegacyIDType.h"
#include "framework/TResolver.h"

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

class EDocument;
class EDocumentPrefs;
class EElement;
class EPageScaler;
class QIODevice;
class TPublisher;
class TSubscriber;

class TLegacyInStream {
public:
    // Records nested deeper than this are damage: real documents nest a few
    // levels, and each level costs stack in the element readers.
    static constexpr int kMaxDepth = 64;
    // Pictures of the format cannot be decoded here; their placeholders cost
    // memory by the stored size, which a damaged file can make huge in a few
    // bytes. One file gets at most this many placeholder pixels.
    static constexpr qint64 kPlaceholderPixels = 2LL * 4096 * 4096;
    using Maker = EElement* (*)();

    // Takes the device's bytes from its position to its end at once; the
    // device is left where reading stopped when the stream goes.
    explicit TLegacyInStream(QIODevice* device);
    ~TLegacyInStream();
    TLegacyInStream(const TLegacyInStream&) = delete;
    TLegacyInStream& operator=(const TLegacyInStream&) = delete;

    // The element class a component id names; registered at start-up by the
    // layers that own the classes. Ids without a maker read as markers.
    static void registerMaker(TLegacyIDType id, Maker maker);
    static Maker makerFor(TLegacyIDType id);

    void setDocument(EDocument* document) { document_ = document; }
    EDocument* getDocument() const { return document_; }
    void setPageScaler(EPageScaler* scaler);
    EPageScaler* cloneScaler() const;
    // Reads the preferences block into new default preferences, kept here.
    void readDocumentPrefs();
    EDocumentPrefs* getDocumentPrefs() const { return prefs_.get(); }

    // Primitives; each throws TIOException when the bytes are not there (or
    // lie beyond the end of the record being read).
    bool readBoolean();
    qint8 readChar();
    // The symbol-font character of one byte (character 0 for unmapped bytes).
    QChar readQChar();
    qint16 readShort();
    qint32 readLong();
    double readDouble();
    QColor readColor();
    // A length byte and that many characters through the symbol-font table
    // (true) or the Mac OS Roman table (false); unmapped bytes become spaces.
    QString readQString(bool symbolFont);
    // A 16-bit length n, then min(n, capacity) bytes and a terminating zero;
    // the buffer holds capacity + 1 bytes. The bytes beyond the capacity are
    // skipped. A negative length is damage.
    void readString(char* buffer, int capacity);
    void readBytes(char* buffer, qint64 count);
    void skipBytes(qint64 count);
    // A group's component count; a count below 1 is an empty group (0), and
    // a count that cannot fit in the bytes left (8 bytes per record at
    // least) is damage.
    qint32 readGroupLength();
    // Any other count: damage unless 0 <= n and n items of the given least
    // size fit in the bytes left.
    qint32 readCount(int minBytesPerItem);
    // One framed component; never null, owned by the caller.
    EElement* readComponent();

    // Legacy object ids of drawing variables and the displays that follow them.
    void readPublisherID(TPublisher* publisher);
    void readSubscriberLink(TSubscriber* subscriber);

    // Re-links what the ids named, then resolves the paragraph references.
    void endRead();

    qint64 pos() const;
    qint64 bytesLeft() const;
    // The next n bytes in place, or null when fewer are left in the record.
    const char* peek(qint64 n) const { return n <= bytesLeft() ? bytes_.constData() + at_ : nullptr; }
    // Whether a record read now would be within the nesting limit.
    bool canNestRecord() const { return limits_.size() < size_t(kMaxDepth); }
    // Records that could not be read (damaged, or nested too deep).
    int getUnreadParts() const { return unreadParts_; }
    void noteUnreadPart() { ++unreadParts_; }
    // Takes the pixels from the file's placeholder budget; false (nothing
    // taken) when they no longer fit.
    bool takePlaceholderPixels(qint64 pixels);

    static QChar symbolFontCharacter(uchar byte);
    static QChar macRomanCharacter(uchar byte);

private:
    void readRaw(char* buffer, qint64 count);
    [[noreturn]] static void damaged(const char* why);

    QIODevice* device_;          // not owned
    QByteArray bytes_;           // the device's bytes from base_ on
    qint64 base_ = 0;            // the device position of bytes_[0]
    qint64 at_ = 0;              // the next byte to read, an index into bytes_
    std::vector<qint64> limits_; // end of each record being read, innermost last
    TResolver resolver_;         // publisher changes and link requests met so far
    std::unique_ptr<EDocumentPrefs> prefs_;
    EDocument* document_ = nullptr; // not owned
    std::unique_ptr<EPageScaler> scaler_;
    int unreadParts_ = 0;
    qint64 placeholderPixelsLeft_ = kPlaceholderPixels;
};
