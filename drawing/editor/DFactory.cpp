// The makers of the tool factories, by command id, until the drawing builds
// its table from them.
#include "drawing/editor/DFactory.h"

#include <array>
#include <cstddef>

namespace {
std::array<DFactory::Maker, DFactory::kCount>& makers()
{
    static std::array<DFactory::Maker, DFactory::kCount> table{};
    return table;
}
} // namespace

DFactory::~DFactory() = default;

void DFactory::registerMaker(int id, Maker maker)
{
    if (id >= kFirstId && id < kFirstId + kCount)
        makers()[std::size_t(id - kFirstId)] = maker;
}

DFactory::Maker DFactory::makerFor(int id)
{
    return id >= kFirstId && id < kFirstId + kCount ? makers()[std::size_t(id - kFirstId)] : nullptr;
}
