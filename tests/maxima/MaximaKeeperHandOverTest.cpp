// In the machine's network the inner keeper makes the program's connection to
// the editor and hands it over only afterwards, its own until then; a keeper
// held up between the two (descheduled on a loaded machine) must not make the
// start fail. The test holds it there itself: it traces the inner keeper and
// keeps it at the system call that hands the connection over until the
// editor has taken or refused the connection (which it sees without data
// once the kernel's delay for an acknowledgement has run out), then lets it
// go. The program is a stand-in that connects only once the test has the
// keeper in hand, and then answers as Maxima does.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keeperhandover {

// The stand-in: connects to the editor's port once the file beside it named
// ".go" is there, announces itself and answers every request with 2.
const char* const kStandIn = R"(#!/usr/bin/python3
import os, socket, sys, time
port = int(sys.argv[sys.argv.index('-s') + 1])
while not os.path.exists(sys.argv[0] + '.go'):
    time.sleep(0.01)
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.connect(('127.0.0.1', port))
s.sendall(b'pid=%d\n(%%i1) ' % os.getpid())
n = 1
for line in s.makefile('rb'):
    s.sendall(b'(%%o%d) 2\n(%%i%d) ' % (n, n + 1))
    n += 1
)";

// The process whose command line names the script, below this one.
long long runningScript(const QString& script)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (entry.at(0).isDigit() && cmdline.open(QIODevice::ReadOnly)
            && cmdline.readAll().split('\0').contains(QFile::encodeName(script)))
            return entry.toLongLong();
    }
    return -1;
}

// The port a started program was told to connect to ("-s PORT").
quint16 portOf(long long pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QList<QByteArray> arguments =
        cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().split('\0') : QList<QByteArray>();
    const int at = arguments.indexOf("-s");
    return at >= 0 && at + 1 < arguments.size() ? quint16(arguments[at + 1].toUInt()) : 0;
}

// Whether the kernel's IPv4 table holds a socket in that state ("01"
// connected, "0A" listening): the one of that inode, or, for inode 0, one
// whose own end is 127.0.0.1 at that port.
bool inTable(unsigned long long inode, quint16 port, const char* state)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local =
        QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields[3] == state
            && (inode != 0 ? fields[9].toULongLong() == inode : fields[1] == local))
            return true;
    }
    return false;
}

// The inode of the socket a descriptor of a process is open on; 0 for none.
unsigned long long socketInode(long long pid, int fd)
{
    char target[128];
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd));
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    const std::string text = length > 0 ? std::string(target, size_t(length)) : std::string();
    return text.rfind("socket:[", 0) == 0 ? std::stoull(text.substr(8)) : 0;
}

// Traces the inner keeper from the thread it is made on (the tracer's) and
// holds it where it is about to hand a connection over.
class HeldKeeper {
public:
    explicit HeldKeeper(long long keeper) : keeper_(pid_t(keeper))
    {
        traced_ = ::ptrace(PTRACE_SEIZE, keeper_, nullptr, PTRACE_O_TRACESYSGOOD) == 0
                  && ::ptrace(PTRACE_INTERRUPT, keeper_, nullptr, nullptr) == 0 && waitStop() >= 0;
    }
    ~HeldKeeper()
    {
        if (traced_)
            ::ptrace(PTRACE_DETACH, keeper_, nullptr, nullptr);
    }
    bool traced() const { return traced_; }

    // Lets the keeper run from system call to system call until it enters
    // the one that hands a connection over; the descriptor it hands, or -1
    // where it ended first.
    int holdAtHandOver()
    {
        int signal = 0;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, keeper_, nullptr, signal) != 0)
                return -1;
            const int stop = waitStop();
            if (stop < 0)
                return -1;
            signal = 0;
            if (stop == (SIGTRAP | 0x80)) {
                __ptrace_syscall_info info{};
                if (::ptrace(PTRACE_GET_SYSCALL_INFO, keeper_, sizeof info, &info) > 0
                    && info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_ioctl
                    && info.entry.args[1] == SECCOMP_IOCTL_NOTIF_ADDFD) {
                    seccomp_notif_addfd added{};
                    iovec here{&added, sizeof added};
                    iovec there{reinterpret_cast<void*>(info.entry.args[2]), sizeof added};
                    return ::process_vm_readv(keeper_, &here, 1, &there, 1, 0) == ssize_t(sizeof added)
                               ? int(added.srcfd)
                               : -1;
                }
            } else if (stop != SIGTRAP && stop != 0) {
                signal = stop;
            }
        }
    }

private:
    // The signal of the next stop, 0 for a stop of the tracer's own; -1
    // where the keeper ended.
    int waitStop()
    {
        int status = 0;
        if (::waitpid(keeper_, &status, __WALL) != keeper_ || !WIFSTOPPED(status))
            return -1;
        return (status >> 16) != 0 ? 0 : WSTOPSIG(status);
    }

    pid_t keeper_;
    bool traced_ = false;
};

} // namespace keeperhandover

// The editor takes the connection while the keeper still holds it, and the
// start goes on once the keeper hands it over; with Landlock's rule on ports
// (the kernel's version, from 4 on) and without it (taken as version 3).
TEST(MaximaKeeperHandOver, AConnectionTheKeeperHoldsUntilAfterTheEditorTookItStartsTheSession)
{
    using namespace keeperhandover;
    if (MaximaConfinement::kernelAbi() == 0)
        GTEST_SKIP() << "the kernel offers no Landlock, so no keeper makes Maxima's connects";
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    const QString script = packages.filePath(QStringLiteral("stand-in"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kStandIn);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<int> versions{3};
    if (MaximaConfinement::kernelAbi() >= 4)
        versions.insert(versions.begin(), MaximaConfinement::kernelAbi());
    for (const int abi : versions) {
        SCOPED_TRACE("Landlock " + std::to_string(abi));
        QFile::remove(script + QStringLiteral(".go"));
        maximatest::KernelStandIn kernel(abi, false);
        MaximaSession session;
        session.setPackageFolder(packages.path());
        std::atomic<bool> stopTracing{false};
        std::string traced;
        std::thread tracer([&] {
            long long program = -1;
            while (program < 0 && !stopTracing) {
                program = runningScript(script);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (program < 0)
                return;
            const long long inner = MaximaProcessStat::of(program).parent;
            const quint16 port = portOf(program);
            HeldKeeper keeper(inner);
            QFile(script + QStringLiteral(".go")).open(QIODevice::WriteOnly);
            const int handed = keeper.traced() ? keeper.holdAtHandOver() : -1;
            const unsigned long long inode = handed >= 0 ? socketInode(inner, handed) : 0;
            if (inode == 0) {
                traced =
                    keeper.traced() ? "the keeper handed no connection over" : "the keeper cannot be traced";
                return;
            }
            traced = "held";
            // Held until the editor took the connection, and stopped
            // listening, or refused it; either comes once the kernel's delay
            // for the acknowledgement has run out.
            while (!stopTracing && inTable(0, port, "0A") && inTable(inode, 0, "01"))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        const bool started = session.start(script, 120000);
        stopTracing = true;
        tracer.join();
        EXPECT_EQ(traced, "held");
        ASSERT_TRUE(started) << session.error().toStdString();
        EXPECT_EQ(session.request("1+1;", 60000).text, "2") << session.error().toStdString();
        session.stop();
    }
}
