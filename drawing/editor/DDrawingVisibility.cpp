// Drawing-wide display commands: the axes, the constraint glyphs and the
// vertices shown or hidden, and the drawing's picture for copying as a
// picture and for export.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void DDrawingEnvironment::showAxes()
{
    showAxes_ = true;
    refresh(true);
}

void DDrawingEnvironment::hideAxes()
{
    showAxes_ = false;
    refresh(true);
}

void DDrawingEnvironment::hideConstraints()
{
    for (DConstraintHolder* h : *constraints_)
        h->hideConstraints();
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->hideConstraints();
    unselectAll(true);
    refresh(true);
}

void DDrawingEnvironment::showConstraints()
{
    for (DConstraintHolder* h : *constraints_)
        h->showConstraints();
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->showConstraints();
    unselectAll(true);
    refresh(true);
}

void DDrawingEnvironment::hideVertices()
{
    std::unique_ptr<DSet<DVertex*>> vertices(shapes_->getVerticesDeep());
    for (DVertex* v : *vertices)
        v->hide();
    unselectAll(true);
    refresh(true);
}

void DDrawingEnvironment::showVertices()
{
    std::unique_ptr<DSet<DVertex*>> vertices(shapes_->getVerticesDeep());
    for (DVertex* v : *vertices)
        v->show();
    unselectAll(true);
    refresh(true);
}

namespace {
// Fixed points in pixels as EGraphics::scaleFixedPoints gives them to a pass
// of that resolution, base font size and magnification.
int fixedPointsToPixels(int n, int dpi, int baseFontSize, double magnification)
{
    const float factor = float(baseFontSize / 11.0 * n);
    return int(std::floor(dpi * (factor * magnification) / 72.0 + 0.5));
}
} // namespace

QPixmap DDrawingEnvironment::pictureForm()
{
    // The drawing area as the pass that shows it lays it out: fixed points
    // grow with the base font size as well, so the picture holds the same
    // stretch of the plane as the screen.
    const int w = std::max(1, fixedPointsToPixels(width_, dpiX_, baseFontSize_, magnification_));
    const int h = std::max(1, fixedPointsToPixels(height_, dpiY_, baseFontSize_, magnification_));
    if (pictureDirty_ || picture_.width() != w || picture_.height() != h)
        recomputePicture(w, h, true);
    return picture_.copy();
}
