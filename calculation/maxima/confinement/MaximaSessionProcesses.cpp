// The walks list /proc and read each process's stat (MaximaProcessStat); the
// lists of children the kernel keeps tell the common case, nothing left over,
// without a walk. A process is signalled through a pidfd where the kernel has
// them, so that a number freed since it was seen cannot reach another
// process. What a request left is ended through the program's process group
// first, which nothing of it may leave (the filter refuses setsid and
// setpgid): the group is stopped as a whole, which no fork can outrun, and
// its members are killed, round by round, until a look after the last
// round's killed have ended, and after the program itself has taken its
// stop, finds none. Then the walk from the keeper down ends what is outside
// the group: what a round finds is stopped at once and killed once a walk
// finds nothing new, so that a chain of processes that each fork the next
// and exit cannot outrun the walks; a walk that takes too long kills what it
// holds and walks again, and only a walk that finds nothing left running
// ends the cleanup, however long that takes. The cleanup returns only once
// what it killed has ended, so that the answer it comes before finds nothing
// of the request left, stopped or dying.
// The hold between requests comes once the engine has nothing more to ask:
// a request's look is made while the program runs on, which costs a request
// no stop, and the hold's look once it has stopped or frozen, so that
// nothing forks between that look and the hold. A frozen group stays frozen
// whatever signal its processes get, and its processor time is the kernel's
// count for the group; a stopped program is read thread by thread.
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"

#include "calculation/maxima/confinement/MaximaAfterFork.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
// answers false. Read without Qt's listing, which sorts and looks at every
// entry: a cleanup walks /proc several times on a machine of thousands.
template <typename Each>
void forEachProcess(Each each)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const long long pid = std::strtoll(entry->d_name, nullptr, 10);
        Process process{MaximaProcessStat::of(pid), pid};
        if (process.complete && !each(process))
            break;
    }
    ::closedir(proc);
}

// Hands `visit` the descriptor of the file `name` of each thread of a
// process (-1 where it could not be opened), until it returns false; false
// where the process has no threads' folder. Asked after every request, so
// read without Qt's listing, which sorts and looks at every entry.
template <typename Visit>
bool eachThreadFile(long long pid, const char* name, Visit visit)
{
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%lld/task", pid);
    DIR* tasks = ::opendir(folder);
    if (!tasks)
        return false;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[384];
        std::snprintf(path, sizeof path, "%s/%.255s/%s", folder, entry->d_name, name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        const bool more = visit(fd);
        if (fd >= 0)
            ::close(fd);
        if (!more)
            break;
    }
    ::closedir(tasks);
    return true;
}

// The state of a thread from its stat file's descriptor; 0 where unread.
MaximaProcessStat threadStat(int fd)
{
    char line[512];
    const ssize_t got = fd >= 0 ? ::read(fd, line, sizeof line) : -1;
    return MaximaProcessStat::parse(line, long(std::max<ssize_t>(got, 0)));
}

// The children of a process, of all its threads; false where the kernel
// does not list them.
bool childrenOf(long long pid, std::vector<long long>& children)
{
    bool read = true;
    int threads = 0;
    const bool listed = eachThreadFile(pid, "children", [&](int fd) {
        ++threads;
        if (fd < 0) {
            read = false;
            return false;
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
        return true;
    });
    return listed && read && threads > 0;
}

// What the threads of a process do: a process whose main thread left by the
// thread exit shows as a zombie while its other threads run on, so it runs
// while any thread does, and is stopped once every live one is.
enum class Threads { None, Stopped, Running };

Threads threadsOf(long long pid)
{
    Threads found = Threads::None;
    eachThreadFile(pid, "stat", [&](int fd) {
        const MaximaProcessStat task = threadStat(fd);
        if (task.state == 0 || task.zombie())
            return true;
        if (task.state != 'T' && task.state != 't') {
            found = Threads::Running;
            return false;
        }
        found = Threads::Stopped;
        return true;
    });
    return found;
}

// How long a wait of the cleanup lasts before it counts as one no stop of
// the engine cuts short: longer than a process takes to stop or to end on a
// busy machine, so that it is the kernel that holds it (an uninterruptible
// wait), not the scheduler.
constexpr std::chrono::milliseconds kMoment{100};

// Who is told of this thread's long waits (MaximaSessionProcesses).
thread_local void (*tLongWaits)(bool begins) = nullptr;

// A wait of the cleanup: once it has lasted a moment, the thread's watcher
// is told, so that a stopping engine lets its thread go rather than wait
// with it, and told again as the wait ends.
class LongWait {
public:
    LongWait() = default;
    LongWait(const LongWait&) = delete;
    LongWait& operator=(const LongWait&) = delete;
    ~LongWait()
    {
        if (told_)
            told_(false);
    }
    // Told before each pause of the wait; the longest pause that keeps the
    // telling in time, at most the one given.
    std::chrono::milliseconds pause(std::chrono::milliseconds most)
    {
        const auto now = std::chrono::steady_clock::now();
        if (!long_ && now - begun_ >= kMoment) {
            long_ = true;
            told_ = tLongWaits;
            if (told_)
                told_(true);
        }
        if (long_)
            return most;
        return std::min(most, std::chrono::duration_cast<std::chrono::milliseconds>(begun_ + kMoment - now)
                                  + std::chrono::milliseconds(1));
    }

private:
    std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
    bool long_ = false;
    void (*told_)(bool) = nullptr;
};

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

    // Kills every one held and waits for them to end: a killed process takes
    // a moment to die, and until then it still runs in the kernel, holds its
    // memory and counts under the limit on processes. Only the time given
    // ends the wait before (a safety net: a process held in an
    // uninterruptible wait runs none of its code meanwhile, and ends as the
    // kernel lets it go). How many were killed.
    int killAll(std::chrono::steady_clock::time_point until)
    {
        int killed = 0;
        for (const Held& held : held_)
            if (signal(held, SIGKILL))
                ++killed;
        // What keeps a killed process from ending for long is the kernel's.
        LongWait waiting;
        for (const Held& held : held_) {
            while (!ended(held)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    return killed;
                // A pidfd turns readable once its process has ended.
                pollfd end{held.handle, POLLIN, 0};
                ::poll(&end, held.handle >= 0 ? 1 : 0,
                       held.handle >= 0 ? int(waiting.pause(left).count()) : 1);
            }
        }
        return killed;
    }

    // Adds those held that have not ended, by number and start.
    void unended(std::set<std::pair<long long, unsigned long long>>& into) const
    {
        for (const Held& held : held_)
            if (!ended(held))
                into.emplace(held.pid, held.started);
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

// How many rounds the program's group is stopped and its members killed
// before it is ended as a whole, the program with it. A round ends all that
// was in the group when it was stopped, and a child a fork was making then,
// born stopped, comes to the next; only a process continued from outside
// (the filter leaves the program no way to continue one) forks again
// between the stop and its kill. Ending the session is the net under such a
// swarm: it leaves nothing of it.
constexpr int kMostGroupRounds = 64;

// The processes of the program's group but the program and what runs it that
// have not ended, bar those killed already: with the start's control group
// its members are read instead of all of /proc.
std::vector<long long> groupMembers(long long program, const std::set<long long>& runsIt,
                                    const MaximaControlGroup* group,
                                    const std::set<std::pair<long long, unsigned long long>>& dying)
{
    std::vector<long long> members;
    auto consider = [&](const Process& process) {
        if (process.group == program && !runsIt.count(process.pid)
            && !dying.count({process.pid, process.started})
            && (!process.zombie() || threadsOf(process.pid) != Threads::None))
            members.push_back(process.pid);
        return true;
    };
    std::vector<long long> inGroup;
    if (group && group->members(inGroup)) {
        for (long long pid : inGroup) {
            const Process process{MaximaProcessStat::of(pid), pid};
            if (process.complete)
                consider(process);
        }
    } else {
        forEachProcess(consider);
    }
    return members;
}

// Kills the program's group as a whole until /proc shows none of it, and
// waits for what it killed to end. A kill of a group reaches every member at
// once and makes a fork under way fail, so nothing of it comes after.
int endTheWholeGroup(long long program, std::chrono::steady_clock::time_point until)
{
    int killed = 0;
    const std::set<std::pair<long long, unsigned long long>> none;
    for (;;) {
        std::vector<long long> members = groupMembers(program, {}, nullptr, none);
        if (members.empty() || ::kill(-pid_t(program), SIGKILL) != 0)
            return killed;
        Stopped stopped;
        for (long long pid : members)
            stopped.stop(pid, [&](const MaximaProcessStat& now) { return now.group == program; });
        killed += stopped.killAll(until);
        if (std::chrono::steady_clock::now() >= until)
            return killed;
    }
}

// True once every process of the program's group that runs the program (the
// program itself) has taken its stop, or has ended: a stop is taken at the
// process's next return from the kernel, so a fork it was making has made
// its child, born stopped, by then.
bool programHeld(long long program, const std::set<long long>& runsIt)
{
    for (long long pid : runsIt) {
        const MaximaProcessStat now = MaximaProcessStat::of(pid);
        if (now.complete && now.group == program && threadsOf(pid) == Threads::Running)
            return false;
    }
    return true;
}

// Ends all of the program's process group but the program and what runs it:
// nothing the program starts may leave its group, so whatever of the request
// is left is there. Each round stops the group as a whole, which reaches
// every member at once, a fork under way included (its child is born
// stopped), so that nothing of it forks or continues another meanwhile; then
// it looks, kills all it sees but the program and waits for those to end:
// once each has ended, so has any fork it was making, and the next round's
// look sees every child it made. The rounds end at a look that sees none,
// made once the program has taken its stop, which a child of the program's
// own fork then cannot have come after. The program is left stopped with its
// group. How many were killed.
int endWhatTheGroupHolds(long long program, const std::set<long long>& runsIt,
                         const MaximaControlGroup* group, std::chrono::steady_clock::time_point until)
{
    std::set<std::pair<long long, unsigned long long>> dying;
    int killed = 0;
    std::optional<LongWait> stopping;
    for (int round = 0; ::kill(-pid_t(program), SIGSTOP) == 0;) {
        const std::vector<long long> members = groupMembers(program, runsIt, group, dying);
        if (members.empty()) {
            // The program held in the kernel (a slow disk) runs none of its
            // code meanwhile either.
            if (programHeld(program, runsIt) || std::chrono::steady_clock::now() >= until)
                break;
            if (!stopping)
                stopping.emplace();
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, int(stopping->pause(std::chrono::milliseconds(1)).count()));
            continue;
        }
        stopping.reset();
        if (round++ == kMostGroupRounds)
            return killed + endTheWholeGroup(program, until);
        Stopped found;
        for (long long pid : members)
            found.stop(pid, [&](const MaximaProcessStat& now) { return now.group == program; });
        killed += found.killAll(until);
        found.unended(dying);
    }
    return killed;
}

// The pauses between looks for a stop: the first look comes soon, as a
// stop mostly comes within tens of microseconds, and each later one twice as
// late, so that a stop that is slow to come costs no processor meanwhile.
constexpr std::chrono::microseconds kFirstPause{20};
constexpr std::chrono::microseconds kLongestPause{1000};
// How many paced looks the group is given to stop before the rounds below
// look on: about a millisecond and a half.
constexpr int kPacedLooks = 7;

// Sleeps for the pause given and doubles it, up to the longest.
void pace(std::chrono::microseconds& pause)
{
    const timespec length{0, long(std::chrono::nanoseconds(pause).count())};
    ::nanosleep(&length, nullptr);
    pause = std::min(pause * 2, kLongestPause);
}

// Stops the program's group as a whole; true once the program has taken its
// stop, as it mostly does at once, as soon as it is next scheduled. Where it
// has not by a few paced looks (a vfork of its own waits for a child stopped
// with it), the rounds below wait for it.
bool holdTheGroup(long long program, const std::set<long long>& runsIt)
{
    if (::kill(-pid_t(program), SIGSTOP) != 0)
        return false;
    std::chrono::microseconds pause = kFirstPause;
    for (int look = 0; look < kPacedLooks; ++look) {
        if (programHeld(program, runsIt))
            return true;
        pace(pause);
    }
    return programHeld(program, runsIt);
}

// True where nothing but the program and what runs it is below the keeper,
// or, with the start's control group, in that group, as the kernel's lists
// tell at once.
bool onlyWhatRunsTheProgram(long long keeper, long long program, const std::set<long long>& runsIt,
                            const MaximaControlGroup* group)
{
    std::vector<long long> members;
    if (group)
        return group->members(members) && std::all_of(members.begin(), members.end(), [&](long long pid) {
                   return runsIt.count(pid);
               });
    // The keeper's one child leads to the program, which has none.
    std::vector<long long> children;
    if (!childrenOf(keeper, children) || children.size() != 1)
        return false;
    long long at = children.front();
    std::vector<long long> next;
    if (at != program && childrenOf(at, next) && next.size() == 1 && next.front() == program)
        at = program;
    std::vector<long long> programs;
    return at == program && childrenOf(program, programs) && programs.empty();
}

// How long a walk looks before what it stopped is killed: what keeps a stop
// from being taken (a process in the kernel's uninterruptible wait) or a
// swarm that outruns the looks must not hold the walk, which then kills what
// it holds, whose forks under way fail or have made their child by then, and
// walks again. Only a walk that finds nothing left running ends the cleanup.
constexpr std::chrono::milliseconds kMostWalking{2000};
// How long the cleanup waits at most for what it killed to end: a safety net
// far past what a killed process takes on a starved core.
constexpr std::chrono::milliseconds kMostDying{30000};

// One walk below the keeper over what is outside the program's group, round
// by round: what a round finds is stopped at once; the walk rests at a round
// that stopped nothing new and saw the same processes as the last one, every
// one stopped before it looked. A process that moved (ended, its child taken
// in by the keeper or the namespace's first process) makes the round see
// others. A stop that comes while a process forks is taken once the child is
// made, so only a round that begins with every one stopped sees every child
// they made. The program's group is the rounds' of endWhatTheGroupHolds
// alone, held stopped: the walk leaves it be, and only what left the group
// (where no filter keeps it there) is its own. True where it came to rest;
// false where its time ran out first, with what it found held in stopped.
bool walkOnce(long long keeper, long long program, const std::set<long long>& runsIt,
              const MaximaControlGroup* group, bool kernelLists,
              const std::set<std::pair<long long, unsigned long long>>& dying, Stopped& stopped)
{
    auto outsideTheGroup = [&](long long pid, const MaximaProcessStat& now) {
        return !runsIt.count(pid) && now.group != program && !dying.count({pid, now.started});
    };
    std::vector<long long> members;
    std::set<long long> lastSeen;
    LongWait stopping;
    const auto until = std::chrono::steady_clock::now() + kMostWalking;
    while (std::chrono::steady_clock::now() < until) {
        const bool allStopped = stopped.allStopped();
        std::set<long long> seen;
        bool stoppedNew = false;
        if (group) {
            group->members(members);
            for (long long pid : members) {
                seen.insert(pid);
                if (!runsIt.count(pid) && !stopped.holds(pid)
                    && stopped.stop(pid, [&](const MaximaProcessStat& now) {
                           return group->holds(pid) && outsideTheGroup(pid, now);
                       }))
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
                        && stopped.stop(child, [&](const MaximaProcessStat& now) {
                               return now.parent == parent && outsideTheGroup(child, now);
                           }))
                        stoppedNew = true;
                }
            }
        }
        if (!stoppedNew && seen == lastSeen && allStopped)
            return true;
        lastSeen = std::move(seen);
        if (!stoppedNew && !allStopped) {
            // A stop on its way.
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, int(stopping.pause(std::chrono::milliseconds(1)).count()));
        }
    }
    return false;
}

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

namespace {

// Continues the program and what runs it within its group; whatever else of
// the group is there stays stopped.
void continueTheProgram(long long program, const std::set<long long>& runsIt)
{
    for (long long pid : runsIt) {
        const MaximaProcessStat now = MaximaProcessStat::of(pid);
        if (now.complete && now.group == program)
            ::kill(pid_t(pid), SIGCONT);
    }
}

// Ends what the program's group and the keeper hold but the program and what
// runs it, once a look found something: the group in rounds, which leave it
// stopped, the program with it, then what is outside it in walks. How many
// it ended.
int endWhatIsLeft(long long keeper, long long program, const std::set<long long>& runsIt,
                  const MaximaControlGroup* group, std::chrono::steady_clock::time_point dyingUntil)
{
    int killed = endWhatTheGroupHolds(program, runsIt, group, dyingUntil);
    // What is outside the program's group: mostly nothing.
    if (onlyWhatRunsTheProgram(keeper, program, runsIt, group))
        return killed;
    std::vector<long long> listed;
    const bool kernelLists = childrenOf(keeper, listed);
    // Killed but not ended (held in the kernel): they run none of their code
    // again, and a later walk leaves them be.
    std::set<std::pair<long long, unsigned long long>> dying;
    for (;;) {
        Stopped stopped;
        const bool rested = walkOnce(keeper, program, runsIt, group, kernelLists, dying, stopped);
        killed += stopped.killAll(dyingUntil);
        stopped.unended(dying);
        if (rested)
            return killed;
    }
}

// How much processor time a held process may take after the hold saw it
// stopped or frozen: the moment from its stop to leaving the processor, which
// a stop shows in /proc before it has taken, and a preempted process may take
// late.
constexpr long long kLeavingNs = 2000000;

// The processor time of every thread of a process, in nanoseconds, as the
// scheduler counts it; from its clock ticks, a tick coarser, where the
// scheduler does not tell; -1 where neither can be read.
struct Processor {
    long long used = -1;
    // What a count may have gone past without showing it.
    long long grain = 0;
};
Processor processorOf(long long pid)
{
    long long used = 0;
    bool told = true;
    if (!eachThreadFile(pid, "schedstat", [&](int fd) {
            char line[128];
            const ssize_t got = fd >= 0 ? ::read(fd, line, sizeof line - 1) : -1;
            if (got <= 0) {
                told = false;
                return false;
            }
            line[got] = 0;
            used += std::strtoll(line, nullptr, 10);
            return true;
        }))
        return Processor();
    if (told)
        return Processor{used, 0};
    const MaximaProcessStat stat = MaximaProcessStat::of(pid);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!stat.complete || ticksPerSecond <= 0)
        return Processor();
    const long long tick = 1000000000LL / ticksPerSecond;
    return Processor{stat.ticks * tick, tick};
}

// Whether the processor time grew past what leaving the processor takes.
bool usedMore(const Processor& before, const Processor& now)
{
    return before.used >= 0 && now.used >= 0 && now.used - before.used > kLeavingNs + before.grain;
}

// The processor time of the group held apart, in nanoseconds.
Processor processorApart(const MaximaControlGroup& group)
{
    const long long used = group.usedApart();
    return used >= 0 ? Processor{used * 1000, 1000} : Processor();
}

// True while a thread of the process is stopped by a signal, not by a
// tracer.
bool stoppedBySignal(long long pid)
{
    bool stopped = false;
    eachThreadFile(pid, "stat", [&](int fd) {
        stopped = threadStat(fd).state == 'T';
        return !stopped;
    });
    return stopped;
}

// Freezes the group held apart with the program in it, and waits for the
// kernel to tell it frozen, a change cgroup.events tells as it comes. False
// where the group could not be frozen (it is then let go), with the group's
// own processes left as they were; otherwise whether it was seen frozen
// before the time given ran out (a process the kernel holds in an
// uninterruptible wait freezes only once it comes out).
std::optional<bool> freezeApart(long long program, const MaximaControlGroup& group,
                                std::chrono::steady_clock::time_point until)
{
    if (!group.holdApart(program))
        return std::nullopt;
    if (!group.setFrozen(true)) {
        group.setFrozen(false);
        return std::nullopt;
    }
    const int events = group.watchFrozen();
    LongWait waiting;
    bool frozen = false;
    for (;;) {
        // Read through the descriptor polled: the kernel tells a change
        // since its last read.
        char text[256];
        ssize_t got = -1;
        if (events >= 0 && ::lseek(events, 0, SEEK_SET) == 0)
            got = ::read(events, text, sizeof text - 1);
        text[std::max<ssize_t>(got, 0)] = 0;
        frozen = std::strstr(text, "frozen 1") != nullptr;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (frozen || events < 0 || got <= 0 || left.count() <= 0)
            break;
        pollfd changed{events, POLLPRI, 0};
        ::poll(&changed, 1, int(waiting.pause(left).count()));
    }
    if (events >= 0)
        ::close(events);
    return frozen;
}

// Ends every process of the start's control group but the program and what
// runs it, the frozen ones held apart with the program (which fork no more)
// and any of the group's own, round by round until a look finds none. How
// many it ended.
int endAllButTheProgram(const std::set<long long>& runsIt, const MaximaControlGroup& group,
                        std::chrono::steady_clock::time_point dyingUntil)
{
    int killed = 0;
    std::set<std::pair<long long, unsigned long long>> dying;
    std::vector<long long> members;
    for (;;) {
        Stopped found;
        bool any = false;
        if (group.members(members))
            for (long long pid : members)
                if (!runsIt.count(pid) && !found.holds(pid)
                    && found.stop(pid, [&](const MaximaProcessStat& now) {
                           return group.holds(pid) && !dying.count({pid, now.started});
                       }))
                    any = true;
        if (!any)
            return killed;
        killed += found.killAll(dyingUntil);
        found.unended(dying);
    }
}

} // namespace

int MaximaSessionProcesses::endLeftovers(long long keeper, long long program, const MaximaControlGroup* group)
{
    if (keeper <= 1 || program <= 1 || keeper == program)
        return 0;
    // Mostly nothing is left, as the kernel's lists tell at once; what runs
    // the program is read only where the group's members are compared with
    // it.
    std::set<long long> runsIt;
    if (group)
        runsIt = runningTheProgram(keeper, program);
    if (onlyWhatRunsTheProgram(keeper, program, runsIt, group))
        return 0;
    if (!group)
        runsIt = runningTheProgram(keeper, program);
    const int killed =
        endWhatIsLeft(keeper, program, runsIt, group, std::chrono::steady_clock::now() + kMostDying);
    continueTheProgram(program, runsIt);
    return killed;
}

MaximaSessionProcesses::Hold MaximaSessionProcesses::hold(long long keeper, long long program,
                                                          const MaximaControlGroup* group)
{
    Hold held;
    if (keeper <= 1 || program <= 1 || keeper == program)
        return held;
    const std::set<long long> runsIt = runningTheProgram(keeper, program);
    const auto dyingUntil = std::chrono::steady_clock::now() + kMostDying;
    if (group && group->freezes()) {
        if (const std::optional<bool> frozen = freezeApart(program, *group, dyingUntil)) {
            // Frozen, nothing forks: what else the group holds is killed
            // as it stands.
            endAllButTheProgram(runsIt, *group, dyingUntil);
            held.how = Hold::How::Frozen;
            held.complete = *frozen;
            const Processor used = processorApart(*group);
            held.used = used.used;
            held.grain = used.grain;
            return held;
        }
    }
    // A program that leads no group of its own is not held at all.
    if (::kill(-pid_t(program), 0) != 0)
        return held;
    // The group is stopped first, so that nothing forks between the look and
    // the stop, and looked at once the program has taken its stop, with any
    // child of its own fork born by then.
    if (!holdTheGroup(program, runsIt) || !onlyWhatRunsTheProgram(keeper, program, runsIt, group))
        endWhatIsLeft(keeper, program, runsIt, group, dyingUntil);
    held.how = Hold::How::Stopped;
    held.complete = threadsOf(program) == Threads::Stopped;
    const Processor used = processorOf(program);
    held.used = used.used;
    held.grain = used.grain;
    return held;
}

bool MaximaSessionProcesses::release(const Hold& held, long long keeper, long long program,
                                     const MaximaControlGroup* group)
{
    if (keeper <= 1 || program <= 1 || keeper == program)
        return false;
    const Processor before{held.used, held.grain};
    bool ran = false;
    if (held.how == Hold::How::Frozen && group) {
        ran = (held.complete && group->frozen() == 0) || usedMore(before, processorApart(*group));
        group->setFrozen(false);
    } else if (held.how == Hold::How::Stopped) {
        ran = (held.complete && threadsOf(program) == Threads::Running)
              || usedMore(before, processorOf(program));
        // Nothing else is left in its group: the hold ended it. A continue
        // of the process reaches all its threads.
        ::kill(pid_t(program), SIGCONT);
    }
    return ran;
}

bool MaximaSessionProcesses::stillHeld(const Hold& held, long long program, const MaximaControlGroup* group)
{
    if (held.how == Hold::How::Frozen && group)
        return group->frozen() == 1;
    return held.how == Hold::How::Stopped && program > 1 && stoppedBySignal(program);
}

void MaximaSessionProcesses::watchLongWaits(void (*watcher)(bool begins))
{
    tLongWaits = watcher;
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
MaximaSessionProcesses::Hold MaximaSessionProcesses::hold(long long, long long, const MaximaControlGroup*)
{
    return Hold();
}
bool MaximaSessionProcesses::release(const Hold&, long long, long long, const MaximaControlGroup*)
{
    return false;
}
bool MaximaSessionProcesses::stillHeld(const Hold&, long long, const MaximaControlGroup*)
{
    return false;
}
void MaximaSessionProcesses::watchLongWaits(void (*)(bool)) {}
void MaximaSessionProcesses::endGroup(long long) {}
long long MaximaSessionProcesses::groupTicks(long long)
{
    return -1;
}

#endif
