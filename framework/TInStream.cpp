// The stream reader. It reads ahead from the device in chunks and checks every
// size it meets against the bytes left in the innermost element, so damaged
// input ends in TIOException (or a missing marker for the damaged element)
// rather than in an out-of-bounds read, a runaway loop or a huge allocation.
#include "framework/TInStream.h"

#include "framework/EElement.h"
#include "framework/TEditorFactory.h"
#include "framework/TIOException.h"

#include <QColor>
#include <QIODevice>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
constexpr qint64 kChunk = 64 * 1024;
// Pictures larger than this many pixels are not decoded (they read as a null
// picture): a few bytes of PNG header could otherwise ask for gigabytes.
constexpr qint64 kMaxPicturePixels = qint64(1) << 26;
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The streams reading on this thread, told when an element dies.
std::vector<TInStream*>& readingStreams()
{
    thread_local std::vector<TInStream*> streams;
    return streams;
}
} // namespace

TInStream::TInStream(QIODevice* device, bool keepParagraphIDs)
    : device_(device), keepParagraphIDs_(keepParagraphIDs)
{
    base_ = device_->pos();
    deviceEnd_ = device_->size();
    limit_ = deviceEnd_;
    updateStop();
    factories_.append(TEditorFactory::getInstance());
    readingStreams().push_back(this);
    try {
        version_ = readInt();
    } catch (...) {
        // No destructor runs for a stream whose constructor throws.
        readingStreams().pop_back();
        throw;
    }
}

TInStream::~TInStream()
{
    std::vector<TInStream*>& streams = readingStreams();
    streams.erase(std::find(streams.begin(), streams.end(), this));
    // Leave the device where the stream stopped, not where it read ahead to.
    if (device_->isOpen())
        device_->seek(pos());
}

void TInStream::addFactory(TElementFactory* factory)
{
    factories_.append(factory);
}

void TInStream::removeFactory(TElementFactory* factory)
{
    const int i = factories_.indexOf(factory);
    if (i >= 0)
        factories_.remove(i);
}

void TInStream::need(qint64 n) const
{
    if (n < 0 || n > limit_ - pos())
        throw TIOException("read past the end of the element or stream");
}

void TInStream::fill(qint64 want)
{
    // Drop what was consumed, then read at least what is wanted.
    if (cursor_ > 0) {
        buffer_.remove(0, int(cursor_));
        base_ += cursor_;
        cursor_ = 0;
        updateStop();
    }
    const qint64 have = buffer_.size();
    const qint64 deviceLeft = deviceEnd_ - (base_ + have);
    const qint64 chunk = qMin(qMax(want - have, kChunk), deviceLeft);
    if (chunk <= 0)
        throw TIOException("short read");
    buffer_.resize(int(have + chunk));
    const qint64 got = device_->read(buffer_.data() + have, chunk);
    buffer_.resize(int(have + qMax<qint64>(got, 0)));
    updateStop();
    if (buffer_.size() < want)
        throw TIOException("short read");
}

void TInStream::takeSlow(void* into, qint64 n)
{
    need(n);
    const qint64 available = buffer_.size() - cursor_;
    if (n <= available) {
        std::memcpy(into, buffer_.constData() + cursor_, size_t(n));
        cursor_ += n;
        return;
    }
    char* out = static_cast<char*>(into);
    if (n - available >= kChunk) {
        // Large reads (long strings, pictures) skip the read-ahead buffer.
        std::memcpy(out, buffer_.constData() + cursor_, size_t(available));
        const qint64 rest = n - available;
        base_ += buffer_.size();
        buffer_.clear();
        cursor_ = 0;
        updateStop();
        const qint64 got = device_->read(out + available, rest);
        if (got != rest) {
            if (got > 0)
                base_ += got;
            throw TIOException("short read");
        }
        base_ += rest;
        return;
    }
    fill(n);
    std::memcpy(out, data_, size_t(n));
    cursor_ = n;
}

const char* TInStream::peekSlow(qint64 n)
{
    if (n < 0 || n > limit_ - pos())
        return nullptr;
    try {
        fill(n);
    } catch (const TIOException&) {
        // A device shorter than it said: the general readers meet the same
        // short read where they expect one. Filling kept the position.
        return nullptr;
    }
    return data_ + cursor_;
}

void TInStream::seekSlow(qint64 position)
{
    if (position < 0 || position > limit_)
        throw TIOException("seek outside the element or stream");
    if (position >= base_ && position <= base_ + buffer_.size()) {
        cursor_ = position - base_;
        return;
    }
    buffer_.clear();
    cursor_ = 0;
    if (!device_->seek(position)) {
        updateStop();
        throw TIOException("cannot seek");
    }
    base_ = position;
    updateStop();
}

QString TInStream::readQString()
{
    const qint32 n = readInt();
    if (n <= 0)
        return QString();
    need(qint64(n) * 2); // before allocating: the count may be damaged
    QString s(n, Qt::Uninitialized);
    take(s.data(), qint64(n) * 2);
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    for (QChar& c : s)
        c = QChar(qFromLittleEndian(c.unicode()));
#endif
    return s;
}

void TInStream::readQString(QString& into)
{
    const qint32 n = readInt();
    if (n <= 0) {
        into.resize(0);
        return;
    }
    need(qint64(n) * 2);
    into.resize(n);
    take(into.data(), qint64(n) * 2);
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    for (QChar& c : into)
        c = QChar(qFromLittleEndian(c.unicode()));
#endif
}

QColor TInStream::readColor()
{
    unsigned char rgb[3];
    take(rgb, 3);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void TInStream::readBytes(unsigned char* bytes, int n)
{
    take(bytes, n);
}

QPixmap TInStream::readPixmap()
{
    // Walk the PNG's chunks to find its end, so the fields after it are read
    // from the right place whatever the decoder makes of the picture.
    QByteArray png(8, '\0');
    take(png.data(), 8);
    if (std::memcmp(png.constData(), kPngSignature, 8) != 0)
        throw TIOException("picture data is not a PNG");
    // Unsigned: two stored 32-bit sides multiply past the signed range.
    quint64 pixels = 0;
    for (;;) {
        unsigned char head[8];
        take(head, 8);
        const quint32 length = qFromBigEndian<quint32>(head);
        const qint64 rest = qint64(length) + 4; // data and CRC
        need(rest);
        const int at = png.size();
        png.resize(int(at + 8 + rest));
        std::memcpy(png.data() + at, head, 8);
        take(png.data() + at + 8, rest);
        if (std::memcmp(head + 4, "IHDR", 4) == 0 && length >= 8) {
            const auto* data = reinterpret_cast<const uchar*>(png.constData() + at + 8);
            pixels = quint64(qFromBigEndian<quint32>(data)) * qFromBigEndian<quint32>(data + 4);
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            break;
    }
    if (pixels == 0 || pixels > quint64(kMaxPicturePixels))
        return QPixmap();
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        return QPixmap();
    return QPixmap::fromImage(image);
}

qint32 TInStream::readCount(int minBytesPerItem)
{
    const qint32 n = readInt();
    if (n < 0 || qint64(n) * qMax(minBytesPerItem, 1) > bytesLeft())
        throw TIOException("a count exceeds the bytes left");
    return n;
}

qint32 TInStream::readGroupLength()
{
    return readCount(4);
}

qint64 TInStream::readFrameEnd()
{
    const qint64 at = pos();
    const qint32 length = readInt();
    if (length < 4 || length - 4 > bytesLeft())
        throw TIOException("an element length exceeds the bytes left");
    return at + length;
}

EElement* TInStream::makeElement(const TTypeDescriptor& tag, bool& madeBlock)
{
    TEditorFactory* editor = TEditorFactory::getInstance();
    for (TElementFactory* factory : factories_) {
        if (EElement* e = factory->makeElement(tag)) {
            madeBlock = factory == editor && editor->madeCharacterBlock();
            return e;
        }
    }
    return nullptr;
}

EElement* TInStream::readFramedBody(const TTypeDescriptor& tag, bool reuse)
{
    const qint64 end = readFrameEnd();
    bool madeBlock = false;
    EElement* e = nullptr;
    if (ends_.size() < kMaxDepth) {
        if (!reuse) {
            e = makeElement(tag, madeBlock);
        } else {
            if (!reused_)
                reused_.reset(makeElement(tag, madeBlock));
            e = reused_.get();
            // The kept element is told apart by isReused, not by the flag.
            madeBlock = false;
        }
    }
    EElement* const reusable = reused_.get();
    if (e) {
        pushEnd(end);
        const int referenceMark = referenceLog_.size();
        const std::size_t changeMark = resolver_.changeCount();
        const std::size_t requestMark = resolver_.requestCount();
        try {
            e->readFrom(this);
        } catch (const TIOException&) {
            // The element is dropped. Whatever it read or looked up by
            // reference may have been owned by it and die with it, so those
            // ids become lost: still known, so that a later bare id is not
            // taken for a framed element (whose tag would then be read from
            // the wrong bytes), but answering null. The links it asked for
            // are forgotten.
            for (int i = referenceMark; i < referenceLog_.size(); ++i)
                loseReference(referenceLog_[i]);
            referenceLog_.resize(referenceMark);
            resolver_.truncate(changeMark, requestMark);
            if (e != reusable)
                e->free();
            e = nullptr;
            madeBlock = false;
        } catch (...) {
            popEnd();
            if (e != reusable)
                e->free();
            throw;
        }
        popEnd();
    }
    if (!e) {
        // The marker's class lives in the document model and registers itself
        // with the factory; a reader started without it cannot keep its place.
        e = TEditorFactory::getInstance()->makeElement(gTagMiss);
        if (!e)
            throw TIOException("no class is registered for lost elements");
        ++unreadParts_;
    }
    seekTo(end);
    // Nested reads moved the flag; it describes the element answered here.
    TEditorFactory::getInstance()->setBlockFlag(madeBlock);
    return e;
}

EElement* TInStream::readElement()
{
    const TTypeDescriptor tag = readTypeDescriptor();
    return readFramedBody(tag, false);
}

EElement* TInStream::readElementReusing(const TTypeDescriptor& reused)
{
    const TTypeDescriptor tag = readTypeDescriptor();
    return readFramedBody(tag, tag == reused);
}

void TInStream::FreeElement::operator()(EElement* e) const
{
    e->free();
}

EElement* TInStream::readReference()
{
    const qint32 id = readInt();
    if (id == 0)
        return nullptr;
    auto it = references_.constFind(id);
    if (it != references_.constEnd()) {
        referenceLog_.append(id);
        return it.value(); // null for a lost element
    }
    // Known (as lost) while its body is read: a damaged body that refers to
    // its own id gets null instead of a second framed read of the bytes that
    // follow.
    references_.insert(id, nullptr);
    referenceLog_.append(id);
    const TTypeDescriptor tag = readTypeDescriptor();
    EElement* e = readFramedBody(tag, false);
    references_.insert(id, e);
    referenceIds_.insert(e, id);
    return e;
}

void TInStream::loseReference(qint32 id)
{
    auto it = references_.find(id);
    if (it == references_.end()) {
        references_.insert(id, nullptr);
        return;
    }
    if (it.value())
        referenceIds_.remove(it.value());
    it.value() = nullptr;
}

void TInStream::elementDestroyed(const EElement* element)
{
    for (TInStream* stream : readingStreams()) {
        auto it = stream->referenceIds_.find(element);
        if (it != stream->referenceIds_.end()) {
            stream->references_.insert(it.value(), nullptr);
            stream->referenceIds_.erase(it);
        }
    }
}

void TInStream::readPublisherID(TPublisher* publisher)
{
    const quint64 id = readIdentity();
    if (id != 0)
        resolver_.publisherChanged(id, publisher);
}

void TInStream::readSubscriberLink(TSubscriber* subscriber)
{
    const quint64 id = readIdentity();
    if (id != 0)
        resolver_.resolveChange(id, subscriber);
}

void TInStream::endRead()
{
    resolver_.resolveAll();
}
