// A program the system call filter's tests start afresh: it reads a filter
// program (the kernel's sock_filter instructions) from its input, installs
// it, and then makes processes and threads as the C library does: fork,
// vfork, posix_spawn of /bin/true and pthread_create. It holds one thread
// only, so what it does after a fork never waits on a lock another thread
// held as the test forked (a sanitizer's allocator has such locks).
// Its exit code: 100 when the filter was not installed, else a bit for each
// way that failed (1 fork, 2 vfork, 4 posix_spawn, 8 pthread_create). It
// ends with _exit: a leak check at its end would trace it, which the filter
// refuses.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace {

void* nothingToDo(void*)
{
    return nullptr;
}

bool endedWith(pid_t child, int code)
{
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
           && WEXITSTATUS(status) == code;
}

bool forked()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(7);
    return endedWith(child, 7);
}

// Apart, so that nothing of the caller's lives across vfork.
bool vforked()
{
    const pid_t child = ::vfork();
    if (child == 0)
        ::_exit(7);
    return endedWith(child, 7);
}

bool spawned()
{
    pid_t child = -1;
    char* const arguments[] = {const_cast<char*>("true"), nullptr};
    return ::posix_spawn(&child, "/bin/true", nullptr, nullptr, arguments, nullptr) == 0
           && endedWith(child, 0);
}

bool threaded()
{
    pthread_t thread;
    return ::pthread_create(&thread, nullptr, nothingToDo, nullptr) == 0
           && ::pthread_join(thread, nullptr) == 0;
}

} // namespace

int main()
{
    std::vector<sock_filter> filter;
    sock_filter instruction;
    size_t got = 0;
    for (;;) {
        const ssize_t part = ::read(0, reinterpret_cast<char*>(&instruction) + got, sizeof instruction - got);
        if (part <= 0)
            break;
        got += size_t(part);
        if (got == sizeof instruction) {
            filter.push_back(instruction);
            got = 0;
        }
    }
    if (filter.empty() || got != 0 || filter.size() > BPF_MAXINSNS)
        ::_exit(100);
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(100);
    int failed = 0;
    if (!forked())
        failed |= 1;
    if (!vforked())
        failed |= 2;
    if (!spawned())
        failed |= 4;
    if (!threaded())
        failed |= 8;
    ::_exit(failed);
}
