// The cross-cast from a view to its drawing host.
#include "drawing/editor/DDrawingHost.h"

#include "framework/TView.h"

DDrawingHost::~DDrawingHost() = default;

DDrawingHost* DDrawingHost::of(TView* view)
{
    return dynamic_cast<DDrawingHost*>(view);
}
