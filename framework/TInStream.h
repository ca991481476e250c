// The binary reader of documents and clipboard payloads, the mirror of
// TOutStream. Every element's reader uses these primitives on its body.
//
// The reader is bounded: it keeps the end positions of the elements it is
// inside, and every primitive, length, count and string size is checked
// against the bytes left in the innermost element (and the device) before
// anything is allocated or read. Damaged input throws TIOException; an element
// whose body cannot be read becomes a MissingMarker and the reader goes on
// after it, so the rest of the stream survives.
//
// The stream reads ahead from its device; nobody else may read or seek the
// device while the stream lives. The device's position is set back to the
// stream's own position when the stream is destroyed.
#pragma once

#include "framework/TResolver.h"
#include "framework/TTypeDescriptor.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QtEndian>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <vector>

class QIODevice;
class QColor;
class EElement;
class EDocument;
class TElementFactory;
class TPublisher;
class TSubscriber;

class TInStream {
public:
    // Elements nested deeper than this are skipped as missing markers, so a
    // crafted stream cannot exhaust the call stack.
    static constexpr int kMaxDepth = 200;

    // Reads the version at once (a short read throws) and asks the editor
    // factory first. Files keep paragraph ids, clipboard payloads do not.
    TInStream(QIODevice* device, bool keepParagraphIDs);
    ~TInStream();
    TInStream(const TInStream&) = delete;
    TInStream& operator=(const TInStream&) = delete;

    int getVersion() const { return version_; }
    void setDocument(EDocument* document) { document_ = document; }
    EDocument* getDocument() const { return document_; }
    void addFactory(TElementFactory* factory);
    void removeFactory(TElementFactory* factory);

    // The fixed-width readers are inline: element bodies call them for every
    // field, and inside the read-ahead buffer they are one check and a copy.
    qint32 readInt()
    {
        qint32 v;
        take(&v, 4);
        return qFromLittleEndian(v);
    }
    qint16 readShort()
    {
        qint16 v;
        take(&v, 2);
        return qFromLittleEndian(v);
    }
    char readChar()
    {
        char c;
        take(&c, 1);
        return c;
    }
    bool readBoolean() { return readChar() != 0; }
    float readFloat()
    {
        quint32 bits;
        take(&bits, 4);
        bits = qFromLittleEndian(bits);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double readDouble()
    {
        quint64 bits;
        take(&bits, 8);
        bits = qFromLittleEndian(bits);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    QChar readQChar()
    {
        quint16 u;
        take(&u, 2);
        return QChar(qFromLittleEndian(u));
    }
    QString readQString(); // a negative count reads as the empty string
    // The same into a string the caller keeps, whose storage is reused when
    // it is large enough (a reader of many short strings allocates once).
    void readQString(QString& into);
    QColor readColor(); // always opaque
    void readBytes(unsigned char* bytes, int n);
    QPixmap readPixmap(); // undecodable picture data gives a null pixmap
    TTypeDescriptor readTypeDescriptor()
    {
        char c[4];
        take(c, 4);
        return TTypeDescriptor(c[0], c[1], c[2], c[3]);
    }
    quint64 readIdentity()
    {
        quint64 v;
        take(&v, 8);
        return qFromLittleEndian(v);
    }
    qint32 readParagraphID() // 0 unless ids are kept; four bytes either way
    {
        const qint32 id = readInt();
        return keepParagraphIDs_ ? id : 0;
    }

    // A group's element count; negative counts and counts that cannot fit in
    // the bytes left (4 bytes at least per item) throw.
    qint32 readGroupLength();
    // Any other stored count: throws unless 0 <= n and n * minBytesPerItem fits
    // in the bytes left. Use it before reserving room for n items.
    qint32 readCount(int minBytesPerItem);
    // Never null; the caller owns the element. An unknown tag, a body that
    // cannot be read or nesting past kMaxDepth gives a MissingMarker (the
    // factory's "Miss" element; throws when no class registered that tag), so
    // check variety() (or dynamic_cast) before treating it as a given class.
    EElement* readElement();
    // As readElement, but an element of the tag `reused` is read into one
    // element this stream keeps for that (made by the factories when first
    // needed) and answered as such; isReused tells it apart. It stays the
    // stream's and its content holds only until the next read, so the caller
    // takes what it needs at once. A reader that meets one kind of element
    // many times (the runs of characters of every line) so makes none per item.
    EElement* readElementReusing(const TTypeDescriptor& reused);
    bool isReused(const EElement* e) const { return e && e == reused_.get(); }
    // Null for id 0; the same object for the same id; may be a MissingMarker.
    // Null too for the id of an element that was lost with a failed element
    // (or whose own body is still being read).
    EElement* readReference();
    // Parts of the stream that could not be read: elements that became
    // missing markers here, and elements a reader dropped because they cannot
    // stand where they were found. What was read stays; these are lost.
    int getUnreadParts() const { return unreadParts_; }
    void noteUnreadPart() { ++unreadParts_; }
    void readPublisherID(TPublisher* publisher);
    void readSubscriberLink(TSubscriber* subscriber);
    // Re-links publishers and subscribers; call once after the whole read.
    void endRead();
    // Whether links wait for endRead.
    bool hasPendingLinks() const { return resolver_.changeCount() > 0 || resolver_.requestCount() > 0; }
    // Every element calls this as it dies. A reader may free what it read
    // (a paragraph found inside a line, with the label it adopted), so an
    // element handed out by reference that dies while a stream on this
    // thread is still reading leaves that stream's id table: its id answers
    // null from then on, like the id of an element lost with a failed read.
    static void elementDestroyed(const EElement* element);

    // Framing outside elements (start and end blocks of a file): readFrameEnd
    // reads an envelope length at the current position and answers the end
    // position it names, after checking it lies inside the bytes left;
    // seekTo moves anywhere between the current frame's bounds.
    qint64 readFrameEnd();
    void seekTo(qint64 position)
    {
        // Most seeks land inside the read-ahead buffer (the end of an element
        // that was read in full).
        if (position >= base_ && position - base_ <= buffer_.size() && position <= limit_) {
            cursor_ = position - base_;
            return;
        }
        seekSlow(position);
    }
    qint64 pos() const { return base_ + cursor_; }
    qint64 bytesLeft() const { return limit_ - pos(); }

    // For readers that meet one kind of element in bulk and parse it in
    // place: the next n bytes without reading them, or null when fewer are
    // left in the innermost element (or the device cannot give them). The
    // bytes stay valid until the next read, peek or seek; the position does
    // not move. A reader that finds anything it does not expect leaves them
    // to the general readers, which then meet exactly the same bytes.
    const char* peek(qint64 n)
    {
        if (n >= 0 && n <= stop_ - cursor_)
            return data_ + cursor_;
        return peekSlow(n);
    }
    // Whether an element read next would be read (not skipped for depth).
    bool canNestElement() const { return ends_.size() < std::size_t(kMaxDepth); }

private:
    void need(qint64 n) const;
    // The fast path copies from the read-ahead buffer when the bytes are both
    // buffered and inside the innermost element (stop_ holds the lesser of
    // the two as a buffer offset); anything else is checked in full.
    void take(void* into, qint64 n)
    {
        if (n >= 0 && n <= stop_ - cursor_) {
            std::memcpy(into, data_ + cursor_, size_t(n));
            cursor_ += n;
            return;
        }
        takeSlow(into, n);
    }
    void takeSlow(void* into, qint64 n);
    const char* peekSlow(qint64 n);
    void fill(qint64 want);
    void seekSlow(qint64 position);
    void pushEnd(qint64 end)
    {
        ends_.push_back(end);
        limit_ = end;
        updateStop();
    }
    void popEnd()
    {
        ends_.pop_back();
        limit_ = ends_.empty() ? deviceEnd_ : ends_.back();
        updateStop();
    }
    void updateStop()
    {
        stop_ = qMin<qint64>(buffer_.size(), limit_ - base_);
        data_ = buffer_.constData();
    }
    EElement* readFramedBody(const TTypeDescriptor& tag, bool reuse);
    void loseReference(qint32 id);
    EElement* makeElement(const TTypeDescriptor& tag, bool& madeBlock);

    QIODevice* device_;
    EDocument* document_ = nullptr;
    qint32 version_ = 0;
    QVector<TElementFactory*> factories_;
    QHash<qint32, EElement*> references_;         // null: a lost element
    QHash<const EElement*, qint32> referenceIds_; // the live entries of references_, by element
    QVector<qint32> referenceLog_;                // ids touched, for undoing a failed element
    int unreadParts_ = 0;
    TResolver resolver_;
    bool keepParagraphIDs_;

    struct FreeElement {
        void operator()(EElement* e) const;
    };
    std::unique_ptr<EElement, FreeElement> reused_; // see readElementReusing

    QByteArray buffer_;
    const char* data_ = nullptr; // buffer_'s bytes
    qint64 base_ = 0;            // device position of buffer_[0]
    qint64 cursor_ = 0;          // read position inside buffer_
    qint64 stop_ = 0;            // buffer offset the fast path may read up to
    qint64 deviceEnd_ = 0;
    qint64 limit_ = 0;         // end of the innermost open element, else deviceEnd_
    std::vector<qint64> ends_; // end positions of the open elements, innermost last
};
