// One row per tool, in command-id order (index = id - 900).
#include "drawing/editor/DDrawingTools.h"

#include "drawing/editor/DConstraintFactories.h"
#include "drawing/editor/DMouseModes.h"
#include "drawing/editor/DShapeFactories.h"
#include "drawing/editor/DStateFactories.h"

#include <memory>

namespace {
// Each instantiation is a plain function with the signature of DFactory::Maker, so one table can
// hold a maker for every concrete tool class. The caller receives a newly allocated object.
template <class F>
DFactory* makeFactory()
{
    return new F;
}

template <class M>
std::unique_ptr<DMouseFilter> makeMode(DDrawingEnvironment* drawing)
{
    return std::make_unique<M>(drawing);
}
} // namespace

void DDrawingTools::registerAll()
{
    // A row's position decides its command id: makeFactory<DFCircle> at index 2 is registered for
    // 902 and makeFactory<DFUnlockStates> at index 21 for 921. A row inserted in the middle shifts
    // all later ids, and a list shorter than kCount still compiles, with null makers at its end.
    static const DFactory::Maker kTools[DFactory::kCount] = {
        makeFactory<DFVertex>,       makeFactory<DFSegment>,       makeFactory<DFCircle>,
        makeFactory<DFTriangle>,     makeFactory<DFQuadrilateral>, makeFactory<DFCurve>,
        makeFactory<DFPlot>,         makeFactory<DFCParallel>,     makeFactory<DFCRightAngle>,
        makeFactory<DFCAngle>,       makeFactory<DFCDistance>,     makeFactory<DFCMidpoint>,
        makeFactory<DFCEqual>,       makeFactory<DFCFixPoint>,     makeFactory<DFCArc>,
        makeFactory<DFCHorizontal>,  makeFactory<DFCVertical>,     makeFactory<DFCFixSlope>,
        makeFactory<DFCTangent>,     makeFactory<DFState>,         makeFactory<DFLockStates>,
        makeFactory<DFUnlockStates>,
    };
    for (int i = 0; i < DFactory::kCount; ++i)
        DFactory::registerMaker(DFactory::kFirstId + i, kTools[i]);
    // These must be registered before DMouseFilter::make is asked for them, or it hands out the
    // standard mode instead.
    DMouseFilter::registerMaker(DMouseFilter::kPencil, makeMode<DPencilFilter>);
    DMouseFilter::registerMaker(DMouseFilter::kMagnifier, makeMode<DMagnifierFilter>);
    DMouseFilter::registerMaker(DMouseFilter::kTransition, makeMode<DTransitionFilter>);
}
