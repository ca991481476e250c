// A plot's picture is outside bytes, and its image data are compressed: a
// picture of a few pixels can hold data that inflate to gigabytes, which a
// decoder inflates whole to find where they end. The reader takes a picture
// only out of image data no larger than its declared size needs, and never
// inflates past that; these tests write the pictures byte by byte, of every
// layout a PNG may have, with the data their size needs and a byte more.
// Nothing waits for the reading thread as the program ends.
#include "features/EPlotPictureReader.h"

#include "PngBytes.h"

#include "../support/ProcessEnds.h"
#include "../support/WaitFor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace picturedata {

using namespace pngbytes;

QByteArray compressed(const QByteArray& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(int(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return QByteArray();
    out.resize(int(size));
    return out;
}

// A PNG's layout: its colour type, bit depth, and samples to a pixel.
struct Layout {
    int colour;
    int depth;
    int samples;
};

const Layout kLayouts[] = {
    {0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {0, 16, 1}, {2, 8, 3}, {2, 16, 3}, {3, 1, 1},
    {3, 2, 1}, {3, 4, 1}, {3, 8, 1}, {4, 8, 2}, {4, 16, 2}, {6, 8, 4}, {6, 16, 4},
};

// The bytes of the rows a picture's image data inflate to, row by row: a
// filter byte and the packed samples of each row of each pass that has
// pixels (seven passes, each taking the pixels of its place in every block
// of eight by eight, when interlaced).
qint64 rowBytes(int width, int height, const Layout& layout, bool interlaced)
{
    struct Pass {
        int x, y, stepX, stepY;
    };
    const Pass whole[] = {{0, 0, 1, 1}};
    const Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const Pass& pass : interlaced ? std::vector<Pass>(std::begin(adam7), std::end(adam7))
                                       : std::vector<Pass>(std::begin(whole), std::end(whole))) {
        int across = 0;
        for (int x = 0; x < width; ++x)
            across += x % pass.stepX == pass.x ? 1 : 0;
        for (int y = 0; y < height; ++y) {
            if (y % pass.stepY != pass.y || across == 0)
                continue;
            total += 1 + (qint64(across) * layout.samples * layout.depth + 7) / 8;
        }
    }
    return total;
}

QByteArray header(int width, int height, const Layout& layout, bool interlaced)
{
    QByteArray fields = bigEndian(quint32(width)) + bigEndian(quint32(height));
    fields += char(layout.depth);
    fields += char(layout.colour);
    fields += QByteArray(2, '\0'); // deflate, adaptive filters
    fields += char(interlaced ? 1 : 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", fields);
}

// A PNG whose image data are these, in one chunk, with a palette where its
// layout needs one.
QByteArray png(int width, int height, const Layout& layout, bool interlaced, const QByteArray& data)
{
    QByteArray bytes = header(width, height, layout, interlaced);
    if (layout.colour == 3)
        bytes += chunk("PLTE", QByteArray(3 << layout.depth, '\x40'));
    return bytes + chunk("IDAT", data) + chunk("IEND", QByteArray());
}

// A picture that starts so and holds the image data, cut into chunks of at
// most so many bytes.
QByteArray inChunks(const QByteArray& start, const QByteArray& data, int most)
{
    QByteArray bytes = start;
    for (int at = 0; at < data.size(); at += most)
        bytes += chunk("IDAT", data.mid(at, most));
    return bytes + chunk("IEND", QByteArray());
}

EPlotPicture read(const QByteArray& bytes)
{
    QByteArray held = bytes;
    QBuffer buffer(&held);
    buffer.open(QIODevice::ReadOnly);
    return EPlotPictureReader::read(&buffer, EPlotPictureBound::forPlot(QSize(1100, 825), 505, 1.0));
}

std::string sizeText(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

std::string tooMuch(int width, int height)
{
    return "The picture drawn for the plot holds more image data than its " + std::to_string(width) + " × "
           + std::to_string(height) + " pixels need, so it was not read.";
}

} // namespace picturedata

// Every layout, whole and interlaced, at sizes that leave passes and bytes
// part empty: the data its size needs make a picture, a byte more none.
TEST(PlotPictureData, APictureIsTakenOutOfTheImageDataItsSizeNeedsAndNotAByteMore)
{
    using namespace picturedata;
    const QSize sizes[] = {QSize(1, 1), QSize(5, 3), QSize(17, 9), QSize(9, 17)};
    for (const Layout& layout : kLayouts) {
        for (const bool interlaced : {false, true}) {
            for (const QSize& size : sizes) {
                SCOPED_TRACE(testing::Message()
                             << "colour " << layout.colour << ", " << layout.depth << " bits, "
                             << size.width() << " x " << size.height() << (interlaced ? ", interlaced" : ""));
                const qint64 needed = rowBytes(size.width(), size.height(), layout, interlaced);
                const EPlotPicture exact = read(png(size.width(), size.height(), layout, interlaced,
                                                    compressed(QByteArray(int(needed), '\0'))));
                EXPECT_EQ(sizeText(exact.image.size()), sizeText(size)) << exact.refusal.toStdString();
                EXPECT_EQ(exact.refusal.toStdString(), "");
                const EPlotPicture more = read(png(size.width(), size.height(), layout, interlaced,
                                                   compressed(QByteArray(int(needed + 1), '\0'))));
                EXPECT_TRUE(more.image.isNull());
                EXPECT_EQ(more.refusal.toStdString(), tooMuch(size.width(), size.height()));
            }
        }
    }
}

// The pictures a crafted file holds, and what the reader makes of them: data
// that inflate a thousandfold past the picture are refused before they are
// inflated, data small enough that inflate past it are inflated no further,
// and the data's chunks may be cut anywhere. Only the chunks that make the
// pixels reach the decoder: a compressed text is not inflated.
TEST(PlotPictureData, CraftedImageDataAreRefusedAndPlainOnesReadWhereverTheirChunksAreCut)
{
    using namespace picturedata;
    const Layout grey{0, 8, 1};
    const Layout rgb{2, 8, 3};
    // Pixels no compression makes much of, to be decoded as they were made.
    QByteArray noise;
    QRandomGenerator random(20240117);
    const int side = 300;
    for (int y = 0; y < side; ++y) {
        noise += '\0';
        for (int x = 0; x < side * 3; ++x)
            noise += char(random.bounded(256));
    }
    const QByteArray noisy = compressed(noise);
    ASSERT_GT(noisy.size(), 3 * 64 * 1024);
    const QByteArray small = compressed(QByteArray(int(rowBytes(5, 3, grey, false)), '\0'));
    const struct {
        const char* name;
        QByteArray bytes;
        QSize taken;
        std::string refusal;
    } rows[] = {
        {"16 x 16 pixels whose data inflate to 64 MiB", png(16, 16, grey, false, zeros(64LL << 20)),
         QSize(0, 0), tooMuch(16, 16)},
        {"512 x 512 pixels whose data are small enough and inflate to 32 MiB",
         png(512, 512, grey, false, zeros(32LL << 20)), QSize(0, 0), tooMuch(512, 512)},
        {"the data in one chunk read in pieces", png(side, side, rgb, false, noisy), QSize(side, side), ""},
        {"the data in chunks cut across the pieces", inChunks(header(side, side, rgb, false), noisy, 65535),
         QSize(side, side), ""},
        {"the data in chunks of a byte", inChunks(header(5, 3, grey, false), small, 1), QSize(5, 3), ""},
        {"a compressed text beside them",
         header(5, 3, grey, false) + chunk("zTXt", QByteArray("Comment\0\0", 9) + compressed("all of it"))
             + chunk("IDAT", small) + chunk("IEND", QByteArray()),
         QSize(5, 3), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const EPlotPicture picture = read(row.bytes);
        EXPECT_EQ(sizeText(picture.image.size()), sizeText(row.taken));
        EXPECT_EQ(picture.refusal.toStdString(), row.refusal);
        EXPECT_EQ(picture.image.textKeys().join(' ').toStdString(), "") << "a text was inflated";
        if (row.taken == QSize(side, side)) {
            bool same = true;
            for (int y = 0; y < side && same; ++y)
                for (int x = 0; x < side && same; ++x) {
                    const char* pixel = noise.constData() + y * (side * 3 + 1) + 1 + x * 3;
                    same =
                        picture.image.pixel(x, y) == qRgb(uchar(pixel[0]), uchar(pixel[1]), uchar(pixel[2]));
                }
            EXPECT_TRUE(same) << "decoded otherwise than drawn";
        }
    }
}

// A program that ends while a picture is read ends without waiting for the
// read. The picture here is held by a lease on its file: the kernel keeps
// any other process's open of it waiting until the lease is let go, or 45
// seconds (the system's lease-break-time) have passed. This test runs its
// own program again to hand the picture to the reading thread and end as
// soon as that thread waits on the open; the picture, which a read removes,
// must outlive it.
TEST(PlotPictureReading, TheProgramEndsWithoutWaitingForAPictureItIsReading)
{
    const QByteArray held = qgetenv("TARVOLIN_HELD_PICTURE");
    if (!held.isEmpty()) {
        QObject receiver;
        EPlotPictureReader::readLater(QFile::decodeName(held),
                                      EPlotPictureBound::forPlot(QSize(20, 10), 20, 1.0), &receiver,
                                      [](EPlotPicture) {});
        // Told once the read waits on the open.
        std::string line;
        std::getline(std::cin, line);
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    {
        using namespace picturedata;
        QFile picture(path);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(png(5, 3, Layout{0, 8, 1}, false,
                          compressed(QByteArray(int(rowBytes(5, 3, {0, 8, 1}, false)), '\0'))));
    }
    // The kernel tells the lease's holder of each open by a signal; the test
    // knows of it from the lease itself.
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGIO, &ignored, &before), 0);
    const int lease = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lease, 0);
    ASSERT_EQ(::fcntl(lease, F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVOLIN_HELD_PICTURE"), path);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral(
                    "--gtest_filter=PlotPictureReading.TheProgramEndsWithoutWaitingForAPictureItIsReading")});
    ASSERT_TRUE(child.waitForStarted(testsupport::kEndSafetyMs));
    // An open of the picture makes the lease one to be given up.
    EXPECT_TRUE(testsupport::waitFor([&] { return ::fcntl(lease, F_GETLEASE) != F_WRLCK; },
                                     testsupport::kEndSafetyMs, 10))
        << "the picture was not read";
    child.write("end\n");
    child.closeWriteChannel();
    EXPECT_TRUE(child.waitForFinished(testsupport::kEndSafetyMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_TRUE(QFile::exists(path)) << "the program's end waited for the picture to be read";
    ::fcntl(lease, F_SETLEASE, F_UNLCK);
    ::close(lease);
    ::sigaction(SIGIO, &before, nullptr);
}
