// Feeds arbitrary bytes to the reader of the picture an engine draws for a
// plot, which whatever ran in the engine may have written. A read must never
// crash, and what it takes must lie within the bound it was given: a picture
// whose header declares more is refused with a reason, never decoded.
#include "features/EPlotPictureReader.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept reachable for the whole run: a static instance is torn down after
    // the leak check and shows up as leaked screens.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A window's usual plot: what it asks the engine for, and its width on
    // the page.
    const EPlotPictureBound bound = EPlotPictureBound::forPlot(QSize(1123, 842), 505, 1.0);
    const EPlotPicture picture = EPlotPictureReader::read(&buffer, bound);
    if (!picture.image.isNull() && !bound.takes(picture.image.size()))
        std::abort();
    if (!picture.image.isNull() && !picture.refusal.isEmpty())
        std::abort();
    return 0;
}
