// Platform cursors of the cursor kinds. The five bitmap cursors are 16x16
// one-bit pictures with masks in the program's resources; the shrinker shares
// the magnifier's mask because their outlines are the same.
#include "framework/TCursor.h"

#include <QBitmap>

namespace {

struct BitmapCursors {
    QCursor pencil, magnifier, shrinker, vertical, horizontal;
};

QCursor makeBitmapCursor(const char* picture, const char* mask, int hotX, int hotY)
{
    return QCursor(QBitmap(QString::fromLatin1(picture)), QBitmap(QString::fromLatin1(mask)), hotX, hotY);
}

const BitmapCursors& bitmapCursors()
{
    static const BitmapCursors cursors{
        makeBitmapCursor(":/images/pencilCursor.bmp", ":/images/pencilCursorMask.bmp", 1, 14),
        makeBitmapCursor(":/images/magnifierCursor.bmp", ":/images/magnifierCursorMask.bmp", 5, 5),
        makeBitmapCursor(":/images/shrinkerCursor.bmp", ":/images/magnifierCursorMask.bmp", 5, 5),
        makeBitmapCursor(":/images/vertBarCursor.bmp", ":/images/vertBarCursorMask.bmp", 7, 7),
        makeBitmapCursor(":/images/horizBarCursor.bmp", ":/images/horizBarCursorMask.bmp", 7, 7),
    };
    return cursors;
}

} // namespace

QCursor TCursor::getCursor() const
{
    switch (kind_) {
    case Text: return QCursor(Qt::IBeamCursor);
    case Arrow: return QCursor(Qt::ArrowCursor);
    case Hand: return QCursor(Qt::OpenHandCursor);
    case Pencil: return bitmapCursors().pencil;
    case Magnifier: return bitmapCursors().magnifier;
    case Shrinker: return bitmapCursors().shrinker;
    case Link: return QCursor(Qt::PointingHandCursor);
    case Vertical: return bitmapCursors().vertical;
    case Horizontal: return bitmapCursors().horizontal;
    }
    return QCursor(Qt::ArrowCursor);
}
