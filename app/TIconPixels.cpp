/*
 * Finds an icon by binary search in a table sorted by resource path and wraps its pixels in a
 * QImage without copying them. A path with no entry gives a null image, and masked then loads the
 * resource itself and masks out white.
 */
#include "app/TIconPixels.h"

#include <QBitmap>
#include <algorithm>
#include <cstring>

namespace {

const TIconPixels* row(const QString& resource)
{
    const QByteArray key = resource.toLatin1();
    const TIconPixels* end = TIconPixels::kTable + TIconPixels::kCount;
    const TIconPixels* found =
        std::lower_bound(TIconPixels::kTable, end, key, [](const TIconPixels& row, const QByteArray& k) {
            return std::strcmp(row.resource, k) < 0;
        });
    // The search returns the first entry not below the key, which may be a later path or the end,
    // so the end is ruled out before the names are compared.
    return found == end || key != found->resource ? nullptr : found;
}

QImage shared(const unsigned int* pixels, int width, int height)
{
    if (!pixels)
        return QImage();
    // The image only borrows the pixels, so they must outlive it. Rows are unpadded at four bytes
    // a pixel: 17 pixels take 68 bytes.
    return QImage(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage TIconPixels::find(const QString& resource)
{
    const TIconPixels* found = row(resource);
    return found ? shared(found->pixels, found->width, found->height) : QImage();
}

QImage TIconPixels::findToolBarSized(const QString& resource)
{
    const TIconPixels* found = row(resource);
    return found ? shared(found->toolBarPixels, found->toolBarWidth, found->toolBarHeight) : QImage();
}

QPixmap TIconPixels::masked(const QString& resource)
{
    const QImage decoded = find(resource);
    if (!decoded.isNull())
        return QPixmap::fromImage(decoded);
    QPixmap picture(resource);
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return picture;
}
