#include "app/TIconPixels.h"

#include <QBitmap>
#include <algorithm>
#include <cstring>

QImage TIconPixels::find(const QString& resource)
{
    const QByteArray key = resource.toLatin1();
    const TIconPixels* end = kTable + kCount;
    const TIconPixels* found =
        std::lower_bound(kTable, end, key, [](const TIconPixels& row, const QByteArray& k) {
            return std::strcmp(row.resource, k) < 0;
        });
    if (found == end || key != found->resource)
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(found->pixels), found->width, found->height,
                  found->width * 4, QImage::Format_ARGB32_Premultiplied);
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
