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
#include "document/SelectionTracker.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <cmath>

namespace {
// The margin around the picture, in fixed points, both ways.
constexpr int kMarginPoints = 4;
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
            const float product = scale_ * static_cast<float>(available);
            shownWidth = static_cast<int>(std::floor(product / 100.0 + 0.5));
            shownHeight = h * shownWidth / w;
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
        return new EPictureTracker(view, point, this);
    if (!container_)
        return nullptr;
    const int middle = (r.left() + r.right()) / 2;
    boost::shared_ptr<EEditorSelection> caret =
        container_->positionToInsertion(start_ + (point.x() > middle ? 1 : 0));
    if (!caret)
        return nullptr;
    return new SelectionTracker(view, point, caret, false);
}
