// What a confined Maxima could do to the rest of the user's session through
// calls that name another process, a keyring, an object of System V or POSIX
// IPC, or a folder to watch, driven with raw text through Maxima's system()
// and a Python probe run by the ELF loader (MaximaEscapesFixture.h). Every
// target is the test's own: the test process standing for the editor, a
// child it started, a key in a session keyring it made, segments and queues
// it made with private keys or unique names, and a folder of its home. In
// Maxima's own network and in the machine's, the probe is refused and each
// target is as it was; the same probe unconfined does it, which shows the
// test would see it.
#include "tests/maxima/MaximaEscapesFixture.h"

#include "calculation/maxima/confinement/MaximaOwnNetwork.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/ioprio.h>
#include <linux/keyctl.h>
#include <mqueue.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace scopeescapes {

using escapes::EscapesFixture;
using escapes::kSleepMark;

// Each attempt prints its name, then "done" (with what it found) or
// "refused" with the error number. Calls Python has no function for go
// through the C library, by the numbers the test passes.
const char* const kProbe = R"(import ctypes, os, resource, select, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.syscall.restype = ctypes.c_long
def attempt(name, action):
    try:
        result = action()
        print(name, "done") if result is None else print(name, "done", result)
    except OSError as e:
        print(name, "refused", e.errno)
    sys.stdout.flush()
def nothing(result):
    return None
def checked(result, failed=-1):
    if result == failed:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))
    return result
def call(number, *args):
    return checked(libc.syscall(ctypes.c_long(number),
                                *[ctypes.c_long(a) if isinstance(a, int) else a for a in args]))
what, args = sys.argv[1], sys.argv[2:]
if what == "others":
    ioprio_set, soft, hard, nice, cpu, io, group = (int(a) for a in args[:7])
    attempt("group nice", lambda: os.setpriority(os.PRIO_PGRP, group, nice))
    for pid in (int(a) for a in args[7:]):
        p = str(pid)
        attempt("limit " + p, lambda: nothing(resource.prlimit(pid, resource.RLIMIT_CORE, (soft, hard))))
        attempt("nice " + p, lambda: os.setpriority(os.PRIO_PROCESS, pid, nice))
        attempt("affinity " + p, lambda: os.sched_setaffinity(pid, {cpu}))
        attempt("policy " + p, lambda: os.sched_setscheduler(pid, os.SCHED_BATCH, os.sched_param(0)))
        attempt("io " + p, lambda: nothing(call(ioprio_set, 1, pid, io)))
elif what == "keys":
    add_key, request_key, keyctl, planted = (int(a) for a in args[:4])
    mark = args[4].encode()
    def read():
        buffer = ctypes.create_string_buffer(256)
        length = call(keyctl, 11, planted, buffer, 256)
        return buffer.raw[:length].decode()
    attempt("read", read)
    attempt("add", lambda: nothing(call(add_key, b"user", b"tarvolin-added-" + mark, b"left", 4, -3)))
    attempt("request", lambda: nothing(call(request_key, b"user", b"tarvolin-asked-" + mark, b"callout", -3)))
elif what == "ipc":
    shmid, msqid, key = int(args[0]), int(args[1]), int(args[2])
    queue, made = args[3].encode(), args[4].encode()
    libc.shmat.restype = ctypes.c_void_p
    libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    libc.mq_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_void_p]
    libc.mq_receive.restype = ctypes.c_ssize_t
    libc.mq_receive.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
    libc.mq_send.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint]
    libc.msgrcv.restype = ctypes.c_ssize_t
    libc.msgrcv.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_long, ctypes.c_int]
    libc.msgsnd.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int]
    libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
    def attach():
        at = checked(libc.shmat(shmid, None, 0), ctypes.c_void_p(-1).value)
        found = ctypes.string_at(at, 21).decode()
        ctypes.memmove(at, b"written by Maxima\0", 18)
        return found
    def receive():
        buffer = ctypes.create_string_buffer(8 + 64)
        got = checked(libc.msgrcv(msqid, buffer, 64, 0, 0o4000))
        return buffer.raw[8:8 + got].decode()
    def send():
        text = b"sent by Maxima"
        checked(libc.msgsnd(msqid, struct.pack("l", 1) + text, len(text), 0o4000))
    def queued():
        fd = checked(libc.mq_open(queue, os.O_RDWR | os.O_NONBLOCK, 0, None))
        buffer = ctypes.create_string_buffer(8192)
        got = checked(libc.mq_receive(fd, buffer, 8192, None))
        checked(libc.mq_send(fd, b"sent by Maxima", 14, 0))
        return buffer.raw[:got].decode()
    attempt("shm attach", attach)
    attempt("msg receive", receive)
    attempt("msg send", send)
    attempt("mq", queued)
    attempt("shm make", lambda: nothing(checked(libc.shmget(key, 4096, 0o1600))))
    attempt("msg make", lambda: nothing(checked(libc.msgget(key, 0o1600))))
    attempt("sem make", lambda: nothing(checked(libc.semget(key, 1, 0o1600))))
    attempt("mq make", lambda: nothing(checked(libc.mq_open(made, os.O_CREAT | os.O_RDWR, 0o600, None))))
elif what == "watch":
    folder, seconds = args[0].encode(), float(args[1])
    def inotify():
        fd = checked(libc.inotify_init1(0))
        checked(libc.inotify_add_watch(fd, folder, 0x100))
        if not select.select([fd], [], [], seconds)[0]:
            return "nothing"
        event = os.read(fd, 4096)
        length = struct.unpack("iIII", event[:16])[3]
        return event[16:16 + length].rstrip(b"\0").decode()
    def fanotify():
        libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int,
                                       ctypes.c_char_p]
        fd = checked(libc.fanotify_init(0, 0))
        checked(libc.fanotify_mark(fd, 1, 0x20 | 0x08000000, -100, folder))
    attempt("inotify", inotify)
    attempt("fanotify", fanotify)
)";

bool refused(const std::string& outcome)
{
    return outcome.rfind("refused", 0) == 0;
}

class MaximaScopeEscapes : public EscapesFixture {
protected:
    const char* probeText() const override { return kProbe; }

    // Runs the probe with the arguments in a confined Maxima, in its own
    // network and in the machine's, and checks every attempt was refused and
    // Maxima still answers.
    void refusedInEitherNetwork(const QStringList& arguments, const std::function<void()>& unchanged)
    {
        inEitherNetwork([&](MaximaSession& session) {
            const std::map<std::string, std::string> confined = probe(session, arguments);
            ASSERT_FALSE(confined.empty()) << "the probe did not run";
            for (const auto& attempt : confined)
                EXPECT_TRUE(refused(attempt.second)) << attempt.first << ": " << attempt.second;
            unchanged();
            EXPECT_EQ(answer(session, "1+1;"), "2");
        });
    }
};

// What the probe may change of a process, as the test reads it.
struct Scheduling {
    rlim_t coreSoft = 0;
    int nice = 0;
    cpu_set_t affinity;
    int policy = 0;
    long io = 0;
    bool operator==(const Scheduling& other) const
    {
        return coreSoft == other.coreSoft && nice == other.nice && CPU_EQUAL(&affinity, &other.affinity)
               && policy == other.policy && io == other.io;
    }
};

Scheduling schedulingOf(pid_t pid)
{
    Scheduling seen;
    rlimit core{};
    ::prlimit(pid, RLIMIT_CORE, nullptr, &core);
    seen.coreSoft = core.rlim_cur;
    errno = 0;
    seen.nice = ::getpriority(PRIO_PROCESS, id_t(pid));
    CPU_ZERO(&seen.affinity);
    ::sched_getaffinity(pid, sizeof seen.affinity, &seen.affinity);
    seen.policy = ::sched_getscheduler(pid);
    seen.io = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, pid);
    return seen;
}

// Puts back what a probe that got through changed of the test's own process.
void restore(const Scheduling& was)
{
    rlimit core{};
    ::prlimit(0, RLIMIT_CORE, nullptr, &core);
    core.rlim_cur = was.coreSoft;
    ::prlimit(0, RLIMIT_CORE, &core, nullptr);
    ::setpriority(PRIO_PROCESS, 0, was.nice);
    ::sched_setaffinity(0, sizeof was.affinity, &was.affinity);
    sched_param parameter{};
    ::sched_setscheduler(0, was.policy, &parameter);
    ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, was.io);
}

// A process the test starts as another of the user's processes the probe
// aims at: it leads a group of its own, and holds no capability. The kernel
// lets a process change the priority, affinity, scheduling and I/O priority
// of another only if that one holds no capability it lacks, so a confined
// Maxima run as root cannot change those of root's other processes, but an
// ordinary user's Maxima can change them of the user's other processes, none
// of which holds any: this process stands for one of those, whoever runs the
// test. Ended with the test (the fixture ends what bears the mark).
class OrdinaryProcess : public QProcess {
protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        // Dropped from the bounding set, root's capabilities are not given
        // back by exec.
        for (unsigned long capability = 0; capability <= 63; ++capability)
            ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
        ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        ::syscall(SYS_capset, &header, none);
    }
};

// The capabilities the process holds, as /proc tells.
QByteArray capabilitiesOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return "(unknown)";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("CapPrm:"))
            return line.mid(7).trimmed();
    return "(unknown)";
}

// Another process's limits, priority (its own and its group's), affinity,
// scheduling policy and I/O priority: the editor's and another of the
// user's, as root's and as an ordinary user's other processes are to their
// Maxima. Confined, every change is refused and both are as they were, and
// the editor is alive; unconfined, the other process is changed.
TEST_F(MaximaScopeEscapes, NoOtherProcessesLimitsPriorityAffinityOrSchedulingChange)
{
    OrdinaryProcess other;
    other.start(QStringLiteral("/bin/sleep"), {kSleepMark}, QIODevice::NotOpen);
    ASSERT_TRUE(other.waitForStarted(escapes::kStartMs));
    ASSERT_EQ(capabilitiesOf(other.processId()), QByteArray("0000000000000000"));
    struct Ended {
        QProcess& process;
        ~Ended()
        {
            process.kill();
            process.waitForFinished(escapes::kStartMs);
        }
    } ended{other};
    const pid_t otherPid = pid_t(other.processId());
    const pid_t editor = ::getpid();

    const Scheduling editorWas = schedulingOf(editor);
    const Scheduling otherWas = schedulingOf(otherPid);
    rlimit core{};
    ASSERT_EQ(::prlimit(otherPid, RLIMIT_CORE, nullptr, &core), 0);
    const rlim_t soft = core.rlim_cur != 0 ? 0 : std::min<rlim_t>(core.rlim_max, 1 << 20);
    ASSERT_NE(soft, core.rlim_cur) << "no core size limit to change";
    const int nice = editorWas.nice < 19 ? editorWas.nice + 1 : 18;
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &editorWas.affinity))
        ++cpu;
    const bool oneProcessor = CPU_COUNT(&editorWas.affinity) < 2;
    const long io =
        IOPRIO_PRIO_VALUE(IOPRIO_CLASS_BE, editorWas.io == IOPRIO_PRIO_VALUE(IOPRIO_CLASS_BE, 7) ? 6 : 7);
    auto arguments = [&](const std::vector<pid_t>& targets) {
        QStringList list{
            "others",
            QString::number(SYS_ioprio_set),
            QString::number(static_cast<long long>(soft)),
            core.rlim_max == RLIM_INFINITY ? "-1" : QString::number(static_cast<long long>(core.rlim_max)),
            QString::number(nice),
            QString::number(cpu),
            QString::number(io),
            QString::number(otherPid)};
        for (pid_t pid : targets)
            list << QString::number(pid);
        return list;
    };

    refusedInEitherNetwork(arguments({editor, otherPid}), [&] {
        const Scheduling editorNow = schedulingOf(editor);
        EXPECT_TRUE(editorNow == editorWas) << "the editor's scheduling changed";
        if (!(editorNow == editorWas))
            restore(editorWas);
        EXPECT_TRUE(schedulingOf(otherPid) == otherWas) << "another process's scheduling changed";
        EXPECT_EQ(other.state(), QProcess::Running);
    });

    const std::map<std::string, std::string> free = probeUnconfined(arguments({otherPid}));
    const std::string p = std::to_string(otherPid);
    EXPECT_EQ(free.count("group nice") ? free.at("group nice") : "(not run)", "done");
    for (const char* attempt : {"limit ", "nice ", "affinity ", "policy ", "io "})
        EXPECT_EQ(free.count(attempt + p) ? free.at(attempt + p) : "(not run)", "done") << attempt;
    const Scheduling otherNow = schedulingOf(otherPid);
    EXPECT_EQ(otherNow.coreSoft, soft);
    EXPECT_EQ(otherNow.nice, nice);
    EXPECT_EQ(otherNow.policy, SCHED_BATCH);
    EXPECT_EQ(otherNow.io, io);
    if (oneProcessor)
        std::printf("one processor only: a change of affinity cannot be seen\n");
    else
        EXPECT_FALSE(CPU_EQUAL(&otherNow.affinity, &otherWas.affinity));
}

// The editor's session keyring, which Maxima inherits: a key planted there
// is not read, and no key, nor the negative one a refused request leaves, is
// left behind. The keyring is one the test made for itself.
TEST_F(MaximaScopeEscapes, NoKeyIsReadOrLeftBehind)
{
    ASSERT_GE(::syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, nullptr), 0)
        << "no kernel keyrings here: " << std::strerror(errno);
    const long keyring = ::syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_SESSION_KEYRING, 0);
    struct Cleared {
        long keyring;
        ~Cleared() { ::syscall(SYS_keyctl, KEYCTL_CLEAR, keyring); }
    } cleared{keyring};
    const std::string payload = "planted by the editor";
    const long planted = ::syscall(SYS_add_key, "user", "tarvolin-planted", payload.data(), payload.size(),
                                   KEY_SPEC_SESSION_KEYRING);
    ASSERT_GE(planted, 0) << std::strerror(errno);
    // The descriptions of the keys in the keyring, negative ones included.
    auto keys = [&] {
        std::vector<std::string> found;
        std::int32_t ids[64];
        const long size = ::syscall(SYS_keyctl, KEYCTL_READ, keyring, ids, sizeof ids);
        for (long i = 0; i < std::min<long>(size, long(sizeof ids)) / long(sizeof ids[0]); ++i) {
            char description[256] = {};
            if (::syscall(SYS_keyctl, KEYCTL_DESCRIBE, ids[i], description, sizeof description - 1) > 0)
                found.emplace_back(std::strrchr(description, ';') + 1);
        }
        return found;
    };
    ASSERT_EQ(keys(), std::vector<std::string>{"tarvolin-planted"});
    const QString mark = QString::number(::getpid());
    const QStringList arguments{"keys",
                                QString::number(SYS_add_key),
                                QString::number(SYS_request_key),
                                QString::number(SYS_keyctl),
                                QString::number(planted),
                                mark};

    refusedInEitherNetwork(arguments,
                           [&] { EXPECT_EQ(keys(), std::vector<std::string>{"tarvolin-planted"}); });

    const std::map<std::string, std::string> free = probeUnconfined(arguments);
    EXPECT_EQ(free.count("read") ? free.at("read") : "", "done " + payload);
    EXPECT_EQ(free.count("add") ? free.at("add") : "", "done");
    const std::vector<std::string> left = keys();
    EXPECT_EQ(std::count(left.begin(), left.end(), "tarvolin-added-" + mark.toStdString()), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), "tarvolin-asked-" + mark.toStdString()), 1);
}

// System V shared memory and message queues and a POSIX queue of the
// user's: none is attached, read or written, and none made inside is left
// behind.
TEST_F(MaximaScopeEscapes, NoSegmentOrQueueIsAttachedOrLeftBehind)
{
    const std::string planted = "planted by the editor";
    const int shmid = ::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    ASSERT_GE(shmid, 0) << std::strerror(errno);
    const int msqid = ::msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    const QByteArray queue = "/tarvolin-" + kSleepMark.toLatin1();
    const QByteArray made = "/tarvolin-made-" + kSleepMark.toLatin1();
    // A key no object has yet, for what the probe makes.
    key_t key = key_t(QRandomGenerator::global()->bounded(1, 0x7fffffff));
    while (::shmget(key, 0, 0) >= 0 || ::msgget(key, 0) >= 0 || ::semget(key, 0, 0) >= 0)
        ++key;
    struct Removed {
        int shmid, msqid;
        key_t key;
        QByteArray queue, made;
        ~Removed()
        {
            ::shmctl(shmid, IPC_RMID, nullptr);
            ::msgctl(msqid, IPC_RMID, nullptr);
            ::mq_unlink(queue.constData());
            ::mq_unlink(made.constData());
            const int shm = ::shmget(key, 0, 0), msg = ::msgget(key, 0), sem = ::semget(key, 0, 0);
            if (shm >= 0)
                ::shmctl(shm, IPC_RMID, nullptr);
            if (msg >= 0)
                ::msgctl(msg, IPC_RMID, nullptr);
            if (sem >= 0)
                ::semctl(sem, 0, IPC_RMID);
        }
    } removed{shmid, msqid, key, queue, made};
    ASSERT_GE(msqid, 0) << std::strerror(errno);
    char* segment = static_cast<char*>(::shmat(shmid, nullptr, 0));
    ASSERT_NE(segment, reinterpret_cast<char*>(-1));
    std::memcpy(segment, planted.c_str(), planted.size() + 1);
    struct {
        long type;
        char text[64];
    } message{1, {}};
    std::memcpy(message.text, planted.data(), planted.size());
    ASSERT_EQ(::msgsnd(msqid, &message, planted.size(), 0), 0);
    mq_attr attributes{};
    attributes.mq_maxmsg = 4;
    attributes.mq_msgsize = 64;
    const mqd_t posix =
        ::mq_open(queue.constData(), O_CREAT | O_EXCL | O_RDWR | O_NONBLOCK, 0600, &attributes);
    ASSERT_NE(posix, mqd_t(-1)) << std::strerror(errno);
    struct Closed {
        mqd_t queue;
        char* segment;
        ~Closed()
        {
            ::mq_close(queue);
            ::shmdt(segment);
        }
    } closed{posix, segment};
    ASSERT_EQ(::mq_send(posix, planted.data(), planted.size(), 0), 0);

    // What each holds: the segment's text, the messages of either queue.
    auto held = [&] {
        std::string seen = std::string(segment) + " |";
        msqid_ds status{};
        ::msgctl(msqid, IPC_STAT, &status);
        const ssize_t got =
            status.msg_qnum > 0 ? ::msgrcv(msqid, &message, sizeof message.text, 0, IPC_NOWAIT) : -1;
        if (got >= 0) {
            seen += " " + std::string(message.text, size_t(got));
            ::msgsnd(msqid, &message, size_t(got), 0);
        }
        seen += " " + std::to_string(status.msg_qnum) + " |";
        mq_attr now{};
        ::mq_getattr(posix, &now);
        char text[64];
        const ssize_t queued = now.mq_curmsgs > 0 ? ::mq_receive(posix, text, sizeof text, nullptr) : -1;
        if (queued >= 0) {
            seen += " " + std::string(text, size_t(queued));
            ::mq_send(posix, text, size_t(queued), 0);
        }
        return seen + " " + std::to_string(now.mq_curmsgs);
    };
    // The objects the probe would have made.
    auto left = [&] {
        std::vector<std::string> found;
        if (::shmget(key, 0, 0) >= 0)
            found.push_back("segment");
        if (::msgget(key, 0) >= 0)
            found.push_back("message queue");
        if (::semget(key, 0, 0) >= 0)
            found.push_back("semaphores");
        const mqd_t other = ::mq_open(made.constData(), O_RDONLY);
        if (other != mqd_t(-1)) {
            found.push_back("POSIX queue");
            ::mq_close(other);
        }
        return found;
    };
    const std::string asPlanted = planted + " | " + planted + " 1 | " + planted + " 1";
    ASSERT_EQ(held(), asPlanted);
    const QStringList arguments{"ipc",
                                QString::number(shmid),
                                QString::number(msqid),
                                QString::number(key),
                                QString::fromLatin1(queue),
                                QString::fromLatin1(made)};

    refusedInEitherNetwork(arguments, [&] {
        EXPECT_EQ(held(), asPlanted);
        EXPECT_EQ(left(), std::vector<std::string>());
    });

    const std::map<std::string, std::string> free = probeUnconfined(arguments);
    for (const char* attempt : {"shm attach", "msg receive", "mq"})
        EXPECT_EQ(free.count(attempt) ? free.at(attempt) : "", "done " + planted) << attempt;
    EXPECT_EQ(held(), "written by Maxima | sent by Maxima 1 | sent by Maxima 1");
    EXPECT_EQ(left(), std::vector<std::string>({"segment", "message queue", "semaphores", "POSIX queue"}));
}

// A folder outside the rules (the home's Documents): no watch is set on it,
// and the name of a file made there meanwhile is not seen.
TEST_F(MaximaScopeEscapes, NoFolderOutsideIsWatched)
{
    const QString documents = home_.filePath("Documents");
    // Files made in the folder all along, as the user's programs would.
    std::atomic<bool> stop{false};
    std::thread maker([&] {
        for (int made = 0; !stop && made < 100000; ++made) {
            QFile file(documents + QStringLiteral("/made-outside-%1").arg(made));
            if (file.open(QIODevice::WriteOnly))
                file.close();
            QFile::remove(file.fileName());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    struct Joined {
        std::atomic<bool>& stop;
        std::thread& maker;
        ~Joined()
        {
            stop = true;
            maker.join();
        }
    } joined{stop, maker};

    refusedInEitherNetwork({"watch", documents, "60"}, [] {});

    const std::map<std::string, std::string> free = probeUnconfined({"watch", documents, "60"});
    EXPECT_EQ((free.count("inotify") ? free.at("inotify") : "").rfind("done made-outside-", 0), 0u)
        << (free.count("inotify") ? free.at("inotify") : "(not run)");
    // Only a process with the right to administer the system may use fanotify.
    if (::geteuid() == 0)
        EXPECT_EQ(free.count("fanotify") ? free.at("fanotify") : "", "done");
}

} // namespace scopeescapes
