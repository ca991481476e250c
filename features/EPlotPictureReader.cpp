// Reading a plot's picture: the bound from what the plot asked for, the
// look at the header before decoding, and the reading thread.
#include "features/EPlotPictureReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <memory>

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
// The application waits for it as it ends.
QThreadPool* readingThread()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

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
    {}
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
    // bytes.
    QImageReader reader(device, "png");
    reader.setAutoDetectImageFormat(false);
    // The header's size: the decoder makes a picture of that size whatever
    // follows it.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return picture;
    if (!bound.takes(size)) {
        picture.refusal = refusal(size, bound);
        return picture;
    }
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

#include "EPlotPictureReader.moc"
