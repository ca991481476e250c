// The registry of mouse-mode makers. The standard and hand modes are made
// here directly; the others arrive through registerMaker at start-up.
#include "drawing/editor/DMouseFilter.h"

#include "drawing/editor/DHandFilter.h"
#include "drawing/editor/DStandardFilter.h"

#include <array>
#include <cstddef>

namespace {
std::array<DMouseFilter::Maker, 5>& makers()
{
    static std::array<DMouseFilter::Maker, 5> table{};
    return table;
}
} // namespace

DMouseFilter::~DMouseFilter() = default;

void DMouseFilter::registerMaker(DMouseState state, Maker maker)
{
    if (state >= kStandard && state <= kTransition)
        makers()[std::size_t(state)] = maker;
}

std::unique_ptr<DMouseFilter> DMouseFilter::make(int state, DDrawingEnvironment* drawing)
{
    if (state == kHand && !makers()[std::size_t(kHand)])
        return std::make_unique<DHandFilter>(drawing);
    if (state > kStandard && state <= kTransition && makers()[std::size_t(state)])
        return makers()[std::size_t(state)](drawing);
    return std::make_unique<DStandardFilter>(drawing);
}
