// The keeper between the editor and a confined program, the editor's walks of
// /proc over a session's processes, and the marks on the session folders.
// The keeper runs between fork and exec in a copy of the editor, so it makes
// only async-signal-safe calls and never allocates.
#include "calculation/maxima/MaximaLifetime.h"

#include "calculation/maxima/MaximaConfinement.h"
#include "calculation/maxima/MaximaFolderListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifdef __linux__

#ifndef SYS_pidfd_open
constexpr long SYS_pidfd_open = 434;
#endif
#ifndef SYS_pidfd_send_signal
constexpr long SYS_pidfd_send_signal = 424;
#endif

void setSignalDefault(int signal) noexcept
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
}

// Ends this process as the wait status says another ended: with the same
// code, or by the same signal, so that the editor sees the program's end.
[[noreturn]] void endAs(int status) noexcept
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The program's core, if any, is written already.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        setSignalDefault(signal);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Calls each with every number in the text, as the kernel lists children.
template <typename Each>
void eachNumber(const char* text, long length, long long& partial, bool& inNumber, Each each) noexcept
{
    for (long at = 0; at < length; ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            partial = partial * 10 + (c - '0');
            inNumber = true;
        } else if (inNumber) {
            each(partial);
            partial = 0;
            inNumber = false;
        }
    }
}

// Kills every child of the keeper (a single thread) that the kernel lists;
// the number signalled, or -1 where the list cannot be read.
int killChildrenListed() noexcept
{
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int killed = 0;
    char text[512];
    long long partial = 0;
    bool inNumber = false;
    auto kill = [&](long long pid) {
        if (pid > 1 && ::kill(pid_t(pid), SIGKILL) == 0)
            ++killed;
    };
    ssize_t got;
    while ((got = ::read(fd, text, sizeof text)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            eachNumber(text, got, partial, inNumber, kill);
    if (inNumber)
        kill(partial);
    ::close(fd);
    return killed;
}

// The same from every process's stat, for kernels that list no children.
int killChildrenSeen() noexcept
{
    const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const pid_t self = ::getpid();
    int killed = 0;
    MaximaFolderListing::forEachName(folder, [&](const char* name) {
        if (*name < '1' || *name > '9')
            return;
        char path[64] = "/proc/";
        size_t end = 6;
        for (const char* c = name; *c && end < 48; ++c)
            path[end++] = *c;
        std::memcpy(path + end, "/stat", 6);
        const int stat = ::open(path, O_RDONLY | O_CLOEXEC);
        if (stat < 0)
            return;
        char line[512];
        const ssize_t read = ::read(stat, line, sizeof line - 1);
        ::close(stat);
        if (read <= 0)
            return;
        line[read] = 0;
        // After the name in parentheses: state, then the parent.
        const char* close = nullptr;
        for (const char* c = line; *c; ++c)
            if (*c == ')')
                close = c;
        if (!close || !close[1] || !close[2] || !close[3])
            return;
        long long parent = 0;
        for (const char* c = close + 4; *c >= '0' && *c <= '9'; ++c)
            parent = parent * 10 + (*c - '0');
        long long pid = 0;
        for (const char* c = name; *c >= '0' && *c <= '9'; ++c)
            pid = pid * 10 + (*c - '0');
        if (parent == self && ::kill(pid_t(pid), SIGKILL) == 0)
            ++killed;
    });
    ::close(folder);
    return killed;
}

// Ends every process below the keeper. In processes of their own, the
// namespace ends with its first process, the keeper's one child; elsewhere
// the keeper kills its children round by round, and each one's own children
// come to the keeper as it ends.
void endAllBelow(pid_t below, bool belowEnded, bool ownProcesses) noexcept
{
    if (ownProcesses) {
        // Its /proc is now the namespace's, where the keeper is not seen.
        if (!belowEnded)
            ::kill(below, SIGKILL);
        for (;;)
            if (::waitpid(-1, nullptr, 0) < 0 && errno != EINTR)
                return;
    }
    for (;;) {
        int killed = killChildrenListed();
        if (killed < 0)
            killed = killChildrenSeen();
        const pid_t gone = ::waitpid(-1, nullptr, killed > 0 ? 0 : WNOHANG);
        if (gone < 0 && errno == ECHILD)
            return;
        if (gone == 0 && killed <= 0) {
            // A child that could not be listed or signalled: once more,
            // shortly.
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 5);
        }
    }
}

// The keeper's watch: the editor's pipe, the signals that end a process,
// and the ends of its children. Descriptors 0, 1 and 2 are the pipe, the
// report of the program's end from the namespace's first process, and the
// signals.
[[noreturn]] void watch(pid_t below, bool ownProcesses) noexcept
{
    constexpr int kEditor = 0;
    constexpr int kEnded = 1;
    constexpr int kSignals = 2;
    int status = 0;
    bool belowEnded = false;
    auto reap = [&] {
        for (;;) {
            int wait = 0;
            const pid_t gone = ::waitpid(-1, &wait, WNOHANG);
            if (gone < 0 && errno == EINTR)
                continue;
            if (gone <= 0)
                return;
            if (gone == below) {
                belowEnded = true;
                status = wait;
            }
        }
    };
    int signalled = 0;
    for (;;) {
        reap();
        if (belowEnded)
            break;
        pollfd watched[2] = {{kEditor, POLLIN, 0}, {kSignals, POLLIN, 0}};
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(kSignals, &info, sizeof info) == ssize_t(sizeof info) && info.ssi_signo != SIGCHLD)
                signalled = int(info.ssi_signo);
        }
        // The editor never writes: readable or ended, it is gone or let go.
        if (signalled || (watched[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            break;
    }
    if (belowEnded && ownProcesses) {
        // The namespace's first process wrote how the program ended.
        int programs = 0;
        ssize_t got;
        do
            got = ::read(kEnded, &programs, sizeof programs);
        while (got < 0 && errno == EINTR);
        if (got == ssize_t(sizeof programs))
            status = programs;
    }
    endAllBelow(below, belowEnded, ownProcesses);
    if (belowEnded)
        endAs(status);
    ::_exit(128 + (signalled ? signalled : SIGKILL));
}

// What /proc tells of a process, from the fields after its name.
struct ProcessStat {
    long long pid = 0;
    long long parent = 0;
    long long group = 0;
    bool zombie = false;
    long long ticks = 0;
    unsigned long long started = 0;
};

bool readStat(long long pid, ProcessStat& process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(1024);
    // After the name in parentheses: state, parent, group, ... then the
    // user and system time, the 12th and 13th, and those of the children
    // it has waited for: a compiler's time moves there when it ends. The
    // start, the 20th, tells a process from a later one of the same number.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return false;
    process.pid = pid;
    process.parent = fields[1].toLongLong();
    process.zombie = fields[0] == "Z" || fields[0] == "X";
    process.group = fields[2].toLongLong();
    process.ticks = 0;
    for (int i = 11; i < 15; ++i)
        process.ticks += fields[i].toLongLong();
    process.started = fields[19].toULongLong();
    return true;
}

// Calls each with the stat of every process /proc shows now; stops where it
// answers false.
template <typename Each>
void forEachProcess(Each each)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.at(0).isDigit())
            continue;
        ProcessStat process;
        if (readStat(entry.toLongLong(), process) && !each(process))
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
                eachNumber(text, got, partial, inNumber, add);
        if (inNumber)
            add(partial);
        ::close(fd);
    }
    ::closedir(tasks);
    return read && threads > 0;
}

// Kills the process only while it is the one seen below the session: a
// number freed since may name another process of the user's.
bool killSeen(const ProcessStat& seen, const std::set<long long>& session)
{
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(seen.pid), 0));
    ProcessStat now;
    const bool same = readStat(seen.pid, now) && now.started == seen.started && session.count(now.parent);
    bool killed = false;
    if (same)
        killed = handle >= 0 ? ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) == 0
                             : ::kill(pid_t(seen.pid), SIGKILL) == 0;
    if (handle >= 0)
        ::close(handle);
    return killed;
}

// The editor's identity: its number, its start and the system's boot.
QByteArray identity(long long pid)
{
    ProcessStat process;
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!readStat(pid, process) || !boot.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::number(pid) + ' ' + QByteArray::number(process.started) + ' '
           + boot.readAll().trimmed();
}

#endif

// The file in a session's folder that names its editor. The session's
// programs may not write there: only in the folders below.
const char* const kMark = "editor";

} // namespace

#ifdef __linux__

MaximaLifetime::MaximaLifetime()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        keeperEnd_ = ends[0];
        editorEnd_ = ends[1];
    }
}

MaximaLifetime::~MaximaLifetime()
{
    release();
    if (keeperEnd_ >= 0)
        ::close(keeperEnd_);
}

void MaximaLifetime::release()
{
    if (editorEnd_ >= 0)
        ::close(editorEnd_);
    editorEnd_ = -1;
}

bool MaximaLifetime::keep(bool ownProcesses) const noexcept
{
    if (keeperEnd_ < 0 || editorEnd_ < 0) {
        errno = EBADF;
        return false;
    }
    // The editor's handler of its children's ends (Qt's) is no business of
    // these processes.
    setSignalDefault(SIGCHLD);
    // The process below tells the keeper how the program ended; the keeper
    // holding the other end tells it that the keeper is still there.
    int ended[2];
    if (::pipe2(ended, O_CLOEXEC) != 0)
        return false;
    const pid_t below = ::fork();
    if (below < 0) {
        const int error = errno;
        ::close(ended[0]);
        ::close(ended[1]);
        errno = error;
        return false;
    }
    if (below == 0) {
        ::close(ended[0]);
        ::close(keeperEnd_);
        // The program, or the namespace's first process that ends the rest
        // as it ends, dies with the keeper, even a keeper killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        pollfd keeper{ended[1], 0, 0};
        if (::poll(&keeper, 1, 0) > 0 && (keeper.revents & POLLERR))
            ::_exit(127); // the keeper ended before the death signal was asked for
        told_ = ended[1];
        return true;
    }

    // The keeper: it adopts what the processes below leave behind, and
    // waits for the signals that would end it as events, ending all below
    // first. Every other signal does as it would to a new process: the
    // handlers are the editor's.
    for (int signal = 1; signal < NSIG; ++signal)
        setSignalDefault(signal);
    sigset_t waited;
    sigemptyset(&waited);
    for (int signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&waited, signal);
    ::sigprocmask(SIG_BLOCK, &waited, nullptr);
    const int signalEvents = ::signalfd(-1, &waited, SFD_CLOEXEC);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    // It holds nothing but what it watches: Qt's pipes end with the program,
    // whose start is seen when its exec closes the last copy. All three are
    // above 2, which the child's standard channels hold.
    if (signalEvents < 0 || ::dup2(keeperEnd_, 0) != 0 || ::dup2(ended[0], 1) != 1
        || ::dup2(signalEvents, 2) != 2) {
        ::kill(below, SIGKILL);
        ::_exit(127);
    }
    MaximaConfinement::closeDescriptors(3, false);
    watch(below, ownProcesses);
}

long long MaximaLifetime::programOf(long long keeper, bool ownProcesses)
{
    if (keeper <= 1)
        return keeper;
    // The keeper's one child is the program, or in processes of their own
    // the namespace's first process, whose one child, until the program
    // starts others, is the program.
    std::vector<std::pair<long long, long long>> parents;
    forEachProcess([&](const ProcessStat& process) {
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

int MaximaLifetime::endLeftovers(long long keeper, long long program)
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
        std::vector<ProcessStat> all;
        forEachProcess([&](const ProcessStat& process) {
            all.push_back(process);
            return true;
        });
        std::set<long long> session{keeper};
        for (bool grew = true; grew;) {
            grew = false;
            for (const ProcessStat& process : all)
                if (session.count(process.parent) && session.insert(process.pid).second)
                    grew = true;
        }
        std::set<long long> runsIt{keeper, program};
        for (long long at = program; at > 1 && at != keeper;) {
            const auto found =
                std::find_if(all.begin(), all.end(), [&](const ProcessStat& p) { return p.pid == at; });
            if (found == all.end())
                break;
            runsIt.insert(found->parent);
            at = found->parent;
        }
        int killed = 0;
        for (const ProcessStat& process : all)
            if (session.count(process.pid) && !runsIt.count(process.pid) && !process.zombie
                && killSeen(process, session))
                ++killed;
        if (killed == 0)
            return ended;
        ended += killed;
        ::usleep(2000);
    }
    return ended;
}

void MaximaLifetime::endGroup(long long leader)
{
    if (leader <= 1)
        return;
    // The group's number stays taken while one process is in it, so it is
    // ended only while /proc shows a member: a number freed with the last
    // member may since name another user's group. Each round ends what the
    // last one missed while it was being made.
    for (int round = 0; round < 20; ++round) {
        bool member = false;
        forEachProcess([&](const ProcessStat& process) {
            // A zombie is ended already; its parent takes it away.
            member = process.group == leader && !process.zombie;
            return !member;
        });
        if (!member || ::kill(-pid_t(leader), SIGKILL) != 0)
            return;
        ::usleep(10000);
    }
}

long long MaximaLifetime::groupTicks(long long leader)
{
    if (leader <= 1)
        return -1;
    long long ticks = 0;
    forEachProcess([&](const ProcessStat& process) {
        if (process.group == leader)
            ticks += process.ticks;
        return true;
    });
    return ticks;
}

bool MaximaLifetime::markFolder(const QString& folder)
{
    const QByteArray mine = identity(::getpid());
    QFile mark(folder + QLatin1Char('/') + QLatin1String(kMark));
    return !mine.isEmpty() && mark.open(QIODevice::WriteOnly | QIODevice::NewOnly)
           && mark.write(mine) == mine.size();
}

void MaximaLifetime::sweepFolders(const QString& parent, const QString& prefix)
{
    const QByteArray boot = identity(::getpid()).split(' ').value(2);
    if (boot.isEmpty())
        return;
    const QFileInfoList folders = QDir(parent).entryInfoList(
        {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() != ::getuid() || folder.isSymLink())
            continue;
        // A folder without a mark is no session's that this program can
        // judge, or one being made: it is left as it is.
        QFile mark(folder.filePath() + QLatin1Char('/') + QLatin1String(kMark));
        if (QFileInfo(mark.fileName()).isSymLink() || !mark.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> named = mark.read(256).trimmed().split(' ');
        if (named.size() != 3 || named[0].toLongLong() <= 0)
            continue;
        // Its editor runs while its number names a process of the same start
        // since the same boot.
        if (named[2] == boot && identity(named[0].toLongLong()) == named.join(' '))
            continue;
        QDir(folder.filePath()).removeRecursively();
    }
}

#else

MaximaLifetime::MaximaLifetime() = default;
MaximaLifetime::~MaximaLifetime() = default;
void MaximaLifetime::release() {}
bool MaximaLifetime::keep(bool) const noexcept
{
    return true;
}
long long MaximaLifetime::programOf(long long keeper, bool)
{
    return keeper;
}
int MaximaLifetime::endLeftovers(long long, long long)
{
    return 0;
}
void MaximaLifetime::endGroup(long long) {}
long long MaximaLifetime::groupTicks(long long)
{
    return -1;
}
bool MaximaLifetime::markFolder(const QString&)
{
    return true;
}
void MaximaLifetime::sweepFolders(const QString&, const QString&) {}

#endif
