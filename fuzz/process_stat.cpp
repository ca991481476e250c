// Feeds random bytes to the reader of /proc/<pid>/stat lines, whose name
// field the confined program chooses. Whatever the bytes, the reader stays
// within them, and a line it calls complete held a state.
#include "calculation/maxima/MaximaProcessStat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MaximaProcessStat stat = MaximaProcessStat::parse(reinterpret_cast<const char*>(data), long(size));
    if (stat.complete && stat.state == 0)
        __builtin_trap();
    return 0;
}
