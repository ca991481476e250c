// Fuzzes the allow list's reading of a written Maxima request, whose names,
// numbers and texts come from documents: any bytes are read without a crash,
// and a request it lets through is always one Maxima expression.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (MaximaAllowList::Context context :
         {MaximaAllowList::Context::Computation, MaximaAllowList::Context::Plot}) {
        MaximaAllowList::Refusal refusal = MaximaAllowList::check(text, context);
        if (!refusal && !MathMaximaMaker::isSingleExpression(text))
            __builtin_trap();
        if (refusal && MaximaAllowList::message(refusal).isEmpty())
            __builtin_trap();
    }
    return 0;
}
