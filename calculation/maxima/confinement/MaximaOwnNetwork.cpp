// The namespaces' making in the child, the namespace's own /proc, and the
// listener's passage to the editor (SCM_RIGHTS over a socket pair made
// before the fork).
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#ifdef __linux__
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::atomic<MaximaOwnNetwork::Probe> gProbe{nullptr};

// The kernel's answer, found once: 0 when a namespace could be made, else
// the error that stopped it.
int gKernelError = -1;
std::once_flag gKernelTried;

#ifdef __linux__

bool writeAll(const char* path, const char* text) noexcept
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t length = std::strlen(text);
    const bool written = ::write(fd, text, length) == ssize_t(length);
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

bool sendDescriptor(int channel, int descriptor) noexcept
{
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    ssize_t sent;
    do
        sent = ::sendmsg(channel, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

void tryKernel()
{
    MaximaOwnNetwork probe(0);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(probe.enter() == MaximaOwnNetwork::Entered::Yes ? 0
                                                                : (errno > 0 && errno < 256 ? errno : EPERM));
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        gKernelError = child < 0 ? errno : EPERM;
    else
        gKernelError = WEXITSTATUS(status);
}

#else

void tryKernel()
{
    gKernelError = ENOSYS;
}

#endif

} // namespace

MaximaOwnNetwork::MaximaOwnNetwork(quint16 listenPort) : port_(listenPort)
{
#ifdef __linux__
    std::snprintf(uidMap_.data(), uidMap_.size(), "%u %u 1", unsigned(::geteuid()), unsigned(::geteuid()));
    std::snprintf(gidMap_.data(), gidMap_.size(), "%u %u 1", unsigned(::getegid()), unsigned(::getegid()));
    if (port_ != 0) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            editorEnd_ = pair[0];
            childEnd_ = pair[1];
        }
    }
#endif
}

MaximaOwnNetwork::~MaximaOwnNetwork()
{
#ifdef __linux__
    if (editorEnd_ >= 0)
        ::close(editorEnd_);
    if (childEnd_ >= 0)
        ::close(childEnd_);
#endif
}

void MaximaOwnNetwork::boundFolder(const QString& folder, quint64 bytes, quint64 entries)
{
    const QByteArray name = QFile::encodeName(folder);
    folder_.assign(name.constData(), name.constData() + name.size() + 1);
    std::snprintf(folderOptions_.data(), folderOptions_.size(), "size=%llu,nr_inodes=%llu,mode=0700",
                  (unsigned long long)bytes, (unsigned long long)entries);
}

bool MaximaOwnNetwork::available()
{
    if (const Probe probe = gProbe.load())
        return probe();
    std::call_once(gKernelTried, tryKernel);
    return gKernelError == 0;
}

QString MaximaOwnNetwork::unavailableReason()
{
    if (available())
        return QString();
    if (gProbe.load())
        return QStringLiteral("the system does not let a program have a network of its own");
    return QStringLiteral("the system does not let a program have a network of its own (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(gKernelError)));
}

void MaximaOwnNetwork::setProbe(Probe probe)
{
    gProbe = probe;
}

#ifdef __linux__

MaximaOwnNetwork::Entered MaximaOwnNetwork::enter() const noexcept
{
    if (port_ != 0 && childEnd_ < 0) {
        errno = EBADF;
        return Entered::NoNetwork;
    }
    // The process namespace takes the children made from now on; the mount
    // namespace gets them a /proc of their own (mountProcesses).
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWPID | CLONE_NEWIPC | CLONE_NEWNS) != 0)
        return Entered::NoUserNamespace;
    // Kernels before 3.19 have no setgroups file and need no refusal.
    const bool groupsRefused = writeAll("/proc/self/setgroups", "deny") || errno == ENOENT;
    if (!groupsRefused || !writeAll("/proc/self/uid_map", uidMap_.data())
        || !writeAll("/proc/self/gid_map", gidMap_.data()))
        return Entered::NoUserNamespace;
    // A new network's loopback is down.
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return Entered::NoNetwork;
    ifreq request{};
    std::memcpy(request.ifr_name, "lo", 3);
    bool up = ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    const int error = errno;
    ::close(control);
    if (!up) {
        errno = error;
        return Entered::NoNetwork;
    }
    if (port_ == 0)
        return Entered::Yes;
    // Made here, before the system call filter that refuses listening.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return Entered::NoNetwork;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listening = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                           && ::listen(listener, 8) == 0 && sendDescriptor(childEnd_, listener);
    const int listenError = errno;
    ::close(listener);
    errno = listenError;
    return listening ? Entered::Yes : Entered::NoNetwork;
}

bool MaximaOwnNetwork::mountBoundedFolder() const noexcept
{
    // Mounted in the namespace's mount namespace, which took the editor's
    // mounts as followers only: the editor never sees it, and it goes with
    // the namespace's last process, all it holds with it. The child was
    // moved into the folder by its name before (QProcess does so before it
    // hands over), and a working folder is held by what it is, not by its
    // name: it would still be the folder on the disk beneath, where every
    // relative name would write unbounded. So it moves in again, into what
    // the name now shows, before any process of the session is made.
    return folder_.empty()
           || (::mount("tmpfs", folder_.data(), "tmpfs", MS_NOSUID | MS_NODEV, folderOptions_.data()) == 0
               && ::chdir(folder_.data()) == 0);
}

void MaximaOwnNetwork::mountProcesses() const noexcept
{
    // A /proc of the namespace's: the machine's would still name every
    // process. A system whose /proc is partly hidden (a container's)
    // refuses a new one; there the machine's stays, where a process outside
    // is named but cannot be signalled (it is in no namespace of these) nor
    // read from (Landlock keeps a confined process off a less confined one).
    ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr);
}

int MaximaOwnNetwork::takeListener(int timeoutMs)
{
    if (editorEnd_ < 0)
        return -1;
    // The child has its own copy by now; with ours closed, a child that
    // ends without sending ends the wait too.
    if (childEnd_ >= 0) {
        ::close(childEnd_);
        childEnd_ = -1;
    }
    pollfd wait{editorEnd_, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&wait, 1, timeoutMs < 0 ? 0 : timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return -1;
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(editorEnd_, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    ::close(editorEnd_);
    editorEnd_ = -1;
    const cmsghdr* header = got == 1 ? CMSG_FIRSTHDR(&message) : nullptr;
    if (!header || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS
        || header->cmsg_len != CMSG_LEN(sizeof(int)))
        return -1;
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
    return descriptor;
}

#else

MaximaOwnNetwork::Entered MaximaOwnNetwork::enter() const noexcept
{
    return Entered::NoUserNamespace;
}

bool MaximaOwnNetwork::mountBoundedFolder() const noexcept
{
    return true;
}

void MaximaOwnNetwork::mountProcesses() const noexcept {}

int MaximaOwnNetwork::takeListener(int)
{
    return -1;
}

#endif
