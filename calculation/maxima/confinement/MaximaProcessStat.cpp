// The one reader of /proc/<pid>/stat. The fields after the name are apart
// by one space each, in the kernel's fixed order; only the few the session
// needs are kept, and a line cut short keeps what it held.
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The fields' places, counted from the state (the third field of the line).
constexpr int kState = 0;
constexpr int kParent = 1;
constexpr int kGroup = 2;
// User and system time, then those of the children waited for.
constexpr int kFirstTime = 11;
constexpr int kLastTime = 14;
constexpr int kStart = 19;

// The longest stat line is far shorter: the name is at most 64 bytes.
constexpr int kMostLine = 1024;

} // namespace

MaximaProcessStat MaximaProcessStat::parse(const char* line, long length) noexcept
{
    MaximaProcessStat stat;
    long close = -1;
    for (long at = 0; at < length; ++at)
        if (line[at] == ')')
            close = at;
    if (close < 0)
        return stat;
    // The field being read, -1 before the space after the name. Numbers are
    // summed unsigned, where a damaged line's overflow is defined.
    int field = -1;
    unsigned long long value = 0;
    bool negative = false;
    unsigned long long ticks = 0;
    for (long at = close + 1; at <= length; ++at) {
        const char c = at < length ? line[at] : '\n';
        const bool ends = c == ' ' || c == '\n' || c == 0;
        if (!ends) {
            if (field < 0)
                return stat;
            if (field == kState && stat.state == 0)
                stat.state = c;
            else if (c == '-')
                negative = true;
            else if (c >= '0' && c <= '9')
                value = value * 10 + unsigned(c - '0');
            continue;
        }
        const unsigned long long number = negative ? 0 - value : value;
        if (field == kParent)
            stat.parent = static_cast<long long>(number);
        else if (field == kGroup)
            stat.group = static_cast<long long>(number);
        else if (field >= kFirstTime && field <= kLastTime)
            ticks += number;
        else if (field == kStart) {
            stat.started = value;
            stat.complete = true;
            break;
        }
        if (c != ' ')
            break;
        ++field;
        value = 0;
        negative = false;
    }
    stat.ticks = static_cast<long long>(ticks);
    return stat;
}

MaximaProcessStat MaximaProcessStat::of(long long pid)
{
    // Read without Qt: the keeper program reads it too.
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return MaximaProcessStat();
    char line[kMostLine];
    ssize_t got;
    do
        got = ::read(fd, line, sizeof line);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 ? parse(line, got) : MaximaProcessStat();
}
