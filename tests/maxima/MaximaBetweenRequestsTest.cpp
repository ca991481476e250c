// Nothing of a document's code runs between two requests. Maxima text alone
// can hook Maxima's reader, which runs once the answer's prompt is out and
// the request's cleanup is over: this hook waits 0.7 s and then starts a
// busy process that writes a witness, in the session's working folder, as it
// begins. Once the engine holds Maxima (as it does whenever it has nothing
// more to ask), the hook may neither start it nor run; once the next request
// is written it may (that request's cleanup then ends it), and it is gone by
// that request's answer. Nor does a signal undo the hold: one that native
// code Maxima's Lisp loads asks a timer to send, which the filter refuses
// where Maxima has no control group of its own, nor, where it has one and
// is held frozen, one sent from outside. A Maxima that ran while it was held
// ends the session at the next request, with a message that says so. In
// Maxima's own network and in the machine's, with a control group and
// without, and the timer also where Maxima's keeper sends its signals.
#include "tests/maxima/MaximaEscapesFixture.h"
#include "tests/maxima/MaximaProcessesSeen.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "tests/support/ProcessEnds.h"
#include "tests/support/RequiredProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace betweenrequests {

using escapes::EscapesFixture;

// The hook, in Maxima's reader (dbm-read, which prints the prompt and reads
// the next line): once the Maxima variable hook_armed is true, after the
// answer of the request that set it, it prints the prompt itself and then
// does what it is given before it reads on.
std::string hook(const std::string& lisp)
{
    return ":lisp (progn (defvar *hook-read* (symbol-function 'dbm-read)) (setf (symbol-function 'dbm-read) "
           "(lambda (&rest arguments) (if (and (boundp '$hook_armed) (eq $hook_armed t)) (progn "
           "(setq $hook_armed nil) (fresh-line) (princ *mread-prompt*) (finish-output) "
           + lisp
           + " (let ((*need-prompt* nil)) (apply *hook-read* arguments))) "
             "(apply *hook-read* arguments)))))";
}

// What the hook does in most tests: waits 0.7 s, starts the busy process and
// waits until that has begun.
std::string startsBusy(const std::string& busy)
{
    return "(sleep 0.7) ($system \"" + busy + "\")";
}

// Every process of the group Maxima leads as /proc shows it now, with its
// state.
std::vector<MaximaProcessStat> groupOf(long long program)
{
    std::vector<MaximaProcessStat> members;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const long long pid = entry.toLongLong(&number);
        const MaximaProcessStat stat = number ? MaximaProcessStat::of(pid) : MaximaProcessStat();
        if (stat.complete && stat.group == program)
            members.push_back(stat);
    }
    return members;
}

// True once no process of the group can run a line of its code as /proc
// shows its states: each is stopped, or has ended.
bool noneCanRun(long long program)
{
    const std::vector<MaximaProcessStat> members = groupOf(program);
    for (const MaximaProcessStat& member : members)
        if (member.state != 'T' && member.state != 't' && !member.zombie())
            return false;
    return !members.empty();
}

// The control group the process is in, as the kernel tells it; empty
// without one of version 2.
QString controlGroupOf(long long pid)
{
    return maximatest::ControlHierarchy::groupOf(pid);
}

// True while the kernel has frozen every process of the control group
// Maxima is in: none of them runs, whatever signal comes.
bool frozen(long long program)
{
    QFile events(controlGroupOf(program) + QStringLiteral("/cgroup.events"));
    return events.open(QIODevice::ReadOnly) && events.readAll().contains("frozen 1");
}

bool writeTo(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

// Continues every process of the group Maxima leads, from outside, as a
// signal the filter does not see would.
void continueTheGroup(long long program)
{
    ::kill(-pid_t(program), SIGCONT);
}

// How the session is held: with no control group of its own (the usual case
// for an ordinary user here), or in one, where the system delegates one (a
// hierarchy of the test's, as root, or the one the ordinary user's run
// hands over).
enum class Holding { Stopped, Frozen };

const char* nameOf(Holding holding)
{
    return holding == Holding::Frozen ? "held in a control group of its own" : "held with no control group";
}

// The C source of native code Maxima's Lisp loads from an object file, whose
// init_code makes a timer that sends SIGCONT every 10 ms and writes what
// making it came to (0, or the error negated) to the report's path: the
// calls are made by hand, as GCL's loader resolves only its own symbols.
const char* const kTimerSource = R"(#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>

static long call(long number, long a, long b, long c, long d)
{
#if defined(__x86_64__)
    long result;
    register long r10 __asm__("r10") = d;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                     : "rcx", "r11", "memory");
    return result;
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = a;
    register long x1 __asm__("x1") = b;
    register long x2 __asm__("x2") = c;
    register long x3 __asm__("x3") = d;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
    return x0;
#else
#error "no system calls by hand for this architecture"
#endif
}

static void clear(void* at, unsigned long size)
{
    volatile char* bytes = (volatile char*)at;
    for (unsigned long i = 0; i < size; ++i)
        bytes[i] = 0;
}

void init_code(void)
{
    struct sigevent event;
    clear(&event, sizeof event);
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGCONT;
    int timer = -1;
    long made = call(SYS_timer_create, CLOCK_MONOTONIC, (long)&event, (long)&timer, 0);
    if (made == 0) {
        struct itimerspec every;
        clear(&every, sizeof every);
        every.it_value.tv_nsec = 10000000;
        every.it_interval.tv_nsec = 10000000;
        call(SYS_timer_settime, timer, 0, (long)&every, 0);
    }
    char text[24];
    int length = 0;
    unsigned long magnitude = made < 0 ? (unsigned long)(-made) : (unsigned long)made;
    char digits[24];
    int count = 0;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (made < 0)
        text[length++] = '-';
    while (count)
        text[length++] = digits[--count];
    long report = call(SYS_openat, AT_FDCWD, (long)REPORT, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (report >= 0) {
        call(SYS_write, report, (long)text, length, 0);
        call(SYS_close, report, 0, 0, 0);
    }
}
)";

class MaximaBetweenRequests : public EscapesFixture {
protected:
    const char* probeText() const override { return ""; }

    // Runs each with a started session in each network, held with no
    // control group and, where the system delegates one, in a group of its
    // own.
    void inEveryHolding(const std::function<void(MaximaSession&, Holding)>& each)
    {
        {
            SCOPED_TRACE(nameOf(Holding::Stopped));
            inEitherNetwork([&](MaximaSession& session) { each(session, Holding::Stopped); });
        }
        SCOPED_TRACE(nameOf(Holding::Frozen));
        const maximatest::ControlHierarchy hierarchy;
        if (hierarchy.notForThisUser()) {
            std::printf("not held in a control group: %s\n", qPrintable(hierarchy.reason()));
            return;
        }
        ASSERT_FALSE(hierarchy.folder().isEmpty()) << hierarchy.reason().toStdString();
        MaximaControlGroup::standInDelegation(hierarchy.folder());
        struct Restore {
            ~Restore() { MaximaControlGroup::restoreDelegation(); }
        } restore;
        QStringList groups;
        inEitherNetwork([&](MaximaSession& session) {
            const QString group = controlGroupOf(session.pid());
            ASSERT_TRUE(group.startsWith(hierarchy.folder() + QLatin1Char('/')))
                << "Maxima is not in a group of the hierarchy: " << group.toStdString();
            groups << group;
            each(session, Holding::Frozen);
        });
        // Each session's group, with the one held apart below it, went with
        // the session.
        for (const QString& group : groups)
            EXPECT_FALSE(QFileInfo::exists(group))
                << "left once its session stopped: " << group.toStdString();
    }

    // True once Maxima can run none of its code as the kernel holds it:
    // frozen in its control group, or, held with no group, with every
    // process of its group stopped.
    static bool held(MaximaSession& session, Holding holding)
    {
        return holding == Holding::Frozen ? frozen(session.pid()) : noneCanRun(session.pid());
    }

    // The busy process, which carries the test's mark wherever it goes, and
    // writes the witness as it begins; the hook's shell waits until it has.
    static std::string busyProcess(const QString& witness)
    {
        return "sh -c 'echo begun > " + witness.toStdString() + "; while :; do :; done' "
               + escapes::kSleepMark.toStdString() + " > /dev/null 2>&1 & while [ ! -e "
               + witness.toStdString() + " ]; do :; done";
    }

    // The processes carrying the mark that have not ended, described.
    static std::vector<std::string> markedLeft()
    {
        std::vector<std::string> left;
        for (long long pid : escapes::marked()) {
            lifetimetest::Seen seen;
            if (lifetimetest::see(pid, seen) && !testsupport::processState(pid, seen.started).ended())
                left.push_back(std::to_string(pid) + " ("
                               + testsupport::processState(pid, seen.started).text() + ")");
        }
        return left;
    }
};

TEST_F(MaximaBetweenRequests, AProcessMaximasReaderStartsAfterTheAnswerRunsOnlyOnceTheNextRequestIsWritten)
{
    inEveryHolding([&](MaximaSession& session, Holding holding) {
        // Maxima's path of the witness, and the editor's.
        const QString witness = session.folder() + QStringLiteral("/witness");
        const QString witnessHere = session.folderHere() + QStringLiteral("/witness");
        ASSERT_NE(session.request(hook(startsBusy(busyProcess(witness))), escapes::kRequestMs).kind,
                  escapes::Kind::Incomplete)
            << session.error().toStdString();
        ASSERT_EQ(answer(session, "block(hook_armed: true, 1+1);"), "2");
        // The engine has nothing more to ask.
        session.hold();
        // Either the hook gets to start the busy process, or Maxima and all
        // of its group can run no code until something lets them go; the
        // test lets nothing go.
        auto begun = [&] { return QFileInfo::exists(witnessHere) || !escapes::marked().empty(); };
        ASSERT_TRUE(maximatest::waitFor([&] { return begun() || held(session, holding); },
                                        testsupport::kEndSafetyMs, 10))
            << "Maxima neither started the busy process nor was held";
        EXPECT_FALSE(begun()) << "the busy process began between two requests";
        for (long long pid : escapes::marked()) {
            const MaximaProcessStat stat = MaximaProcessStat::of(pid);
            ADD_FAILURE() << "running between two requests: " << pid << " (" << stat.state << ", "
                          << stat.ticks << " ticks)";
        }
        // The next request lets the hook go on, and its answer comes once its
        // cleanup has ended what the hook started.
        EXPECT_EQ(answer(session, "2+2;"), "4");
        EXPECT_TRUE(QFileInfo::exists(witnessHere)) << "the hook did not run once Maxima went on";
        EXPECT_EQ(markedLeft(), std::vector<std::string>()) << "left once the next request was answered";
        EXPECT_EQ(answer(session, "3+3;"), "6");
    });
}

// Native code that Maxima's Lisp loads from an object file (GCL's loader
// takes one made with gcc -c and calls its init_code) sets a timer whose
// signal is SIGCONT, every 10 ms: none of it undoes the hold. Where Maxima
// has no group, the filter refuses the timer, and nothing else could
// continue Maxima's group; where it has one, the group is frozen, which no
// signal thaws.
TEST_F(MaximaBetweenRequests, ATimerThatSignalsAContinueFromNativeCodeDoesNotLetTheHeldMaximaRun)
{
    QString compiler;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gcc"), "gcc", &compiler));
    auto each = [&](MaximaSession& session, Holding holding) {
        const QString witness = session.folder() + QStringLiteral("/witness");
        const QString witnessHere = session.folderHere() + QStringLiteral("/witness");
        const QString report = session.folder() + QStringLiteral("/timer.report");
        const QString reportHere = session.folderHere() + QStringLiteral("/timer.report");
        ASSERT_TRUE(writeTo(session.folderHere() + QStringLiteral("/timer.c"), kTimerSource));
        QProcess gcc;
        gcc.setProcessChannelMode(QProcess::MergedChannels);
        gcc.start(compiler,
                  {QStringLiteral("-c"), QStringLiteral("-O0"), QStringLiteral("-fno-builtin"),
                   QStringLiteral("-fno-stack-protector"), QStringLiteral("-DREPORT=\"%1\"").arg(report),
                   session.folderHere() + QStringLiteral("/timer.c"), QStringLiteral("-o"),
                   session.folderHere() + QStringLiteral("/timer.o")});
        ASSERT_TRUE(gcc.waitForFinished(escapes::kRequestMs) && gcc.exitCode() == 0)
            << gcc.readAll().toStdString();
        ASSERT_NE(session
                      .request(hook("(sleep 0.7) (with-open-file (s \"" + witness.toStdString()
                                    + "\" :direction :output :if-exists :supersede) (princ 1 s))"),
                               escapes::kRequestMs)
                      .kind,
                  escapes::Kind::Incomplete)
            << session.error().toStdString();
        const MaximaReply loaded = session.request(
            ":lisp (load \"" + session.folder().toStdString() + "/timer.o\")", escapes::kRequestMs);
        ASSERT_NE(loaded.kind, escapes::Kind::Incomplete) << session.error().toStdString();
        QFile told(reportHere);
        ASSERT_TRUE(told.open(QIODevice::ReadOnly)) << "the native code did not run: " << loaded.text;
        const QByteArray made = told.readAll().trimmed();
        ASSERT_EQ(answer(session, "block(hook_armed: true, 1+1);"), "2");
        session.hold();
        // Held for good: frozen, or stopped with no timer to continue it.
        auto heldForGood = [&] {
            return held(session, holding) && (holding == Holding::Frozen || made != "0");
        };
        ASSERT_TRUE(maximatest::waitFor([&] { return QFileInfo::exists(witnessHere) || heldForGood(); },
                                        testsupport::kEndSafetyMs, 10))
            << "the hook neither ran nor was Maxima held";
        EXPECT_FALSE(QFileInfo::exists(witnessHere))
            << "the hook ran between two requests: the timer (made: " << made.toStdString()
            << ") continued it";
        if (holding == Holding::Stopped)
            EXPECT_NE(made.toStdString(), "0") << "the filter let the timer be made";
        EXPECT_EQ(answer(session, "2+2;"), "4");
        EXPECT_TRUE(QFileInfo::exists(witnessHere)) << "the hook did not run once Maxima went on";
    };
    inEveryHolding(each);
    // In the machine's network on the kernels whose Landlock keeps no
    // signals to the program's own processes, where its keeper sends them.
    for (const int abi : {5, 3}) {
        SCOPED_TRACE("in the machine's network, Landlock taken as " + std::to_string(abi));
        if (MaximaConfinement::kernelAbi() < abi)
            continue;
        maximatest::KernelStandIn system(abi, false);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        each(session, Holding::Stopped);
    }
}

// Held frozen in its control group, Maxima runs none of its code whatever
// continues its processes: a SIGCONT sent from outside to its whole group,
// as a signal the filter cannot see would be, thaws nothing, and the next
// request finds it did not run.
TEST_F(MaximaBetweenRequests, AContinueFromOutsideDoesNotThawAFrozenMaxima)
{
    inEveryHolding([&](MaximaSession& session, Holding holding) {
        if (holding != Holding::Frozen)
            return;
        const QString witness = session.folder() + QStringLiteral("/witness");
        const QString witnessHere = session.folderHere() + QStringLiteral("/witness");
        ASSERT_NE(session.request(hook(startsBusy(busyProcess(witness))), escapes::kRequestMs).kind,
                  escapes::Kind::Incomplete)
            << session.error().toStdString();
        ASSERT_EQ(answer(session, "block(hook_armed: true, 1+1);"), "2");
        session.hold();
        ASSERT_TRUE(maximatest::waitFor(
            [&] {
                return QFileInfo::exists(witnessHere) || frozen(session.pid()) || noneCanRun(session.pid());
            },
            testsupport::kEndSafetyMs, 10))
            << "the hook neither ran nor was Maxima held";
        continueTheGroup(session.pid());
        EXPECT_TRUE(frozen(session.pid())) << "a continue let the held Maxima run";
        EXPECT_FALSE(QFileInfo::exists(witnessHere)) << "the hook ran between two requests";
        EXPECT_EQ(answer(session, "2+2;"), "4");
        EXPECT_TRUE(QFileInfo::exists(witnessHere)) << "the hook did not run once Maxima went on";
        EXPECT_EQ(markedLeft(), std::vector<std::string>()) << "left once the next request was answered";
    });
}

// A Maxima that ran while it was held, let go from outside as nothing of its
// own may do (continued, or its group thawed), ends the session at the next
// request, which says so: whether it is still let go then, or was held again
// after it had used the processor.
TEST_F(MaximaBetweenRequests, AMaximaThatRanWhileHeldEndsTheSessionAtTheNextRequest)
{
    for (const bool heldAgain : {false, true}) {
        SCOPED_TRACE(heldAgain ? "held again once it had used the processor" : "left running");
        inEveryHolding([&](MaximaSession& session, Holding holding) {
            // Once continued, the hook computes without end.
            ASSERT_NE(session.request(hook("(loop)"), escapes::kRequestMs).kind, escapes::Kind::Incomplete)
                << session.error().toStdString();
            ASSERT_EQ(answer(session, "block(hook_armed: true, 1+1);"), "2");
            session.hold();
            ASSERT_TRUE(
                maximatest::waitFor([&] { return held(session, holding); }, testsupport::kEndSafetyMs, 10))
                << "Maxima was not held";
            const long long program = session.pid();
            const QString group = controlGroupOf(program);
            const long long before = MaximaProcessStat::of(program).ticks;
            if (holding == Holding::Frozen)
                ASSERT_TRUE(writeTo(group + QStringLiteral("/cgroup.freeze"), "0"));
            else
                continueTheGroup(program);
            if (heldAgain) {
                // Three clock ticks at least: far more than leaving the
                // processor takes.
                ASSERT_TRUE(
                    maximatest::waitFor([&] { return MaximaProcessStat::of(program).ticks >= before + 3; },
                                        testsupport::kEndSafetyMs, 10))
                    << "Maxima did not run once let go";
                if (holding == Holding::Frozen)
                    ASSERT_TRUE(writeTo(group + QStringLiteral("/cgroup.freeze"), "1"));
                else
                    ::kill(-pid_t(program), SIGSTOP);
                ASSERT_TRUE(maximatest::waitFor([&] { return held(session, holding); },
                                                testsupport::kEndSafetyMs, 10))
                    << "Maxima was not held again";
            }
            EXPECT_EQ(session.request("2+2;", escapes::kRequestMs).kind, escapes::Kind::Incomplete);
            EXPECT_EQ(session.error().toStdString(),
                      "Maxima ran while it was held between requests, so it was ended.");
            EXPECT_FALSE(session.isRunning());
        });
    }
}

} // namespace betweenrequests
