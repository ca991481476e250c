// Reading the picture an engine drew for a plot. The file is outside bytes:
// whatever ran in the engine chose what it holds, and a PNG of a few
// megabytes can declare a picture of half a billion pixels. So the size its
// header declares is looked at before anything is decoded, only a picture of
// about the size the plot asked for, out of no more image data than that
// size needs, is taken, and the reading runs on a thread of its own, so that
// neither the window nor the program's end waits on a picture.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QObject;

// The largest picture a plot takes: a square, since every plot an engine is
// asked for is at most as tall as it is wide.
struct EPlotPictureBound {
    QSize asked;     // what the engine was asked for; empty when it was told no size
    int longestSide; // in pixels, on either side

    // The bound for a plot that asked its engine for a picture of the given
    // size and is shown the given width (device-independent pixels) on a
    // screen of the given pixel ratio.
    static EPlotPictureBound forPlot(QSize asked, int shownWidth, qreal pixelRatio);
    bool takes(QSize size) const;
};

// What a picture file gave a plot.
struct EPlotPicture {
    // The picture, in a format the window's pixmaps take without a copy;
    // null when there is none.
    QImage image;
    // Why a picture was not taken, for the user; empty when it was, and when
    // the file held no picture at all.
    QString refusal;
};

namespace EPlotPictureReader {

// Reads a PNG whose header declares a size within the bound and whose image
// data are no larger than that size needs, compressed or inflated; anything
// else (no PNG, no size, a larger size, more data) is not decoded, and data
// that would inflate past what the size needs are inflated no further.
EPlotPicture read(QIODevice* device, const EPlotPictureBound& bound);

// Reads the file as read() does, on the reading thread, and removes it; then
// hands the outcome to done on the receiver's thread, unless the receiver has
// gone by then. Pictures are read one at a time, in the order handed over.
// Nothing waits for the reading thread as the program ends.
void readLater(const QString& path, const EPlotPictureBound& bound, QObject* receiver,
               std::function<void(EPlotPicture)> done);

// As the program ends: the reads not begun are dropped. True while one is
// still under way, on the reading thread, which the program's end must then
// neither wait for nor pull the program's state from under (it ends without
// the shutdown of its libraries).
bool stopReading();

} // namespace EPlotPictureReader
