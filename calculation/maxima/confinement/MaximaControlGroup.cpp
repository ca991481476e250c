// The group's files are the kernel's interface: a folder made below the
// delegated one, memory.max, memory.swap.max and pids.max where the parent
// hands those controllers on, cgroup.procs to move a process in and list the
// members, cgroup.kill to end them all at once (Linux 5.14 on; before it each
// member is killed in turn, which a member cannot outrun: one with a kill
// pending makes no child) and cgroup.events to see it empty. The group held
// apart is a folder below, with no controller of its own: what its
// processes use counts against the limits above, and its cgroup.freeze,
// cgroup.events and cpu.stat are the kernel's in every group of version 2.
// A process is moved into it by writing its number to its cgroup.procs,
// which the kernel lets the owner of both groups do.
#include "calculation/maxima/confinement/MaximaControlGroup.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Set by tests in place of what the system delegates.
std::mutex gDelegationLock;
bool gDelegationKnown = false;
QString gDelegation;
bool gStandIn = false;
QString gStandInFolder;

// How long the editor waits for the service manager's job to move it.
constexpr int kMovedMs = 5000;
// How long busctl's call may take.
constexpr int kCallMs = 10000;
// How long a group that goes waits for what it ends to be gone.
constexpr int kEndMs = 2000;

#ifdef __linux__

#ifndef SYS_pidfd_open
constexpr long SYS_pidfd_open = 434;
#endif
#ifndef SYS_pidfd_send_signal
constexpr long SYS_pidfd_send_signal = 424;
#endif

bool writeText(const QString& path, const QByteArray& text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A path as /proc/self/mountinfo writes it: space, tab, newline and the
// backslash as three octal digits.
QString unescaped(const QByteArray& field)
{
    QByteArray path;
    for (int at = 0; at < field.size(); ++at) {
        bool octal = false;
        const int code =
            field[at] == '\\' && at + 3 < field.size() ? field.mid(at + 1, 3).toInt(&octal, 8) : 0;
        if (octal) {
            path += char(code);
            at += 3;
        } else {
            path += field[at];
        }
    }
    return QFile::decodeName(path);
}

// The folder of this process's own group in the version 2 hierarchy; empty
// where none is mounted.
QString ownGroupFolder()
{
    QString group;
    for (const QByteArray& line : readText(QStringLiteral("/proc/self/cgroup")).split('\n'))
        if (line.startsWith("0::"))
            group = QFile::decodeName(line.mid(3));
    if (group.isEmpty())
        return QString();
    for (const QByteArray& line : readText(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        // Its fields, then " - ", the file system's type and the rest.
        const int dash = line.indexOf(" - ");
        const QList<QByteArray> fields = line.left(dash).split(' ');
        if (dash < 0 || !line.mid(dash + 3).startsWith("cgroup2 ") || fields.size() < 5)
            continue;
        const QString root = unescaped(fields[3]);
        const QString mount = unescaped(fields[4]);
        if (root == QLatin1String("/"))
            return group == QLatin1String("/") ? mount : mount + group;
        if (group == root || group.startsWith(root + QLatin1Char('/')))
            return mount + group.mid(root.size());
    }
    return QString();
}

#endif

} // namespace

#ifdef __linux__

MaximaControlGroup::MaximaControlGroup(const QString& delegated, unsigned long long mostMemory,
                                       unsigned long long mostTasks)
{
    if (delegated.isEmpty()) {
        error_ = ENOENT;
        return;
    }
    // A name no other start of this user's takes.
    for (int attempt = 0; folder_.isEmpty(); ++attempt) {
        const QString folder = QStringLiteral("%1/tarvolin-maxima-%2")
                                   .arg(delegated)
                                   .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        if (::mkdir(QFile::encodeName(folder).constData(), 0755) == 0)
            folder_ = folder;
        else if (errno != EEXIST || attempt >= 8) {
            error_ = errno;
            return;
        }
    }
    // The limits' files are there where the delegated folder hands the
    // controllers on. None of the memory may go to swap, so that the limit
    // bounds all the group holds.
    if (mostMemory > 0) {
        limitsMemory_ = writeText(folder_ + QStringLiteral("/memory.max"), QByteArray::number(mostMemory));
        if (limitsMemory_)
            writeText(folder_ + QStringLiteral("/memory.swap.max"), "0");
    }
    if (mostTasks > 0)
        limitsTasks_ = writeText(folder_ + QStringLiteral("/pids.max"), QByteArray::number(mostTasks));
    procs_ = ::open(QFile::encodeName(folder_ + QStringLiteral("/cgroup.procs")).constData(),
                    O_WRONLY | O_CLOEXEC);
    if (procs_ < 0) {
        error_ = errno;
        ::rmdir(QFile::encodeName(folder_).constData());
        folder_.clear();
    }
}

MaximaControlGroup::~MaximaControlGroup()
{
    if (folder_.isEmpty())
        return;
    end(kEndMs);
    if (procs_ >= 0)
        ::close(procs_);
    // A group goes only once the groups below it have.
    if (madeApart_)
        ::rmdir(QFile::encodeName(apart()).constData());
    ::rmdir(QFile::encodeName(folder_).constData());
}

QString MaximaControlGroup::apart() const
{
    return folder_ + QStringLiteral("/program");
}

bool MaximaControlGroup::enter() const noexcept
{
    if (procs_ < 0) {
        errno = error_ != 0 ? error_ : EBADF;
        return false;
    }
    // "0" names the writer.
    ssize_t written;
    do
        written = ::write(procs_, "0", 1);
    while (written < 0 && errno == EINTR);
    return written == 1;
}

namespace {

// Adds the numbers a cgroup.procs lists; false where it cannot be read.
bool listed(const QString& procs, std::vector<long long>& pids)
{
    const int fd = ::open(QFile::encodeName(procs).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray text;
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            text.append(chunk, int(got));
    ::close(fd);
    if (got < 0)
        return false;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            pids.push_back(line.toLongLong());
    return true;
}

} // namespace

bool MaximaControlGroup::members(std::vector<long long>& pids) const
{
    pids.clear();
    if (folder_.isEmpty() || !listed(folder_ + QStringLiteral("/cgroup.procs"), pids))
        return false;
    if (madeApart_)
        listed(apart() + QStringLiteral("/cgroup.procs"), pids);
    return true;
}

bool MaximaControlGroup::membersApart(std::vector<long long>& pids) const
{
    pids.clear();
    return madeApart_ && listed(apart() + QStringLiteral("/cgroup.procs"), pids);
}

bool MaximaControlGroup::freezes() const
{
    return !folder_.isEmpty() && QFileInfo::exists(folder_ + QStringLiteral("/cgroup.freeze"));
}

bool MaximaControlGroup::holdApart(long long pid) const
{
    if (folder_.isEmpty() || pid <= 1) {
        errno = ENOENT;
        return false;
    }
    std::vector<long long> in;
    if (madeApart_ && membersApart(in) && std::find(in.begin(), in.end(), pid) != in.end())
        return true;
    if (!madeApart_) {
        if (::mkdir(QFile::encodeName(apart()).constData(), 0755) != 0 && errno != EEXIST)
            return false;
        madeApart_ = true;
    }
    return writeText(apart() + QStringLiteral("/cgroup.procs"), QByteArray::number(pid));
}

bool MaximaControlGroup::setFrozen(bool frozen) const
{
    if (!madeApart_) {
        errno = ENOENT;
        return false;
    }
    return writeText(apart() + QStringLiteral("/cgroup.freeze"), frozen ? "1" : "0");
}

int MaximaControlGroup::frozen() const
{
    if (!madeApart_)
        return -1;
    const QByteArray events = readText(apart() + QStringLiteral("/cgroup.events"));
    return events.contains("frozen 1") ? 1 : events.contains("frozen 0") ? 0 : -1;
}

int MaximaControlGroup::watchFrozen() const
{
    if (!madeApart_) {
        errno = ENOENT;
        return -1;
    }
    return ::open(QFile::encodeName(apart() + QStringLiteral("/cgroup.events")).constData(),
                  O_RDONLY | O_CLOEXEC);
}

long long MaximaControlGroup::usedApart() const
{
    if (!madeApart_)
        return -1;
    for (const QByteArray& line : readText(apart() + QStringLiteral("/cpu.stat")).split('\n')) {
        if (!line.startsWith("usage_usec "))
            continue;
        bool read = false;
        const long long used = line.mid(11).trimmed().toLongLong(&read);
        return read ? used : -1;
    }
    return -1;
}

bool MaximaControlGroup::holds(long long pid) const
{
    std::vector<long long> pids;
    return members(pids) && std::find(pids.begin(), pids.end(), pid) != pids.end();
}

bool MaximaControlGroup::end(int timeoutMs)
{
    if (folder_.isEmpty())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto remainingMs = [&] {
        return int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count()));
    };
    const QByteArray events = QFile::encodeName(folder_ + QStringLiteral("/cgroup.events"));
    auto empty = [&] { return readText(QString::fromLocal8Bit(events)).contains("populated 0"); };
    if (empty())
        return true;
    const bool killedAll = writeText(folder_ + QStringLiteral("/cgroup.kill"), "1");
    const int watch = ::open(events.constData(), O_RDONLY | O_CLOEXEC);
    for (;;) {
        if (!killedAll) {
            // Each member in turn, through a pidfd, while it is still one.
            std::vector<long long> pids;
            members(pids);
            for (long long pid : pids) {
                const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
                if (holds(pid)) {
                    if (handle >= 0)
                        ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
                    else
                        ::kill(pid_t(pid), SIGKILL);
                }
                if (handle >= 0)
                    ::close(handle);
            }
        }
        if (empty())
            break;
        const int left = remainingMs();
        if (left == 0)
            break;
        // The kernel tells a change of cgroup.events as a priority event.
        pollfd changed{watch, POLLPRI, 0};
        if (watch < 0 || ::poll(&changed, 1, std::min(left, killedAll ? left : 10)) < 0)
            QThread::msleep(1);
    }
    if (watch >= 0)
        ::close(watch);
    return empty();
}

QString MaximaControlGroup::delegation()
{
    const std::lock_guard<std::mutex> lock(gDelegationLock);
    if (gStandIn)
        return gStandInFolder;
    if (!gDelegationKnown) {
        gDelegation = findDelegation();
        gDelegationKnown = true;
    }
    return gDelegation;
}

QString MaximaControlGroup::findDelegation()
{
    // Where the editor reaches no session bus there is no user's service
    // manager to ask.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (ownGroupFolder().isEmpty()
        || (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
            && (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))))
        return QString();
    const QString busctl = QStandardPaths::findExecutable(QStringLiteral("busctl"));
    if (busctl.isEmpty())
        return QString();
    const QString pid = QString::number(::getpid());
    const QString unit = QStringLiteral("tarvolin-%1-%2.scope")
                             .arg(pid)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QProcess call;
    call.setProgram(busctl);
    call.setArguments({QStringLiteral("--user"),
                       QStringLiteral("call"),
                       QStringLiteral("org.freedesktop.systemd1"),
                       QStringLiteral("/org/freedesktop/systemd1"),
                       QStringLiteral("org.freedesktop.systemd1.Manager"),
                       QStringLiteral("StartTransientUnit"),
                       QStringLiteral("ssa(sv)a(sa(sv))"),
                       unit,
                       QStringLiteral("fail"),
                       QStringLiteral("3"),
                       QStringLiteral("PIDs"),
                       QStringLiteral("au"),
                       QStringLiteral("1"),
                       pid,
                       QStringLiteral("Delegate"),
                       QStringLiteral("b"),
                       QStringLiteral("true"),
                       QStringLiteral("Description"),
                       QStringLiteral("s"),
                       QStringLiteral("Tarvolin's Maxima sessions"),
                       QStringLiteral("0")});
    call.setStandardInputFile(QProcess::nullDevice());
    call.setStandardOutputFile(QProcess::nullDevice());
    call.setStandardErrorFile(QProcess::nullDevice());
    call.start(QIODevice::NotOpen);
    if (!call.waitForFinished(kCallMs) || call.exitStatus() != QProcess::NormalExit || call.exitCode() != 0) {
        call.kill();
        call.waitForFinished(kCallMs);
        return QString();
    }
    // The call answers with the job that moves the editor; the job runs a
    // moment later.
    QString scope;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMovedMs);
         std::chrono::steady_clock::now() < deadline; QThread::msleep(10)) {
        scope = ownGroupFolder();
        if (scope.endsWith(QLatin1Char('/') + unit))
            break;
    }
    if (!scope.endsWith(QLatin1Char('/') + unit))
        return QString();
    // A group with processes of its own hands no controller on, so the
    // editor leaves the scope's top for a leaf.
    const QString leaf = scope + QStringLiteral("/editor");
    if ((::mkdir(QFile::encodeName(leaf).constData(), 0755) != 0 && errno != EEXIST)
        || !writeText(leaf + QStringLiteral("/cgroup.procs"), pid.toLatin1()))
        return QString();
    QByteArray handed;
    const QList<QByteArray> offered =
        readText(scope + QStringLiteral("/cgroup.controllers")).simplified().split(' ');
    for (const char* controller : {"memory", "pids"})
        if (offered.contains(controller))
            handed += QByteArray(handed.isEmpty() ? "+" : " +") + controller;
    if (!handed.isEmpty())
        writeText(scope + QStringLiteral("/cgroup.subtree_control"), handed);
    return scope;
}

#else

MaximaControlGroup::MaximaControlGroup(const QString&, unsigned long long, unsigned long long)
{
    error_ = ENOSYS;
}
MaximaControlGroup::~MaximaControlGroup() = default;
bool MaximaControlGroup::enter() const noexcept
{
    return false;
}
bool MaximaControlGroup::members(std::vector<long long>& pids) const
{
    pids.clear();
    return false;
}
bool MaximaControlGroup::holds(long long) const
{
    return false;
}
bool MaximaControlGroup::end(int)
{
    return true;
}
QString MaximaControlGroup::apart() const
{
    return QString();
}
bool MaximaControlGroup::freezes() const
{
    return false;
}
bool MaximaControlGroup::holdApart(long long) const
{
    return false;
}
bool MaximaControlGroup::setFrozen(bool) const
{
    return false;
}
int MaximaControlGroup::frozen() const
{
    return -1;
}
int MaximaControlGroup::watchFrozen() const
{
    return -1;
}
long long MaximaControlGroup::usedApart() const
{
    return -1;
}
bool MaximaControlGroup::membersApart(std::vector<long long>& pids) const
{
    pids.clear();
    return false;
}
QString MaximaControlGroup::delegation()
{
    return QString();
}
QString MaximaControlGroup::findDelegation()
{
    return QString();
}

#endif

void MaximaControlGroup::standInDelegation(const QString& folder)
{
    const std::lock_guard<std::mutex> lock(gDelegationLock);
    gStandIn = true;
    gStandInFolder = folder;
}

void MaximaControlGroup::restoreDelegation()
{
    const std::lock_guard<std::mutex> lock(gDelegationLock);
    gStandIn = false;
    gDelegationKnown = false;
    gDelegation.clear();
}
