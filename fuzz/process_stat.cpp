// Feeds random bytes to the reader of /proc/<pid>/stat lines, whose name
// field the confined program chooses. Whatever the bytes, the reader stays
// within them, and a line it calls complete has the start's field: twenty
// spaces after its last ')' before the line ends.
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* line = reinterpret_cast<const char*>(data);
    const MaximaProcessStat stat = MaximaProcessStat::parse(line, long(size));
    size_t close = size;
    for (size_t at = 0; at < size; ++at)
        if (line[at] == ')')
            close = at;
    int spaces = 0;
    for (size_t at = close + 1; at < size && line[at] != '\n' && line[at] != 0; ++at)
        spaces += line[at] == ' ';
    if (stat.complete && (close == size || spaces < 20))
        __builtin_trap();
    return 0;
}
