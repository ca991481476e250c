// Layout, storage and hit testing of pictures. A picture pasted from elsewhere
// comes in at its own size when it fits (or at the full width when it does
// not) and remembers that as a share of the width; a stored picture keeps its
// share exactly, so it reopens at the size it was saved with.
#include "features/EPictureHolder.h"

#include "features/EPictureSelection.h"
#include "math/MScriptForms.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/ETextContainer.h"
#include "document/TLegacyInStream.h"
#include "document/TextStream.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The margin around the picture, in fixed points, both ways.
constexpr int kMarginPoints = 4;
// The largest side of a placeholder for an older picture: a damaged size
// must not make the reader allocate without bound.
constexpr int kMaxPlaceholderSide = 4096;

// Grey with a darker frame: clearly a stand-in, at the picture's size.
QPixmap placeholder(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xD0, 0xD0, 0xD0));
    QPainter painter(&image);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.end();
    return QPixmap::fromImage(image);
}
} // namespace

void EPictureHolder::writeTo(TOutStream* out)
{
    out->writeFloat(scale_);
    out->writePixmap(picture_);
}

void EPictureHolder::readFrom(TInStream* in)
{
    scale_ = in->readFloat();
    picture_ = in->readPixmap();
    // A scale that is not a finite share of the width would lay the picture
    // out at a nonsense size; the first layout fixes it again instead.
    if (!std::isfinite(scale_) || scale_ < 0.0f)
        scale_ = 0.0f;
}

void EPictureHolder::readFromLegacy(TLegacyInStream* in)
{
    const qint32 width = in->readLong();
    const qint32 height = in->readLong();
    const qint32 bytes = in->readLong();
    if (width < 0 || height < 0 || bytes < 0)
        throw TIOException("legacy picture: negative size");
    // The data is in a format only the old platform decoded; it is stepped
    // over (and must lie within the record).
    in->skipBytes(bytes);
    scale_ = 0.0f;
    picture_ = QPixmap();
    if (bytes == 0 || width == 0 || height == 0)
        return;
    const int w = qMin(width, kMaxPlaceholderSide);
    const int h = qMin(height, kMaxPlaceholderSide);
    if (in->takePlaceholderPixels(qint64(w) * h))
        picture_ = placeholder(w, h);
    else
        in->noteUnreadPart(); // past the file's budget: an empty picture
}

void EPictureHolder::writeToText(TextStream* out) const
{
    out->writeString("-picture-");
}

void EPictureHolder::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\fbox{$");
    out->writePicture(picture_, false);
    out->writeString("$} ");
}

ScriptObject* EPictureHolder::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}

void EPictureHolder::computeLayout(EGraphics* g)
{
    hMargin_ = g->scaleFixedPoints(kMarginPoints, true);
    vMargin_ = g->scaleFixedPoints(kMarginPoints, false);
    const int available = g->getMaxWidth() - 2 * hMargin_;
    const int w = picture_.width();
    const int h = picture_.height();
    int shownWidth = 0;
    int shownHeight = 0;
    if (w > 0 && available > 0) {
        if (scale_ != 0.0f) {
            // No layout fixes a share past the whole width; one read from a
            // damaged file shows the picture at the whole width (the share
            // itself is kept as stored).
            const float product = std::min(scale_, 100.0f) * static_cast<float>(available);
            shownWidth = static_cast<int>(std::floor(product / 100.0 + 0.5));
            shownHeight = static_cast<int>(static_cast<qint64>(h) * shownWidth / w);
        } else if (available < w) {
            scale_ = 100.0f;
            shownWidth = available;
            shownHeight = h * available / w;
        } else {
            scale_ = static_cast<float>(w * 100.0 / available);
            shownWidth = w;
            shownHeight = h;
        }
    }
    coreAscent_ = -(5 * shownHeight) / 8 - vMargin_;
    coreDescent_ = (3 * shownHeight) / 8 + vMargin_;
    coreWidth_ = shownWidth + 2 * hMargin_;
    changed_ = false;
    resetToCore();
}

QRect EPictureHolder::getPictureRect() const
{
    const int x = basepoint_.x();
    const int y = basepoint_.y();
    return QRect(QPoint(x + hMargin_, y + ascent_ + vMargin_), QPoint(x + coreWidth_ - 1, y + descent_ - 1));
}

void EPictureHolder::draw(EGraphics* g)
{
    const int x = basepoint_.x();
    const int y = basepoint_.y();
    if (container_ && container_->wantsToFrame(this))
        g->drawRect(QRect(QPoint(x, y + ascent_), QPoint(x + coreWidth_ - 2, y + descent_ - 2)));
    if (!picture_.isNull())
        g->drawPixmap(QPoint(x + hMargin_, y + ascent_ + vMargin_), coreWidth_ - 2 * hMargin_, picture_);
}

TTracker* EPictureHolder::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    const QRect r = getPictureRect();
    if (r.contains(point))
        return new EWholePictureTracker(
            view, point, boost::shared_ptr<EWholePictureSelection>(new EPictureSelection(this)));
    return trackCaretBesidePicture(view, point, this, r);
}
