// Set-up shared by the layout benchmarks: a QApplication (fonts need one,
// and the benchmark executable has no main of its own to make it) with the
// inline model started, and a white image with a measuring context to lay out
// and paint on.
#pragma once

#include "document/EGraphics.h"
#include "document/EInlineModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

namespace benchsupport {

// Once per process, whichever benchmark comes first.
inline void ensureInlineModel()
{
    static bool started = false;
    if (started)
        return;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarvolin_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    EInlineModel::startUp();
    started = true;
}

// The page is made far wider than any line, so that nothing is grayed out as
// lying beyond its right edge.
struct Canvas {
    Canvas(int width, int height) : image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        ensureInlineModel();
        image.fill(Qt::white);
        painter.reset(new QPainter(&image));
        g.reset(new EGraphics(&image, painter.get(), 12, 1.0, 1.0e7));
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<EGraphics> g;
};

} // namespace benchsupport
