// The walks list /proc with Qt and read each process's stat
// (MaximaProcessStat); the lists of children the kernel keeps tell the
// common case, nothing left over, without a walk. A process is signalled
// through a pidfd where the kernel has them, so that a number freed since it
// was seen cannot reach another process.
#include "calculation/maxima/MaximaSessionProcesses.h"

#include "calculation/maxima/MaximaAfterFork.h"
#include "calculation/maxima/MaximaProcessStat.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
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

// Kills the process only while it is the one seen below the session: a
// number freed since may name another process of the user's.
bool killSeen(const Process& seen, const std::set<long long>& session)
{
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(seen.pid), 0));
    const MaximaProcessStat now = MaximaProcessStat::of(seen.pid);
    const bool same = now.complete && now.started == seen.started && session.count(now.parent);
    bool killed = false;
    if (same)
        killed = handle >= 0 ? ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) == 0
                             : ::kill(pid_t(seen.pid), SIGKILL) == 0;
    if (handle >= 0)
        ::close(handle);
    return killed;
}

} // namespace

long long MaximaSessionProcesses::programOf(long long keeper, bool ownProcesses)
{
    if (keeper <= 1)
        return keeper;
    // The keeper's one child is the program, or in processes of their own
    // the namespace's first process, whose one child, until the program
    // starts others, is the program.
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
    const long long below = childOf(keeper);
    const long long program = ownProcesses && below > 1 ? childOf(below) : below;
    return program > 1 ? program : keeper;
}

int MaximaSessionProcesses::endLeftovers(long long keeper, long long program)
{
    if (keeper <= 1 || program <= 1 || keeper == program)
        return 0;
    // Mostly there is nothing: the keeper's one child leads to the program,
    // which has none. The kernel's lists of children tell so at once.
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
    int ended = 0;
    // Each round ends what the last one missed while it was being made; what
    // an ended process leaves comes to the keeper or the namespace's first
    // process, still below the keeper.
    for (int round = 0; round < 50; ++round) {
        std::vector<Process> all;
        forEachProcess([&](const Process& process) {
            all.push_back(process);
            return true;
        });
        std::set<long long> session{keeper};
        for (bool grew = true; grew;) {
            grew = false;
            for (const Process& process : all)
                if (session.count(process.parent) && session.insert(process.pid).second)
                    grew = true;
        }
        std::set<long long> runsIt{keeper, program};
        for (long long at = program; at > 1 && at != keeper;) {
            const auto found =
                std::find_if(all.begin(), all.end(), [&](const Process& p) { return p.pid == at; });
            if (found == all.end())
                break;
            runsIt.insert(found->parent);
            at = found->parent;
        }
        int killed = 0;
        for (const Process& process : all)
            if (session.count(process.pid) && !runsIt.count(process.pid) && !process.zombie()
                && killSeen(process, session))
                ++killed;
        if (killed == 0)
            return ended;
        ended += killed;
        ::usleep(2000);
    }
    return ended;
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
            // A zombie is ended already; its parent takes it away.
            member = process.group == leader && !process.zombie();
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

long long MaximaSessionProcesses::programOf(long long keeper, bool)
{
    return keeper;
}
int MaximaSessionProcesses::endLeftovers(long long, long long)
{
    return 0;
}
void MaximaSessionProcesses::endGroup(long long) {}
long long MaximaSessionProcesses::groupTicks(long long)
{
    return -1;
}

#endif
