// Reading a plot's picture: the bound from what the plot asked for, the
// look at the header and at the image data before decoding, and the reading
// thread.
#include "features/EPlotPictureReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QRunnable>
#include <QThreadPool>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The engines are asked for a picture twice the screen size of the plot's
// usual width (the window's plot size), so that it stays sharp on a screen
// of pixel ratio two and in print; the plot shows it at its share of the
// line. A picture may come out somewhat larger than asked (an engine that
// draws for the screen's pixel ratio itself, a border it adds), so a side up
// to twice the larger of the two is taken: at most a few tens of megabytes
// decoded, where a picture's header alone could ask for gigabytes.
constexpr int kMargin = 2;
// The side taken whatever the sizes say (a plot not laid out yet, answered
// by an engine told no size): a picture of an ordinary plot.
constexpr int kLeastSide = 1024;

QString tr(const char* text)
{
    return QCoreApplication::translate("EPlotPictureReader", text);
}

QString refusal(QSize size, const EPlotPictureBound& bound)
{
    if (bound.asked.isEmpty())
        return tr("The picture drawn for the plot is %1 × %2 pixels, more than the %3 × %3 a plot of this "
                  "size shows, so it was not read.")
            .arg(size.width())
            .arg(size.height())
            .arg(bound.longestSide);
    return tr("The picture drawn for the plot is %1 × %2 pixels, more than twice the %3 × %4 the plot asked "
              "for, so it was not read.")
        .arg(size.width())
        .arg(size.height())
        .arg(bound.asked.width())
        .arg(bound.asked.height());
}

QString tooMuchData(QSize size)
{
    return tr("The picture drawn for the plot holds more image data than its %1 × %2 pixels need, so it was "
              "not read.")
        .arg(size.width())
        .arg(size.height());
}

// The bytes the image data of a PNG of that header inflate to: a filter byte
// and the packed pixels of each row, of each of the seven passes of an
// interlaced picture. 0 for a header no PNG may have.
quint64 imageDataBytes(quint32 width, quint32 height, int depth, int colour, int interlace)
{
    int channels = 0;
    switch (colour) {
    case 0: // grey
        channels = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 ? 1 : 0;
        break;
    case 3: // palette
        channels = depth == 1 || depth == 2 || depth == 4 || depth == 8 ? 1 : 0;
        break;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGB and alpha
        channels = depth == 8 || depth == 16 ? (colour == 2 ? 3 : colour == 4 ? 2 : 4) : 0;
        break;
    default: break;
    }
    if (channels == 0 || width == 0 || height == 0 || interlace > 1)
        return 0;
    const quint64 bits = quint64(channels) * quint64(depth);
    auto rows = [&](quint64 across, quint64 down) {
        return across == 0 || down == 0 ? 0 : down * (1 + (across * bits + 7) / 8);
    };
    if (interlace == 0)
        return rows(width, height);
    // Adam7: where each pass starts, and its steps across and down.
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    quint64 total = 0;
    for (const auto& pass : passes) {
        const quint64 across = width > quint32(pass[0]) ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const quint64 down = height > quint32(pass[1]) ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rows(across, down);
    }
    return total;
}

// The most compressed image data a picture's size allows. A deflate encoder
// stores a block as it is where coding would make it larger (zlib does), so
// the data take a few bytes more than they inflate to; one that codes every
// byte all the same, with deflate's fixed codes, takes at most nine bits for
// eight. An eighth more, and a kilobyte for the headers of a small picture:
// data far past that inflate to far more than the picture needs.
quint64 mostCompressed(quint64 inflated)
{
    return inflated + inflated / 8 + 1024;
}

// Inflates image data only to count them, never past what the picture
// needs.
class Inflation {
public:
    explicit Inflation(quint64 needed) : needed_(needed), scratch_(64 * 1024)
    {
        std::memset(&stream_, 0, sizeof stream_);
        started_ = inflateInit(&stream_) == Z_OK;
    }
    ~Inflation()
    {
        if (started_)
            inflateEnd(&stream_);
    }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    // False once the data inflate past what is needed, or are no deflate
    // stream; what comes after the stream's end is not inflated.
    bool take(const char* data, qint64 size)
    {
        if (!started_ || broken_)
            return false;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = uInt(size);
        while (!ended_ && stream_.avail_in > 0) {
            stream_.next_out = scratch_.data();
            stream_.avail_out = uInt(scratch_.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            inflated_ += scratch_.size() - stream_.avail_out;
            if (inflated_ > needed_ || (result != Z_OK && result != Z_STREAM_END)) {
                broken_ = true;
                return false;
            }
            ended_ = result == Z_STREAM_END;
        }
        return true;
    }
    bool tooLarge() const { return inflated_ > needed_; }

private:
    z_stream stream_;
    bool started_ = false;
    bool ended_ = false;
    bool broken_ = false;
    quint64 needed_;
    quint64 inflated_ = 0;
    // Where the data inflate to, each piece over the last.
    std::vector<Bytef> scratch_;
};

// A PNG's bytes as the decoder is to see them: only the chunks that make its
// pixels (its header, palette, transparency, image data and end), each image
// data chunk looked at before it is taken, and nothing decoded yet.
struct Checked {
    QSize size;
    QByteArray bytes;
    QString refusal;
};

Checked checkPng(QIODevice* device, const EPlotPictureBound& bound)
{
    Checked checked;
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    const QByteArray start = device->read(8 + 8 + 13 + 4);
    if (start.size() != 8 + 8 + 13 + 4 || std::memcmp(start.constData(), kSignature, 8) != 0
        || qFromBigEndian<quint32>(start.constData() + 8) != 13
        || std::memcmp(start.constData() + 12, "IHDR", 4) != 0)
        return checked;
    const char* header = start.constData() + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return checked;
    const QSize size{int(width), int(height)};
    // The decoder makes a picture of that size whatever follows the header.
    if (!bound.takes(size)) {
        checked.refusal = refusal(size, bound);
        return checked;
    }
    const quint64 needed =
        imageDataBytes(width, height, uchar(header[8]), uchar(header[9]), uchar(header[12]));
    if (needed == 0)
        return checked;
    Inflation inflation(needed);
    quint64 compressed = 0;
    QByteArray bytes = start;
    for (;;) {
        const QByteArray head = device->read(8);
        if (head.size() != 8)
            break;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        if (length > 0x7fffffffu)
            return checked;
        const QByteArray type = head.mid(4);
        const bool image = type == "IDAT";
        const bool kept = image || type == "PLTE" || type == "tRNS" || type == "IEND";
        if (image) {
            compressed += length;
            if (compressed > mostCompressed(needed)) {
                checked.refusal = tooMuchData(size);
                return checked;
            }
        }
        if (kept)
            bytes += head;
        // The chunk's data and its check, a piece at a time.
        qint64 left = qint64(length) + 4;
        while (left > 0) {
            const QByteArray piece = device->read(std::min<qint64>(left, 64 * 1024));
            if (piece.isEmpty())
                break;
            left -= piece.size();
            if (!kept)
                continue;
            if (image) {
                const qint64 data = piece.size() - std::max<qint64>(0, 4 - left);
                if (data > 0 && !inflation.take(piece.constData(), data)) {
                    if (inflation.tooLarge())
                        checked.refusal = tooMuchData(size);
                    return checked;
                }
            }
            bytes += piece;
        }
        if (left > 0 || type == "IEND")
            break;
    }
    checked.size = size;
    checked.bytes = std::move(bytes);
    return checked;
}

EPlotPicture readFile(const QString& path, const EPlotPictureBound& bound)
{
    // Only a regular file is read: a name the engine made into a folder or
    // a pipe gives no picture and does not hold the reading thread.
    if (!QFileInfo(path).isFile())
        return EPlotPicture();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EPlotPicture();
    return EPlotPictureReader::read(&file, bound);
}

// The one thread pictures are read on, in the order they are handed over,
// so that of two answers for a plot the later one's picture stays; one at a
// time, so that the pictures of many plots answered at once do not add up.
// It is kept for the program's life and belongs to nothing that is ended
// with it: the application's end would wait for a read, which no one waits
// for any more (stopReading()).
QThreadPool* readingThread()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return pool;
}

// The reads handed over and not yet ended: waiting, or under way.
std::atomic<int> gReads{0};

// One picture read on the reading thread. Its signal is connected on the
// receiver's thread before the read starts, so Qt delivers it there, and
// drops it when the receiver is deleted first (a plot that went while its
// picture was read); it belongs to no thread, since the pool deletes it on
// the reading thread.
class PictureRead : public QObject, public QRunnable {
    Q_OBJECT
public:
    PictureRead(const QString& path, const EPlotPictureBound& bound, std::shared_ptr<EPlotPicture> outcome)
        : path_(path), bound_(bound), outcome_(std::move(outcome))
    {
        ++gReads;
    }
    // Once it ran, or where it was dropped before it ran.
    ~PictureRead() override { --gReads; }
    PictureRead(const PictureRead&) = delete;
    PictureRead& operator=(const PictureRead&) = delete;
    void run() override
    {
        *outcome_ = readFile(path_, bound_);
        QFile::remove(path_);
        emit finished();
    }

signals:
    void finished();

private:
    const QString path_;
    const EPlotPictureBound bound_;
    // Written here before the signal, read by the receiver after it.
    const std::shared_ptr<EPlotPicture> outcome_;
};

} // namespace

EPlotPictureBound EPlotPictureBound::forPlot(QSize asked, int shownWidth, qreal pixelRatio)
{
    const int shown = static_cast<int>(std::ceil(std::max(shownWidth, 0) * std::max(pixelRatio, qreal(1))));
    const int base = std::max({asked.width(), asked.height(), shown, kLeastSide});
    return EPlotPictureBound{asked.isEmpty() ? QSize() : asked, kMargin * base};
}

bool EPlotPictureBound::takes(QSize size) const
{
    return size.width() > 0 && size.height() > 0 && size.width() <= longestSide
           && size.height() <= longestSide;
}

EPlotPicture EPlotPictureReader::read(QIODevice* device, const EPlotPictureBound& bound)
{
    EPlotPicture picture;
    // Both engines are asked for a PNG; no other decoder meets the engine's
    // bytes, and it meets them only once they are known to make a picture
    // of a size the plot takes out of no more data than that size needs: a
    // picture's work is then that of a picture of its size, however its
    // bytes were made.
    Checked checked = checkPng(device, bound);
    if (checked.size.isEmpty()) {
        picture.refusal = checked.refusal;
        return picture;
    }
    QBuffer bytes(&checked.bytes);
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes, "png");
    reader.setAutoDetectImageFormat(false);
    if (reader.size() != checked.size)
        return picture;
    const QImage image = reader.read();
    if (image.isNull())
        return picture;
    // Converted here rather than as the window makes its pixmap.
    picture.image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    return picture;
}

void EPlotPictureReader::readLater(const QString& path, const EPlotPictureBound& bound, QObject* receiver,
                                   std::function<void(EPlotPicture)> done)
{
    auto outcome = std::make_shared<EPlotPicture>();
    auto* task = new PictureRead(path, bound, outcome);
    QObject::connect(
        task, &PictureRead::finished, receiver,
        [outcome, done = std::move(done)] { done(std::move(*outcome)); }, Qt::QueuedConnection);
    task->moveToThread(nullptr);
    readingThread()->start(task);
}

bool EPlotPictureReader::stopReading()
{
    readingThread()->clear();
    return gReads.load() > 0;
}

#include "EPlotPictureReader.moc"
