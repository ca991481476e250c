// The unit base and the three special units. Clicks always answer a caret of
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
    if (!container)
        return nullptr;
    boost::shared_ptr<EEditorSelection> caret = container->positionToInsertion(position);
    if (!caret)
        return nullptr;
    return new SelectionTracker(view, point, caret, false);
}

int ETextLayout::shallowLocatePoint(const QPoint& point) const
{
    const QRect core = getCoreLocation();
    return start + (point.x() > (core.left() + core.right()) / 2 ? 1 : 0);
}

TTracker* ETextLayout::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return caretTracker(view, point, shallowLocatePoint(point));
}

void PlaceHolderLayout::computeLayout(EGraphics* g)
{
    if (boxType != kInvisibleBox) {
        const QRect frame = g->defaultBoxFrame();
        coreAscent = frame.top();
        coreDescent = frame.bottom();
        coreWidth = frame.right();
    } else {
        coreAscent = -4;
        coreDescent = 0;
        coreWidth = 0;
    }
    leftExtension = 0;
    resetToCore();
}

void PlaceHolderLayout::draw(EGraphics* g)
{
    if (boxType != kGrayFrameBox)
        return;
    g->frameRectGray(QRect(QPoint(basepoint.x(), basepoint.y() + coreAscent),
                           QPoint(basepoint.x() + coreWidth - 1, basepoint.y() + coreDescent - 1)));
}

void GrayBoxLayout::computeLayout(EGraphics* g)
{
    const QRect frame = g->defaultBoxFrame();
    coreAscent = frame.top();
    coreDescent = frame.bottom();
    coreWidth = 2 * frame.right();
    leftExtension = 0;
    resetToCore();
}

void GrayBoxLayout::draw(EGraphics* g)
{
    g->fillRectGray(QRect(QPoint(basepoint.x(), basepoint.y() + coreAscent),
                          QPoint(basepoint.x() + coreWidth - 1, basepoint.y() + coreDescent - 1)));
}

int GrayBoxLayout::getEnd() const
{
    return container ? container->getCount() : start + 1;
}

TTracker* GrayBoxLayout::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    const QRect core = getCoreLocation();
    const int position = point.x() < (core.left() + core.right()) / 2 ? 0 : getEnd();
    return caretTracker(view, point, position);
}

void NewLineMarker::computeLayout(EGraphics* g)
{
    const QRect space = g->textFrame(QStringLiteral(" "));
    coreAscent = space.top();
    coreDescent = space.bottom();
    leftExtension = 0;
    coreWidth = container ? container->lineIndent(start == 0, g) : 0;
    resetToCore();
}

void NewLineMarker::draw(EGraphics* g)
{
    g->eraseRect(getExtendedLocation());
}

TTracker* NewLineMarker::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    return caretTracker(view, point, start);
}

QRect NewLineMarker::positionToRect(int) const
{
    QRect r(QPoint(basepoint.x() + leftExtension, basepoint.y() + ascent),
            QPoint(basepoint.x() + width, basepoint.y() + descent));
    if (container)
        container->narrowInsertion(r);
    return r;
}
