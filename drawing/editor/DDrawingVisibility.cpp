// Drawing-wide display commands: the axes, the constraint glyphs and the
// vertices shown or hidden, and the drawing's picture for copying as a
// picture and for export.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"

#include <QPainter>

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

QPixmap DDrawingEnvironment::pictureForm()
{
    // The size the drawing pass renders at: the drawing area in device
    // pixels, without the frame's margins.
    const double sx = dpiX_ / 72.0 * magnification_, sy = dpiY_ / 72.0 * magnification_;
    const int w = std::max(1, int(width_ * sx + 0.5)), h = std::max(1, int(height_ * sy + 0.5));
    if (pictureDirty_ || picture_.width() != w || picture_.height() != h)
        recomputePicture(w, h);
    return picture_.copy();
}
