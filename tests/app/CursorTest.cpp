// Cursor kinds and their platform cursors, including the pictures the program
// draws for the five bitmap cursors.
#include "app/TResources.h"
#include "framework/TCursor.h"

#include <QBitmap>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Converts to an image because QImage compares by pixel content. The ReturnByValue argument picks
// the overload that returns an object instead of a pointer.
QImage maskImage(const TCursor& cursor)
{
    return cursor.getCursor().mask(Qt::ReturnByValue).toImage();
}
QImage pictureImage(const TCursor& cursor)
{
    return cursor.getCursor().bitmap(Qt::ReturnByValue).toImage();
}

} // namespace

TEST(Cursor, DefaultIsTheArrowAndKindsCompareByValue)
{
    EXPECT_EQ(TCursor(), TCursor::arrowCursor());
    EXPECT_NE(TCursor::textCursor(), TCursor::arrowCursor());
    EXPECT_EQ(TCursor::horizontalCursor(), TCursor(TCursor::Horizontal));
}

TEST(Cursor, PlatformShapes)
{
    // Comes before the first bitmap cursor is asked for, as the pictures are read from the
    // program's resources.
    initTarvolinResources();
    struct Case {
        TCursor cursor;
        Qt::CursorShape shape;
    };
    // The casts of 9 and -1 check that a value outside the kinds falls back to the arrow.
    const Case cases[] = {
        {TCursor::textCursor(), Qt::IBeamCursor},
        {TCursor::arrowCursor(), Qt::ArrowCursor},
        {TCursor::handCursor(), Qt::OpenHandCursor},
        {TCursor::linkCursor(), Qt::PointingHandCursor},
        {TCursor(static_cast<TCursor::CursorType>(9)), Qt::ArrowCursor},
        {TCursor(static_cast<TCursor::CursorType>(-1)), Qt::ArrowCursor},
        {TCursor::pencilCursor(), Qt::BitmapCursor},
        {TCursor::magnifierCursor(), Qt::BitmapCursor},
        {TCursor::shrinkerCursor(), Qt::BitmapCursor},
        {TCursor::verticalCursor(), Qt::BitmapCursor},
        {TCursor::horizontalCursor(), Qt::BitmapCursor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cursor.getCursor().shape(), c.shape) << int(c.cursor.kind());
}

TEST(Cursor, BitmapCursorsHaveTheirHotSpotsAndPictures)
{
    initTarvolinResources();
    struct Case {
        TCursor cursor;
        QPoint hotSpot;
    };
    // Hot spots are pixels from the top left of a 16 by 16 picture: (1, 14) lies near the lower
    // left corner, (7, 7) just beside the centre.
    const Case cases[] = {
        {TCursor::pencilCursor(), QPoint(1, 14)},    {TCursor::magnifierCursor(), QPoint(5, 5)},
        {TCursor::shrinkerCursor(), QPoint(5, 5)},   {TCursor::verticalCursor(), QPoint(7, 7)},
        {TCursor::horizontalCursor(), QPoint(7, 7)},
    };
    for (const Case& c : cases) {
        const QCursor cursor = c.cursor.getCursor();
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << int(c.cursor.kind());
        // A picture that failed to load has no such size, so this also catches a missing resource.
        EXPECT_EQ(cursor.bitmap(Qt::ReturnByValue).size(), QSize(16, 16))
            << "picture missing for kind " << int(c.cursor.kind());
        EXPECT_EQ(cursor.mask(Qt::ReturnByValue).size(), QSize(16, 16));
    }
}

TEST(Cursor, ShrinkerSharesTheMagnifiersMaskButNotItsPicture)
{
    initTarvolinResources();
    EXPECT_EQ(maskImage(TCursor::shrinkerCursor()), maskImage(TCursor::magnifierCursor()));
    // The pictures must differ, or the two cursors would look the same on screen.
    EXPECT_NE(pictureImage(TCursor::shrinkerCursor()), pictureImage(TCursor::magnifierCursor()));
}

TEST(Cursor, BarCursorsDrawTwoLinesInsideTheirMasks)
{
    initTarvolinResources();
    // Bitmaps read back with the drawn (black) pixels as colour 1.
    const QImage vertical = pictureImage(TCursor::verticalCursor()).convertToFormat(QImage::Format_RGB32);
    const QImage verticalMask = maskImage(TCursor::verticalCursor()).convertToFormat(QImage::Format_RGB32);
    const QImage horizontal = pictureImage(TCursor::horizontalCursor()).convertToFormat(QImage::Format_RGB32);
    // i is the row and j the column, so pixel(j, i) takes them as x and y.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const bool inside = i >= 1 && i <= 14;
            // In row 5 the vertical cursor draws columns 6 and 9, while its mask covers 6 to 9.
            // Columns 7 and 8 are thus masked but not drawn, which Qt shows as white between the
            // black lines. Rows 0 and 15 stay empty.
            const bool drawnV = (j == 6 || j == 9) && inside;
            const bool maskV = j >= 6 && j <= 9 && inside;
            // A grey value below 128 counts as dark, which is what a set bit becomes after the
            // conversion.
            EXPECT_EQ(qGray(vertical.pixel(j, i)) < 128, drawnV) << j << "," << i;
            EXPECT_EQ(qGray(verticalMask.pixel(j, i)) < 128, maskV) << j << "," << i;
            // The same figure with rows and columns exchanged; for this cursor just the picture is
            // compared, not the mask.
            const bool drawnH = (i == 6 || i == 9) && j >= 1 && j <= 14;
            EXPECT_EQ(qGray(horizontal.pixel(j, i)) < 128, drawnH) << j << "," << i;
        }
}
