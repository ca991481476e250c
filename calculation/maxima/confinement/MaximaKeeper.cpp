// The keepers' start. The editor finds and opens the keeper program and
// makes the pipe before any fork; the child's part runs between fork and
// exec in a copy of the editor, so it makes only async-signal-safe calls and
// never allocates, and forks with _Fork, which runs none of the libraries'
// fork handlers, meant for a copy that goes on running the editor's code.
#include "calculation/maxima/confinement/MaximaKeeper.h"

#include "calculation/maxima/confinement/MaximaAfterFork.h"
#include "calculation/maxima/confinement/keeper/MaximaKeeperProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#ifndef TARVOLIN_KEEPER_FOLDER
#define TARVOLIN_KEEPER_FOLDER "../libexec/tarvolin"
#endif

namespace {

namespace protocol = MaximaKeeperProtocol;

// The keeper program as found: its descriptor, and its path or the places
// looked in.
struct Program {
    int fd = -1;
    QString where;
};

#ifdef __linux__

// The editor's descriptors for the keepers lie above the fixed ones the
// keepers take, so that placing those never overwrites one of these.
constexpr int kAboveFixed = 10;

const Program& program()
{
    static const Program found = [] {
        Program opened;
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QStringList places = MaximaKeeper::places(QFileInfo(self).path());
        opened.where = places.join(QStringLiteral(", "));
        for (const QString& place : places) {
            const int fd = ::open(QFile::encodeName(place).constData(), O_RDONLY | O_CLOEXEC);
            struct stat seen {};
            if (fd >= 0 && ::fstat(fd, &seen) == 0 && S_ISREG(seen.st_mode) && (seen.st_mode & S_IXUSR)) {
                opened.fd = MaximaKeeper::aboveKeepersDescriptors(fd);
                opened.where = place;
                break;
            }
            if (fd >= 0)
                ::close(fd);
        }
        return opened;
    }();
    return found;
}

// A fork that runs no fork handlers: those of the libraries the editor
// loaded expect the copy to go on running the editor's code.
pid_t forkBare() noexcept
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return ::_Fork();
#else
    return pid_t(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
#endif
}

// The number in decimal, into text that holds at least 24 bytes.
void writeNumber(long long number, char* text) noexcept
{
    char reversed[24];
    int length = 0;
    do {
        reversed[length++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0 && length < 23);
    for (int at = 0; at < length; ++at)
        text[at] = reversed[length - 1 - at];
    text[length] = 0;
}

#else

const Program& program()
{
    static const Program none;
    return none;
}

#endif

} // namespace

bool MaximaKeeper::found()
{
    return program().fd >= 0;
}

QString MaximaKeeper::where()
{
    return program().where;
}

QStringList MaximaKeeper::places(const QString& programFolder)
{
    const QString name = QLatin1String(protocol::kName);
    return {programFolder + QLatin1Char('/') + name,
            QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(TARVOLIN_KEEPER_FOLDER)
                            + QLatin1Char('/') + name)};
}

#ifdef __linux__

int MaximaKeeper::aboveKeepersDescriptors(int fd) noexcept
{
    if (fd < 0 || fd >= kAboveFixed)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kAboveFixed);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

MaximaKeeper::MaximaKeeper() : program_(program().fd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        keeperEnd_ = MaximaKeeper::aboveKeepersDescriptors(ends[0]);
        editorEnd_ = MaximaKeeper::aboveKeepersDescriptors(ends[1]);
    }
}

MaximaKeeper::~MaximaKeeper()
{
    release();
    if (keeperEnd_ >= 0)
        ::close(keeperEnd_);
}

void MaximaKeeper::release()
{
    if (editorEnd_ >= 0)
        ::close(editorEnd_);
    editorEnd_ = -1;
}

bool MaximaKeeper::keepOuter(bool ownProcesses) const noexcept
{
    return keep(true, ownProcesses);
}

bool MaximaKeeper::keepInner(bool ownProcesses) const noexcept
{
    return keep(false, ownProcesses);
}

long MaximaKeeper::innerKeeper() const noexcept
{
    return long(::getppid());
}

bool MaximaKeeper::keep(bool outer, bool ownProcesses) const noexcept
{
    if (keeperEnd_ < 0 || editorEnd_ < 0 || program_ < 0) {
        errno = program_ < 0 ? ENOENT : EBADF;
        return false;
    }
    // The editor's handler of its children's ends (Qt's) is no business of
    // these processes.
    MaximaAfterFork::setSignalDefault(SIGCHLD);
    if (outer) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        report_[0] = MaximaKeeper::aboveKeepersDescriptors(ends[0]);
        report_[1] = MaximaKeeper::aboveKeepersDescriptors(ends[1]);
        if (report_[0] < 0 || report_[1] < 0)
            return false;
    }
    // What the processes below leave behind comes to the nearest keeper from
    // the fork on; the exec keeps it so.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    int notices[2] = {-1, -1};
    if (!outer && (connectPort_ != 0 || answersSignals_)) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, notices) != 0)
            return false;
        notices[0] = MaximaKeeper::aboveKeepersDescriptors(notices[0]);
        notices[1] = MaximaKeeper::aboveKeepersDescriptors(notices[1]);
        if (notices[0] < 0 || notices[1] < 0)
            return false;
    }
    const pid_t self = ::getpid();
    const pid_t child = forkBare();
    if (child < 0)
        return false;
    if (child == 0) {
        if (outer) {
            ::close(report_[0]);
            outer_ = ownProcesses ? 0 : long(self);
            return true;
        }
        // The program: a group of its own, which it cannot leave, and an end
        // with the inner keeper, even a keeper killed.
        ::close(report_[1]);
        if (notices[0] >= 0)
            ::close(notices[0]);
        noticeChannel_ = notices[1];
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (::getppid() != self)
            ::_exit(127); // the keeper ended before the death signal was asked for
        return true;
    }
    // Whichever of the two comes first makes the program's group.
    if (!outer)
        ::setpgid(child, child);
    char number[24];
    writeNumber(child, number);
    char port[24];
    writeNumber(outer ? 0 : connectPort_, port);
    // The keeper holds nothing but what it watches: Qt's channels and pipes
    // end with the program, whose start the editor sees when its exec closes
    // the last copy; the rest closes at the exec.
    if (::dup2(keeperEnd_, protocol::kEditorDescriptor) != protocol::kEditorDescriptor
        || ::dup2(report_[outer ? 0 : 1], protocol::kReportDescriptor) != protocol::kReportDescriptor
        || (notices[0] >= 0
            && ::dup2(notices[0], protocol::kNoticeDescriptor) != protocol::kNoticeDescriptor)) {
        const int error = errno;
        ::kill(child, SIGKILL);
        errno = error;
        return false;
    }
    for (int fd = 0; fd < 3; ++fd)
        ::close(fd);
    char* const arguments[] = {
        const_cast<char*>(protocol::kName),
        const_cast<char*>(outer ? protocol::kOuter : protocol::kInner),
        number,
        const_cast<char*>(ownProcesses ? protocol::kOwnProcesses : protocol::kSharedProcesses),
        port,
        const_cast<char*>(!outer && answersSignals_ ? protocol::kAnswersSignals : protocol::kLeavesSignals),
        nullptr};
    char* const environment[] = {nullptr};
    ::fexecve(program_, arguments, environment);
    const int error = errno;
    ::kill(child, SIGKILL);
    errno = error;
    return false;
}

bool MaximaKeeper::handNotices(int notices) const noexcept
{
    if (noticeChannel_ < 0) {
        errno = EBADF;
        return false;
    }
    char data = 0;
    iovec part{&data, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &notices, sizeof(int));
    ssize_t sent;
    do
        sent = ::sendmsg(noticeChannel_, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    const int error = errno;
    ::close(noticeChannel_);
    noticeChannel_ = -1;
    errno = error;
    return sent == 1;
}

#else

bool MaximaKeeper::handNotices(int) const noexcept
{
    errno = ENOSYS;
    return false;
}

MaximaKeeper::MaximaKeeper() = default;
MaximaKeeper::~MaximaKeeper() = default;
void MaximaKeeper::release() {}
bool MaximaKeeper::keepOuter(bool) const noexcept
{
    return true;
}
bool MaximaKeeper::keepInner(bool) const noexcept
{
    return true;
}
long MaximaKeeper::innerKeeper() const noexcept
{
    return 0;
}
int MaximaKeeper::aboveKeepersDescriptors(int fd) noexcept
{
    return fd;
}

#endif
