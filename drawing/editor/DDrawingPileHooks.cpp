// The pile of the elements under the last vertex drag. These bodies are the
// least that keeps the drawing consistent until the pile view lands.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/editor/DDrawingHost.h"

void DDrawingEnvironment::clearPile()
{
    if (!pile_)
        return;
    if (DDrawingHost* host = DDrawingHost::of(getView()))
        host->updateDrawingFloaters(nullptr);
    pile_ = nullptr;
}

void DDrawingEnvironment::recomputePile(TView*, const QPoint&) {}
