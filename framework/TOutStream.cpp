// The stream writer. Bytes go to an in-memory buffer while an element, group
// or frame is open and to the device as soon as nothing is open, which keeps
// back-patching cheap and lets top-level code use the device between writes.
#include "framework/TOutStream.h"

#include "framework/EElement.h"
#include "framework/TIOException.h"
#include "framework/TTypeDescriptor.h"

#include <QBuffer>
#include <QColor>
#include <QIODevice>
#include <QImage>
#include <QPixmap>
#include <QtEndian>
#include <cstring>

namespace {
// Memory held before it is handed to the device even while elements are open;
// patches behind it then go to the device by seeking.
constexpr int kFlushThreshold = 1 << 20;
} // namespace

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

void TOutStream::opened()
{
    if (used_ == 0)
        base_ = device_->pos();
    updateFastLimit();
}

void TOutStream::closed()
{
    fastLimit_ = 0;
    flush();
}

void TOutStream::updateFastLimit()
{
    fastLimit_ = openCount_ > 0 ? qMin(buffer_.size(), kFlushThreshold - 1) : 0;
}

void TOutStream::putSlow(const void* bytes, int n)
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
    if (used_ + n > buffer_.size()) {
        buffer_.resize(qMax(used_ + n, qMax(buffer_.size() * 2, 4096)));
        data_ = buffer_.data();
        updateFastLimit();
    }
    std::memcpy(data_ + used_, bytes, size_t(n));
    used_ += n;
    if (openCount_ == 0 || used_ >= kFlushThreshold)
        flush();
}

void TOutStream::flush()
{
    if (used_ == 0)
        return;
    const qint64 n = used_;
    const qint64 written = device_->write(data_, n);
    used_ = 0;
    base_ += written < 0 ? 0 : written;
    if (written != n)
        throw TIOException("the device took fewer bytes than written");
}

void TOutStream::patchDevice(qint64 at, qint32 value)
{
    // The placeholder already reached the device.
    const qint32 le = qToLittleEndian(value);
    const qint64 end = base_;
    if (!device_->seek(at) || device_->write(reinterpret_cast<const char*>(&le), 4) != 4
        || !device_->seek(end))
        throw TIOException("cannot back-patch a length");
}

void TOutStream::writeQString(const QString& s)
{
    enter();
    writeInt(s.size());
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (!s.isEmpty())
        put(s.constData(), s.size() * 2);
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
    groupPositions_.push_back(pos());
    groupCounts_.push_back(0);
    writeInt(0);
}

void TOutStream::endGroup()
{
    if (groupPositions_.empty())
        return;
    patchInt(groupPositions_.back(), groupCounts_.back());
    groupPositions_.pop_back();
    groupCounts_.pop_back();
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
