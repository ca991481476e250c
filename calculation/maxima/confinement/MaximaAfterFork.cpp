// The descriptors and signal handlers a child of the editor leaves behind
// before it runs anything of its own. close_range() does it in one call
// where the kernel has it; older kernels are walked through /proc with a
// listing on the stack (MaximaFolderListing).
#include "calculation/maxima/confinement/MaximaAfterFork.h"

#include "calculation/maxima/confinement/MaximaFolderListing.h"

#include <algorithm>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif
#endif

#ifdef __linux__

namespace {

// The system's headers may be older than its kernel.
#ifndef SYS_close_range
constexpr long SYS_close_range = 436;
#endif
#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

} // namespace

void MaximaAfterFork::closeDescriptors(int first, bool onExecOnly, int keep) noexcept
{
    auto end = [&](int fd) {
        if (fd < first || fd == keep)
            return;
        if (onExecOnly)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        else
            ::close(fd);
    };
    const unsigned flags = onExecOnly ? CLOSE_RANGE_CLOEXEC : 0;
    auto range = [&](unsigned from, unsigned to) {
        return from > to || ::syscall(SYS_close_range, from, to, flags) == 0;
    };
    if (keep < first ? range(unsigned(first), ~0U)
                     : range(unsigned(first), unsigned(keep) - 1) && range(unsigned(keep) + 1, ~0U))
        return;
    // Before Linux 5.11 (close_range's flag) the open ones are listed in
    // /proc; a listing goes by number, so closing what it listed is safe.
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const long got = MaximaFolderListing::forEachName(folder, [&](const char* name) {
            int fd = 0;
            bool number = *name != 0;
            for (const char* c = name; *c; ++c) {
                number = number && *c >= '0' && *c <= '9';
                fd = fd * 10 + (*c - '0');
            }
            if (number && fd != folder)
                end(fd);
        });
        ::close(folder);
        if (got == 0)
            return;
    }
    // Without /proc, every number a descriptor can have.
    rlimit most{};
    const int last = ::getrlimit(RLIMIT_NOFILE, &most) == 0 && most.rlim_cur != RLIM_INFINITY
                         ? int(std::min<rlim_t>(most.rlim_cur, 1 << 20))
                         : 1 << 20;
    for (int fd = first; fd < last; ++fd)
        end(fd);
}

void MaximaAfterFork::setSignalDefault(int signal) noexcept
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
}

#else

void MaximaAfterFork::closeDescriptors(int, bool, int) noexcept {}
void MaximaAfterFork::setSignalDefault(int) noexcept {}

#endif
