// Reading a plot's picture made to cost more than its size: image data that
// inflate far past what the picture needs, reported beside reading a plot's
// own picture of 1100 x 825 pixels in the same run (x_plot, goal at most 1).
// Case 0 is 16 x 16 pixels whose data inflate to 64 MiB; case 1 is a plot's
// size whose data, small enough for that size, inflate to 256 MiB.
#include "features/EPlotPictureReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double readMsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QByteArray chunk(const char* kind, const QByteArray& body)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    const QByteArray typed = QByteArray(kind, 4) + body;
    QByteArray check(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
        check.data());
    return out + typed + check;
}

// The zlib stream of that many zero bytes, as zlib makes it at its best.
QByteArray zeros(qint64 count)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<Bytef> in(1 << 20, 0);
    std::vector<Bytef> out(1 << 20);
    QByteArray made;
    for (qint64 left = count;;) {
        const qint64 now = std::min<qint64>(left, qint64(in.size()));
        left -= now;
        stream.next_in = in.data();
        stream.avail_in = uInt(now);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            result = deflate(&stream, flush);
            made.append(reinterpret_cast<const char*>(out.data()), int(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (result == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    return made;
}

// A grey picture of that size whose image data are these.
QByteArray grey(int width, int height, const QByteArray& data)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data)
           + chunk("IEND", QByteArray());
}

// A plot as gnuplot draws one: axes and a curve on white.
QByteArray plotPictureFile()
{
    QImage image(1100, 825, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(40, 412, 1060, 412);
    painter.drawLine(550, 20, 550, 805);
    painter.setPen(QPen(Qt::blue, 2));
    for (int x = 40; x < 1060; ++x)
        painter.drawLine(QPointF(x, 412 - 300 * std::sin((x - 550) / 80.0)),
                         QPointF(x + 1, 412 - 300 * std::sin((x + 1 - 550) / 80.0)));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

double readMs(const QByteArray& bytes, bool* taken)
{
    QByteArray held = bytes;
    QBuffer buffer(&held);
    buffer.open(QIODevice::ReadOnly);
    const auto start = Clock::now();
    const EPlotPicture picture =
        EPlotPictureReader::read(&buffer, EPlotPictureBound::forPlot(QSize(1100, 825), 505, 1.0));
    const double ms = readMsSince(start);
    *taken = !picture.image.isNull();
    return ms;
}

void BM_CraftedPicture(benchmark::State& state)
{
    static const QByteArray plot = plotPictureFile();
    const QByteArray crafted =
        state.range(0) == 0 ? grey(16, 16, zeros(64LL << 20)) : grey(1100, 825, zeros(256LL << 20));
    double plotMs = 0;
    double craftedMs = 0;
    bool plotTaken = true;
    bool craftedTaken = false;
    for (auto _ : state) {
        plotMs += readMs(plot, &plotTaken);
        const double once = readMs(crafted, &craftedTaken);
        craftedMs += once;
        state.SetIterationTime(once / 1000.0);
    }
    if (!plotTaken)
        state.SkipWithError("the plot's own picture was not taken");
    state.counters["plot_ms"] = plotMs / double(state.iterations());
    state.counters["x_plot"] = plotMs > 0 ? craftedMs / plotMs : 0;
    state.counters["taken"] = craftedTaken ? 1 : 0;
}
// A fixed number of rounds: the time the library goes by is the crafted
// picture's alone, a refusal of microseconds, and it would read the plot's
// picture tens of thousands of times to fill its half second.
BENCHMARK(BM_CraftedPicture)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
