// The unit base and the two special units. Clicks always answer a caret of
// the container through a selection tracker, so a drag that starts on any
// unit extends from that caret.
#include "document/ETextLayout.h"

#include "document/EEditorSelection.h"
#include "document/EGraphics.h"
#include "document/ETextContainer.h"
#include "document/SelectionTracker.h"

QRect ETextLayout::narrowedToMiddle(const QRect& r)
{
    const int m = (r.left() + r.right()) / 2;
    return QRect(QPoint(m, r.top()), QPoint(m + 1, r.bottom()));
}

TTracker* ETextLayout::caretTracker(TView* view, const QPoint& point, int position) const
{
    if (!container_)
        return nullptr;
    boost::shared_ptr<EEditorSelection> caret = container_->positionToInsertion(position);
    if (!caret)
        return nullptr;
    return new SelectionTracker(view, point, caret, false);
}

int ETextLayout::shallowLocatePoint(const QPoint& point) const
{
    const QRect core = getCoreLocation();
    return start_ + (point.x() > (core.left() + core.right()) / 2 ? 1 : 0);
}

TTracker* ETextLayout::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return caretTracker(view, point, shallowLocatePoint(point));
}

bool ETextLayout::addPaintKey(size_t&) const
{
    return false;
}

void ETextLayout::mixBoxKey(size_t& key, const ELineLayout& unit, const QPoint& origin)
{
    const QPoint at = unit.getBasepoint() - origin;
    for (const int v :
         {at.x(), at.y(), unit.getAscent(), unit.getDescent(), unit.getWidth(), unit.getLeftExtension(),
          unit.getCoreAscent(), unit.getCoreDescent(), unit.getCoreWidth()})
        mixKey(key, size_t(unsigned(v)));
}

void PlaceHolderLayout::computeLayout(EGraphics* g)
{
    if (boxType_ != kInvisibleBox) {
        const QRect frame = g->defaultBoxFrame();
        coreAscent_ = frame.top();
        coreDescent_ = frame.bottom();
        coreWidth_ = frame.right();
    } else {
        coreAscent_ = -4;
        coreDescent_ = 0;
        coreWidth_ = 0;
    }
    leftExtension_ = 0;
    resetToCore();
}

void PlaceHolderLayout::draw(EGraphics* g)
{
    if (boxType_ != kGrayFrameBox)
        return;
    g->frameRectGray(QRect(QPoint(basepoint_.x(), basepoint_.y() + coreAscent_),
                           QPoint(basepoint_.x() + coreWidth_ - 1, basepoint_.y() + coreDescent_ - 1)));
}

bool PlaceHolderLayout::addPaintKey(size_t& key) const
{
    mixKey(key, size_t(boxType_));
    return true;
}

void NewLineMarker::computeLayout(EGraphics* g)
{
    // The paragraph's own style, as for its first line: the style the last
    // unit left current is not defined, since a word or space measured
    // before comes from what was kept of it and sets no style at all.
    if (container_)
        g->setStyle(container_->getDefaultStyle());
    const QRect space = g->textFrame(QStringLiteral(" "));
    coreAscent_ = space.top();
    coreDescent_ = space.bottom();
    leftExtension_ = 0;
    coreWidth_ = container_ ? container_->lineIndent(start_ == 0, g) : 0;
    resetToCore();
}

void NewLineMarker::draw(EGraphics* g)
{
    g->eraseRect(getExtendedLocation());
}

TTracker* NewLineMarker::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return caretTracker(view, point, start_);
}

QRect NewLineMarker::positionToRect(int) const
{
    QRect r(QPoint(basepoint_.x() + leftExtension_, basepoint_.y() + ascent_),
            QPoint(basepoint_.x() + width_, basepoint_.y() + descent_));
    if (container_)
        container_->narrowInsertion(r);
    return r;
}
