// The filter's arguments and the maker slot the calculation core fills.
#include "document/MathFilter.h"

// Keeps the equation and range a concrete filter works on, and passes each request for a filter to
// one maker shared by the whole program, answering null while none is set.
MathFilter::Maker MathFilter::maker_ = nullptr;

MathFilter::MathFilter(ScriptObject* equation, ETextContainer* container, int from, int to)
    : equation_(equation), container_(container), from_(from), to_(to)
{}

MathFilter::~MathFilter() = default;

void MathFilter::setMaker(Maker maker)
{
    maker_ = maker;
}

bool MathFilter::hasMaker()
{
    return maker_ != nullptr;
}

MathFilter* MathFilter::make(ScriptObject* equation, ETextContainer* container, int from, int to)
{
    return maker_ ? maker_(equation, container, from, to) : nullptr;
}
