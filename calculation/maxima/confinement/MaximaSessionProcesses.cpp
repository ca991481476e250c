// The walks list /proc with Qt and read each process's stat
// (MaximaProcessStat); the lists of children the kernel keeps tell the
// common case, nothing left over, without a walk. A process is signalled
// through a pidfd where the kernel has them, so that a number freed since it
// was seen cannot reach another process. What a request left is stopped as
// it is found and killed once a walk finds nothing new: a process stopped
// forks no more, so a chain of processes that each fork the next and exit
// cannot outrun the walks, and one that ended while a walk was being made
// leaves its child to the keeper or the namespace's first process, where
// the next walk finds it. A process continued by another is stopped again,
// and what the walk missed is found in the program's process group, which
// nothing of it may leave.
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"

#include "calculation/maxima/confinement/MaximaAfterFork.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <set>
#include <utility>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#ifdef __linux__

namespace {

#ifndef SYS_pidfd_open
constexpr long SYS_pidfd_open = 434;
#endif
#ifndef SYS_pidfd_send_signal
constexpr long SYS_pidfd_send_signal = 424;
#endif

// A process as a walk saw it.
struct Process : MaximaProcessStat {
    long long pid = 0;
};

// Calls each with the stat of every process /proc shows now; stops where it
// answers false.
template <typename Each>
void forEachProcess(Each each)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.at(0).isDigit())
            continue;
        const long long pid = entry.toLongLong();
        Process process{MaximaProcessStat::of(pid), pid};
        if (process.complete && !each(process))
            return;
    }
}

// The children of a process, of all its threads; false where the kernel
// does not list them. Asked after every request, so read without Qt's
// listing, which sorts and looks at every entry.
bool childrenOf(long long pid, std::vector<long long>& children)
{
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%lld/task", pid);
    DIR* tasks = ::opendir(folder);
    if (!tasks)
        return false;
    bool read = true;
    int threads = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        ++threads;
        char path[384];
        std::snprintf(path, sizeof path, "%s/%.255s/children", folder, entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            read = false;
            break;
        }
        char text[512];
        long long partial = 0;
        bool inNumber = false;
        auto add = [&](long long child) { children.push_back(child); };
        ssize_t got;
        while ((got = ::read(fd, text, sizeof text)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0)
                MaximaAfterFork::eachNumber(text, got, partial, inNumber, add);
        if (inNumber)
            add(partial);
        ::close(fd);
    }
    ::closedir(tasks);
    return read && threads > 0;
}

// What the threads of a process do: a process whose main thread left by the
// thread exit shows as a zombie while its other threads run on, so it runs
// while any thread does, and is stopped once every live one is.
enum class Threads { None, Stopped, Running };

Threads threadsOf(long long pid)
{
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%lld/task", pid);
    DIR* tasks = ::opendir(folder);
    if (!tasks)
        return Threads::None;
    Threads found = Threads::None;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[384];
        std::snprintf(path, sizeof path, "%s/%.255s/stat", folder, entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char line[512];
        const ssize_t got = ::read(fd, line, sizeof line);
        ::close(fd);
        const MaximaProcessStat task = MaximaProcessStat::parse(line, long(std::max<ssize_t>(got, 0)));
        if (task.state == 0 || task.zombie())
            continue;
        if (task.state != 'T' && task.state != 't') {
            found = Threads::Running;
            break;
        }
        found = Threads::Stopped;
    }
    ::closedir(tasks);
    return found;
}

// The processes a walk stopped, each held by a pidfd where the kernel has
// them, so that the kill at the end reaches that very process.
class Stopped {
public:
    Stopped() = default;
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;
    ~Stopped()
    {
        for (const Held& held : held_)
            if (held.handle >= 0)
                ::close(held.handle);
    }

    bool holds(long long pid) const
    {
        return std::any_of(held_.begin(), held_.end(), [&](const Held& held) { return held.pid == pid; });
    }

    // Stops the process while it is still the one found (stillSeen tells,
    // from its stat read once the pidfd is open) and a thread of it runs.
    template <typename StillSeen>
    bool stop(long long pid, StillSeen stillSeen)
    {
        const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        const MaximaProcessStat now = MaximaProcessStat::of(pid);
        if (!now.complete || !stillSeen(now) || threadsOf(pid) == Threads::None) {
            if (handle >= 0)
                ::close(handle);
            return false;
        }
        const Held held{pid, now.started, handle};
        if (!signal(held, SIGSTOP)) {
            if (handle >= 0)
                ::close(handle);
            return false;
        }
        held_.push_back(held);
        return true;
    }

    // True once every one held has stopped or ended: a stop is taken at the
    // process's next return from the kernel, so a fork it was making may
    // still bring a child, which then shows among its children. One that
    // runs again, continued by another process, is stopped again: a stop
    // holds only until someone sends a continue.
    bool allStopped() const
    {
        bool all = true;
        for (const Held& held : held_) {
            const MaximaProcessStat now = MaximaProcessStat::of(held.pid);
            if (!now.complete || now.started != held.started || threadsOf(held.pid) != Threads::Running)
                continue;
            all = false;
            signal(held, SIGSTOP);
        }
        return all;
    }

    // Kills every one held and waits, until the time given at most, for
    // them to end: a killed process takes a moment to die, and until then it
    // still runs in the kernel and holds its memory. How many were killed.
    int killAll(std::chrono::steady_clock::time_point until)
    {
        int killed = 0;
        for (const Held& held : held_)
            if (signal(held, SIGKILL))
                ++killed;
        for (const Held& held : held_) {
            while (!ended(held)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    return killed;
                // A pidfd turns readable once its process has ended.
                pollfd end{held.handle, POLLIN, 0};
                ::poll(&end, held.handle >= 0 ? 1 : 0, held.handle >= 0 ? int(left.count()) : 1);
            }
        }
        return killed;
    }

private:
    struct Held {
        long long pid;
        unsigned long long started;
        int handle;
    };

    // True once the process has ended: a zombie, or gone.
    static bool ended(const Held& held)
    {
        if (held.handle >= 0) {
            pollfd end{held.handle, POLLIN, 0};
            return ::poll(&end, 1, 0) > 0;
        }
        const MaximaProcessStat now = MaximaProcessStat::of(held.pid);
        return !now.complete || now.started != held.started || threadsOf(held.pid) == Threads::None;
    }

    static bool signal(const Held& held, int signal)
    {
        if (held.handle >= 0)
            return ::syscall(SYS_pidfd_send_signal, held.handle, signal, nullptr, 0) == 0;
        // Without pidfds, only while the number names the process stopped.
        const MaximaProcessStat now = MaximaProcessStat::of(held.pid);
        return now.complete && now.started == held.started && ::kill(pid_t(held.pid), signal) == 0;
    }

    std::vector<Held> held_;
};

// The keeper, the program and the processes between them, which run it.
std::set<long long> runningTheProgram(long long keeper, long long program)
{
    std::set<long long> runsIt{keeper, program};
    for (long long at = program; at > 1 && at != keeper;) {
        const MaximaProcessStat stat = MaximaProcessStat::of(at);
        if (!stat.complete || stat.parent <= 1)
            break;
        runsIt.insert(stat.parent);
        at = stat.parent;
    }
    return runsIt;
}

// The children of each process as /proc shows them now, for kernels that
// keep no lists of them.
std::multimap<long long, long long> childrenSeen()
{
    std::multimap<long long, long long> children;
    forEachProcess([&](const Process& process) {
        children.emplace(process.parent, process.pid);
        return true;
    });
    return children;
}

// What of the program's process group still runs once the walk is done:
// nothing the program starts may leave its group (the filter refuses setsid
// and setpgid), so whatever of the request the walk missed (a child the
// kernel's lists left out while they changed, or one made after the walk's
// cap on time) is there. The group is stopped as a whole, which reaches
// every member at once, a fork under way included (the kernel makes it again
// once the stop is taken), so nothing of it forks or continues another
// meanwhile; then all but the program and what runs it are killed, and
// those go on. How many were killed.
int endWhatTheGroupHolds(long long program, const std::set<long long>& runsIt,
                         std::chrono::steady_clock::time_point until)
{
    std::vector<long long> members;
    auto list = [&] {
        members.clear();
        forEachProcess([&](const Process& process) {
            if (process.group == program && !runsIt.count(process.pid)
                && (!process.zombie() || threadsOf(process.pid) != Threads::None))
                members.push_back(process.pid);
            return true;
        });
    };
    list();
    if (members.empty() || ::kill(-pid_t(program), SIGSTOP) != 0)
        return 0;
    list();
    Stopped stopped;
    for (long long pid : members)
        stopped.stop(pid, [&](const MaximaProcessStat& now) { return now.group == program; });
    const int killed = stopped.killAll(until);
    for (long long pid : runsIt) {
        const MaximaProcessStat now = MaximaProcessStat::of(pid);
        if (now.complete && now.group == program)
            ::kill(pid_t(pid), SIGCONT);
    }
    return killed;
}

// How many rounds a cleanup walks at most, and for how long: what keeps a
// stop from being taken (a process in the kernel's uninterruptible wait)
// must not hold the editor; what is stopped by then is killed all the same.
constexpr int kMostRounds = 1000;
constexpr std::chrono::milliseconds kMostWalking{2000};
// How long the cleanup waits at most for what it killed to end.
constexpr std::chrono::milliseconds kMostEnding{2000};

} // namespace

long long MaximaSessionProcesses::programOf(long long keeper)
{
    if (keeper <= 1)
        return keeper;
    // The keeper's one child is the inner keeper (in processes of their own
    // the namespace's first process), whose one child, until the program
    // starts others, is the program. The kernel's lists of children tell so
    // at once; without them, /proc is walked.
    std::vector<long long> inners;
    std::vector<long long> programs;
    if (childrenOf(keeper, inners) && inners.size() == 1 && childrenOf(inners.front(), programs)
        && programs.size() == 1 && programs.front() > 1)
        return programs.front();
    std::vector<std::pair<long long, long long>> parents;
    forEachProcess([&](const Process& process) {
        parents.emplace_back(process.pid, process.parent);
        return true;
    });
    auto childOf = [&](long long parent) {
        for (const auto& [pid, itsParent] : parents)
            if (itsParent == parent)
                return pid;
        return -1LL;
    };
    const long long inner = childOf(keeper);
    const long long program = inner > 1 ? childOf(inner) : -1;
    return program > 1 ? program : keeper;
}

int MaximaSessionProcesses::endLeftovers(long long keeper, long long program, const MaximaControlGroup* group)
{
    if (keeper <= 1 || program <= 1 || keeper == program)
        return 0;
    std::set<long long> runsIt;
    std::vector<long long> members;
    if (group) {
        runsIt = runningTheProgram(keeper, program);
        // The group lists the start's processes exactly; mostly it holds
        // only the program and what runs it.
        if (group->members(members)
            && std::all_of(members.begin(), members.end(), [&](long long pid) { return runsIt.count(pid); }))
            return 0;
    } else {
        // Mostly there is nothing: the keeper's one child leads to the
        // program, which has none. The kernel's lists of children tell so at
        // once.
        std::vector<long long> children;
        if (childrenOf(keeper, children) && children.size() == 1) {
            long long at = children.front();
            std::vector<long long> next;
            if (at != program && childrenOf(at, next) && next.size() == 1 && next.front() == program)
                at = program;
            std::vector<long long> programs;
            if (at == program && childrenOf(program, programs) && programs.empty())
                return 0;
        }
        runsIt = runningTheProgram(keeper, program);
    }
    std::vector<long long> listed;
    const bool kernelLists = childrenOf(keeper, listed);
    Stopped stopped;
    // Round by round: what a round finds is stopped at once; the cleanup
    // ends at a round that stopped nothing new and saw the same processes as
    // the last one, every one stopped before it looked. A process that moved
    // (ended, its child taken in by the keeper or the namespace's first
    // process) makes the round see others. A stop that comes while a process
    // forks is taken once the child is made, so only a round that begins
    // with every one stopped sees every child they made.
    std::set<long long> lastSeen;
    const auto until = std::chrono::steady_clock::now() + kMostWalking;
    for (int round = 0; round < kMostRounds && std::chrono::steady_clock::now() < until; ++round) {
        const bool allStopped = stopped.allStopped();
        std::set<long long> seen;
        bool stoppedNew = false;
        if (group) {
            group->members(members);
            for (long long pid : members) {
                seen.insert(pid);
                if (!runsIt.count(pid) && !stopped.holds(pid)
                    && stopped.stop(pid, [&](const MaximaProcessStat&) { return group->holds(pid); }))
                    stoppedNew = true;
            }
        } else {
            // From the keeper down, through the program and what runs it and
            // through what is stopped already, whose children came before
            // their stop.
            const std::multimap<long long, long long> known =
                kernelLists ? std::multimap<long long, long long>() : childrenSeen();
            std::vector<long long> queue{keeper};
            for (size_t at = 0; at < queue.size(); ++at) {
                const long long parent = queue[at];
                std::vector<long long> children;
                if (kernelLists)
                    childrenOf(parent, children);
                else
                    for (auto [from, to] = known.equal_range(parent); from != to; ++from)
                        children.push_back(from->second);
                for (long long child : children) {
                    if (!seen.insert(child).second)
                        continue;
                    queue.push_back(child);
                    if (!runsIt.count(child) && !stopped.holds(child)
                        && stopped.stop(child,
                                        [&](const MaximaProcessStat& now) { return now.parent == parent; }))
                        stoppedNew = true;
                }
            }
        }
        if (!stoppedNew && seen == lastSeen && allStopped)
            break;
        lastSeen = std::move(seen);
        if (!stoppedNew && !allStopped) {
            // A stop on its way.
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 1);
        }
    }
    const auto ending = std::chrono::steady_clock::now() + kMostEnding;
    const int killed = stopped.killAll(ending);
    return killed + endWhatTheGroupHolds(program, runsIt, ending);
}

void MaximaSessionProcesses::endGroup(long long leader)
{
    if (leader <= 1)
        return;
    // The group's number stays taken while one process is in it, so it is
    // ended only while /proc shows a member: a number freed with the last
    // member may since name another user's group. Each round ends what the
    // last one missed while it was being made.
    for (int round = 0; round < 20; ++round) {
        bool member = false;
        forEachProcess([&](const Process& process) {
            // A zombie is ended already, its parent takes it away, unless
            // its main thread left by the thread exit and other threads run.
            member =
                process.group == leader && (!process.zombie() || threadsOf(process.pid) != Threads::None);
            return !member;
        });
        if (!member || ::kill(-pid_t(leader), SIGKILL) != 0)
            return;
        ::usleep(10000);
    }
}

long long MaximaSessionProcesses::groupTicks(long long leader)
{
    if (leader <= 1)
        return -1;
    long long ticks = 0;
    forEachProcess([&](const Process& process) {
        if (process.group == leader)
            ticks += process.ticks;
        return true;
    });
    return ticks;
}

#else

long long MaximaSessionProcesses::programOf(long long keeper)
{
    return keeper;
}
int MaximaSessionProcesses::endLeftovers(long long, long long, const MaximaControlGroup*)
{
    return 0;
}
void MaximaSessionProcesses::endGroup(long long) {}
long long MaximaSessionProcesses::groupTicks(long long)
{
    return -1;
}

#endif
