// The drawing's pile: built after a vertex drag from the elements under the
// point where it ended, shown in the window's floater, and handed over to the
// floater in the same event whenever it is replaced or deleted, so the
// floater never paints a pile that is gone.
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingHost.h"
#include "drawing/editor/DPile.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DPileElement.h"
#include "drawing/model/DShape.h"

#include <algorithm>
#include <vector>

void DDrawingEnvironment::clearPile()
{
    if (!pile_)
        return;
    if (DDrawingHost* host = DDrawingHost::of(getView()))
        host->updateDrawingFloaters(nullptr);
    delete pile_;
    pile_ = nullptr;
}

void DDrawingEnvironment::recomputePile(TView*, const QPoint& point)
{
    const DPoint m = graphics_.logicalToModel(point);
    auto* rows = new DSet<DPileElement*>;
    std::vector<DDrawingElement*> taken;
    for (int i = 0; i < shapes_->getCount(); ++i) {
        DDrawingElement* hit = shapes_->getItem(i)->ownsPoint(m, graphics_);
        if (!hit || !hit->isShape() || std::find(taken.begin(), taken.end(), hit) != taken.end())
            continue;
        taken.push_back(hit);
        if (DPileElement* row = static_cast<DShape*>(hit)->makePileElement())
            rows->append(row);
    }
    auto* holders = new DSet<DConstraintHolder*>;
    for (DConstraintHolder* holder : *constraints_)
        if (holder->spansSinglePoint(m, graphics_))
            holders->append(holder);
    DPile* old = pile_;
    pile_ = new DPile(rows, holders, this);
    if (DDrawingHost* host = DDrawingHost::of(getView()))
        host->updateDrawingFloaters(pile_);
    delete old;
}
