// The pixels of the command icons and the window icon, written into the
// program by the build (resources/tools/make_icon_pixels.cpp) with white
// already transparent: the first window shows them without reading or
// decoding a picture.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

struct TIconPixels {
    const char* resource; // the picture's resource path, ":/images/..."
    int width;
    int height;
    const unsigned int* pixels; // premultiplied ARGB, row after row
    // The command icons again, scaled as the toolbar would scale them to its
    // icon size; none for the window icon.
    int toolBarWidth;
    int toolBarHeight;
    const unsigned int* toolBarPixels;

    // The side of the square the toolbar shows its icons in.
    static constexpr int kToolBarSide = 17;

    // The picture of a resource path as the icons show it, or a null image
    // when the resource has no entry. The image shares the table's pixels.
    static QImage find(const QString& resource);
    // The same picture at the toolbar's icon size, or a null image.
    static QImage findToolBarSized(const QString& resource);
    // The resource picture with white, the transparent colour of every
    // resource picture, masked out: from the table, else read and masked.
    static QPixmap masked(const QString& resource);

    // Sorted by resource path.
    static const TIconPixels kTable[];
    static const int kCount;
};
