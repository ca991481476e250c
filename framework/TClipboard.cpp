// The clipboard singleton and its two directions: putting the current clipping
// to the platform clipboard in the private flavour plus text (or as a picture),
// and reading whatever the platform clipboard holds back into a clipping.
//
// The private flavour begins with the stream version, an 8-byte writer token
// and the put counter. The token is random per clipboard object, so the
// clipboard recognises its own latest put without ever storing an address.
#include "framework/TClipboard.h"

#include "framework/TClipData.h"
#include "framework/TCountingStream.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TResolver.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QRandomGenerator>

TClipboard* TClipboard::instance_ = nullptr;

namespace {
TClipboard::TextFormWriter gTextFormWriter = nullptr;
TClipboard::PictureMaker gPictureMaker = nullptr;
} // namespace

TClipboard* TClipboard::getInstance()
{
    if (!instance_) {
        instance_ = new TClipboard;
        instance_->getFromSystemScrap();
        QClipboard* system = QGuiApplication::clipboard();
        connect(system, &QClipboard::dataChanged, instance_, &TClipboard::checkClipboard);
        connect(system, &QClipboard::changed, instance_, [](QClipboard::Mode) {
            if (instance_)
                instance_->checkClipboard();
        });
    }
    return instance_;
}

void TClipboard::shutdown()
{
    delete instance_;
    instance_ = nullptr;
}

TClipboard::TClipboard()
{
    do
        token_ = QRandomGenerator::system()->generate64();
    while (token_ == 0);
}

TClipboard::~TClipboard() = default;

void TClipboard::setTextFormWriter(TextFormWriter writer)
{
    gTextFormWriter = writer;
}

void TClipboard::setPictureMaker(PictureMaker maker)
{
    gPictureMaker = maker;
}

TClipData* TClipboard::makePicturePayload(const QPixmap& picture)
{
    return gPictureMaker ? gPictureMaker(picture) : nullptr;
}

TClipping TClipboard::copyClipping()
{
    if (clipping_.isEmpty())
        return TClipping();
    TResolver resolver;
    TClipping copy = clipping_.clone(&resolver);
    resolver.resolveAll();
    return copy;
}

TClipping TClipboard::swapClipping(const TClipping& clipping)
{
    TClipping old = clipping_;
    clipping_ = clipping;
    readError_ = false;
    readErrorMessage_.clear();
    putToSystemScrap();
    return old;
}

void TClipboard::checkClipboard()
{
    getFromSystemScrap();
}

void TClipboard::writePrivate(TOutStream* out, const TClipping& clipping, qint32 putCounter) const
{
    out->writeIdentity(token_);
    out->writeInt(putCounter);
    clipping.writeTo(out);
}

QByteArray TClipboard::privateFlavour(const TClipping& clipping, qint32 putCounter) const
{
    // Measure first so that the byte array is allocated once at its final size.
    TCountingStream counter;
    counter.open(QIODevice::WriteOnly);
    {
        TOutStream out(&counter);
        writePrivate(&out, clipping, putCounter);
    }
    const qint64 size = counter.size();
    counter.close();

    QByteArray bytes(int(size), '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly); // not truncated: the size is already right
    {
        TOutStream out(&buffer);
        writePrivate(&out, clipping, putCounter);
    }
    buffer.close();
    return bytes;
}

void TClipboard::putToSystemScrap()
{
    if (clipping_.isEmpty())
        return;
    QClipboard* system = QGuiApplication::clipboard();
    if (clipping_.hasImageData()) {
        system->setPixmap(clipping_.getPicture());
        return;
    }
    auto* mime = new QMimeData;
    mime->setText(gTextFormWriter ? gTextFormWriter(clipping_) : QString());
    QByteArray bytes;
    try {
        bytes = privateFlavour(clipping_, putCounter_ + 1);
    } catch (const TIOException&) {
        // Nothing sensible to offer other programs but the text.
        bytes.clear();
    }
    ++putCounter_;
    if (!bytes.isEmpty())
        mime->setData(kMimeType, bytes);
    system->setMimeData(mime);
}

void TClipboard::setReadError(const QString& message)
{
    clipping_.release();
    readError_ = true;
    readErrorMessage_ = message;
}

void TClipboard::getFromSystemScrap()
{
    // Runs from the platform clipboard's signals: nothing may escape into the
    // event loop, whatever a payload's reader or maker throws.
    try {
        readSystemScrap();
    } catch (const std::exception& e) {
        setReadError(
            tr("The clipboard holds data that cannot be read (%1).").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        setReadError(tr("The clipboard holds data that cannot be read."));
    }
}

void TClipboard::readSystemScrap()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    if (mime->hasFormat(kMimeType)) {
        QByteArray bytes = mime->data(kMimeType);
        if (bytes.isEmpty())
            return;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TInStream in(&buffer, false);
        const quint64 writer = in.readIdentity();
        const qint32 counter = in.readInt();
        if (writer == token_ && counter == putCounter_)
            return; // our own latest put: keep the payload objects we hold
        TClipping read;
        read.readFrom(&in);
        in.endRead();
        read.doPostRead();
        clipping_ = read;
        readError_ = false;
        readErrorMessage_.clear();
        return;
    }
    readError_ = false;
    readErrorMessage_.clear();
    if (mime->hasImage() && gPictureMaker) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        clipping_ = TClipping(gPictureMaker(QPixmap::fromImage(image)));
        return;
    }
    if (mime->hasText())
        clipping_.readFromText(mime->text());
}
