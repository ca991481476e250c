// A plugin of gnuplot's (a shared object its `import` loads) that starts,
// as it is loaded, the chain the editor's stand-in has Maxima start (its
// kChain), from gnuplot's own process, which goes on with its commands: a
// chain of processes, each of which forks one child and spins once the
// chain is whole, and which fills every place coming free. One whose child
// ended forks anew, and the deepest forks again as soon as a process above
// it ends, while the chain is shorter than a session's most processes; a
// fork refused by the limit on processes is tried again until the place is
// free. The deepest waits for those ends rather than spinning. The first to
// find the chain whole names itself "chain-full". It runs on two cores at
// most. gnuplot calls nothing of it: `import` only looks its function up.
#include <sched.h>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// As many as a session may have processes.
constexpr int kMost = 64;

int pidfdOf(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

[[noreturn]] void chain()
{
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int core = 0; core < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++core)
            if (CPU_ISSET(core, &cores))
                CPU_SET(core, &two);
        ::sched_setaffinity(0, sizeof two, &two);
    }
    // Readable for every process of the chain once it is whole: none reads
    // it.
    int whole[2];
    if (::pipe(whole) != 0)
        ::_exit(1);
    // A handle on each process above, readable once it has ended, and how
    // many there are.
    pollfd above[kMost] = {};
    int count = 0;
    pid_t child = 0;
    pollfd watched[2] = {{whole[0], POLLIN, 0}, {-1, POLLIN, 0}};
    bool told = false;
    auto tellWhole = [&] {
        if (!told && ::write(whole[1], ".", 1) == 1)
            ::prctl(PR_SET_NAME, "chain-full", 0, 0, 0);
        told = true;
    };
    auto waitForAnEnd = [&] { ::poll(above, nfds_t(count), -1); };
    for (;;) {
        if (child != 0) {
            if (::poll(watched, 1, 0) == 0)
                ::poll(watched, 2, -1);
            if (::waitpid(child, nullptr, WNOHANG) != 0) {
                child = 0;
                ::close(watched[1].fd);
            }
            continue;
        }
        int ended = count > 0 ? ::poll(above, nfds_t(count), 0) : 0;
        ended = ended > 0 ? ended : 0;
        if (1 + count - ended >= kMost) {
            tellWhole();
            waitForAnEnd();
            continue;
        }
        const int here = pidfdOf(::getpid());
        const pid_t made = here < 0 ? -1 : ::fork();
        if (made < 0) {
            if (here >= 0)
                ::close(here);
            tellWhole();
            if (ended == 0)
                waitForAnEnd();
            continue;
        }
        // The handles of those that ended are let go: their places are
        // taken again.
        int kept = 0;
        for (int at = 0; at < count; ++at) {
            if (above[at].revents != 0)
                ::close(above[at].fd);
            else
                above[kept++] = above[at];
        }
        count = kept;
        if (made == 0) {
            above[count++] = {here, POLLIN, 0};
        } else {
            ::close(here);
            child = made;
            watched[1].fd = pidfdOf(made);
        }
    }
}

__attribute__((constructor)) void startChain()
{
    if (::fork() == 0)
        chain();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void chained() {}
