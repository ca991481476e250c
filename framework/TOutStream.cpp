// The stream writer. Bytes go to an in-memory buffer while an element, group
// or frame is open and to the device as soon as nothing is open, which keeps
// back-patching cheap and lets top-level code use the device between writes.
#include "framework/TOutStream.h"

#include "document/EElement.h"
#include "framework/TIOException.h"
#include "framework/TTypeDescriptor.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QIODevice>
#include <QPixmap>
#include <QtEndian>
#include <cstring>

namespace {
// Memory held before it is handed to the device even while elements are open;
// patches behind it then go to the device by seeking.
constexpr int kFlushThreshold = 1 << 20;
}

TOutStream::TOutStream(QIODevice* device) : device_(device)
{
    base_ = device_->pos();
    writeInt(kVersion);
}

TOutStream::~TOutStream()
{
    try {
        flush();
    } catch (const TIOException&) {
        // Only reachable after an earlier failure unwound an open element; the
        // written data is incomplete anyway and the caller already knows.
    }
}

void TOutStream::put(const void* bytes, int n)
{
    if (used_ == 0)
        base_ = device_->pos();
    if (n >= kFlushThreshold) {
        // Long strings and pictures go straight to the device.
        flush();
        const qint64 written = device_->write(static_cast<const char*>(bytes), n);
        base_ += written < 0 ? 0 : written;
        if (written != n)
            throw TIOException("the device took fewer bytes than written");
        return;
    }
    if (used_ + n > buffer_.size())
        buffer_.resize(qMax(used_ + n, qMax(buffer_.size() * 2, 4096)));
    std::memcpy(buffer_.data() + used_, bytes, size_t(n));
    used_ += n;
    if (openCount_ == 0 || used_ >= kFlushThreshold)
        flush();
}

void TOutStream::flush()
{
    if (used_ == 0)
        return;
    const qint64 n = used_;
    const qint64 written = device_->write(buffer_.constData(), n);
    used_ = 0;
    base_ += written < 0 ? 0 : written;
    if (written != n)
        throw TIOException("the device took fewer bytes than written");
}

void TOutStream::patchInt(qint64 at, qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    if (at >= base_) {
        std::memcpy(buffer_.data() + (at - base_), &le, 4);
        return;
    }
    // The placeholder already reached the device.
    const qint64 end = base_;
    if (!device_->seek(at) || device_->write(reinterpret_cast<const char*>(&le), 4) != 4
        || !device_->seek(end))
        throw TIOException("cannot back-patch a length");
}

void TOutStream::enter()
{
    ++openCount_;
}

void TOutStream::leave()
{
    if (--openCount_ == 0)
        flush();
}

void TOutStream::writeInt(int v)
{
    const qint32 le = qToLittleEndian(qint32(v));
    put(&le, 4);
}

void TOutStream::writeShort(short v)
{
    const qint16 le = qToLittleEndian(qint16(v));
    put(&le, 2);
}

void TOutStream::writeChar(char v)
{
    put(&v, 1);
}

void TOutStream::writeBoolean(bool v)
{
    const char b = v ? 1 : 0;
    put(&b, 1);
}

void TOutStream::writeFloat(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    bits = qToLittleEndian(bits);
    put(&bits, 4);
}

void TOutStream::writeDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    bits = qToLittleEndian(bits);
    put(&bits, 8);
}

void TOutStream::writeQChar(QChar c)
{
    const quint16 le = qToLittleEndian(c.unicode());
    put(&le, 2);
}

void TOutStream::writeQString(const QString& s)
{
    enter();
    writeInt(s.size());
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (!s.isEmpty())
        put(s.utf16(), s.size() * 2);
#else
    for (QChar c : s)
        writeQChar(c);
#endif
    leave();
}

void TOutStream::writeColor(const QColor& c)
{
    const char rgb[3] = {char(c.red()), char(c.green()), char(c.blue())};
    put(rgb, 3);
}

void TOutStream::writeBytes(const unsigned char* bytes, int n)
{
    if (n > 0)
        put(bytes, n);
}

void TOutStream::writePixmap(const QPixmap& p)
{
    // A PNG carries its own end, so no length goes before it. A null picture
    // would encode to nothing and leave the reader decoding the next field,
    // so it is stored as one transparent pixel instead.
    QImage image = p.toImage();
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw TIOException("cannot encode a picture");
    put(png.constData(), png.size());
}

void TOutStream::writeTypeDescriptor(const TTypeDescriptor& tag)
{
    put(tag.data(), 4);
}

void TOutStream::writeIdentity(quint64 token)
{
    const quint64 le = qToLittleEndian(token);
    put(&le, 8);
}

quint64 TOutStream::publisherIdentity(TPublisher* p)
{
    auto it = publishers_.find(p);
    if (it != publishers_.end())
        return it.value();
    const quint64 id = nextPublisher_++;
    publishers_.insert(p, id);
    return id;
}

void TOutStream::writePublisherID(TPublisher* publisher)
{
    writeIdentity(publisher ? publisherIdentity(publisher) : 0);
}

void TOutStream::writeSubscriberLink(TPublisher* publisher)
{
    writeIdentity(publisher ? publisherIdentity(publisher) : 0);
}

void TOutStream::startGroup()
{
    enter();
    groupPositions_.append(pos());
    groupCounts_.append(0);
    writeInt(0);
}

void TOutStream::endGroup()
{
    if (groupPositions_.isEmpty())
        return;
    patchInt(groupPositions_.takeLast(), groupCounts_.takeLast());
    leave();
}

qint64 TOutStream::startFrame()
{
    enter();
    const qint64 at = pos();
    writeInt(0);
    return at;
}

void TOutStream::endFrame(qint64 framePos)
{
    patchInt(framePos, qint32(pos() - framePos));
    leave();
}

void TOutStream::writeElement(EElement* e)
{
    enter();
    writeTypeDescriptor(e->variety());
    const qint64 at = startFrame();
    e->writeTo(this);
    endFrame(at);
    // Outside a group an element is simply not counted.
    if (!groupCounts_.isEmpty())
        ++groupCounts_.last();
    leave();
}

void TOutStream::writeReference(EElement* e)
{
    if (!e) {
        writeInt(0);
        return;
    }
    auto it = references_.find(e);
    if (it != references_.end()) {
        writeInt(it.value());
        return;
    }
    const qint32 id = nextId_++;
    references_.insert(e, id);
    enter();
    writeInt(id);
    writeTypeDescriptor(e->variety());
    const qint64 at = startFrame();
    e->writeTo(this);
    endFrame(at);
    leave();
}
