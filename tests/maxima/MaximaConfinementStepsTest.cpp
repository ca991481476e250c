// Where a step of the confinement fails, the child ends before its program
// runs and the user reads which step failed and the system's reason: each
// step is made to fail in turn, in a forked child of the confinement alone,
// and once through a whole start of Maxima and of gnuplot. The system call
// filter fails closed: a program the kernel would refuse as malformed stops
// the start before Maxima runs, and so does a kernel without filters; a
// kernel that refuses the program as the child installs it stops the child.
// The kernel's answers are stood in for by a filter the test's own child
// installs first.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaFilterBuilder.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace confinementsteps {

using Step = MaximaConfinement::Step;

// A reason no step meets by itself.
constexpr int kError = ENOSPC;

struct StepCase {
    Step step;
    const char* told;
    // Only a child with a network of its own takes these steps.
    bool needsOwnNetwork;
    // Only a child with a control group of its own takes this one.
    bool needsGroup = false;
};

const StepCase kSteps[] = {
    {Step::ControlGroup, "It could not be put in a control group of its own", false, true},
    {Step::UserNamespace, "The user namespace could not be made", true},
    {Step::Network, "Its network of its own could not be made", true},
    {Step::WorkingFolder, "Its working folder could not be bounded", true},
    {Step::Limits, "The limits on its processes, memory and files could not be set", false},
    {Step::Processes, "Its processes of their own could not be made", true},
    {Step::Capabilities, "Its capabilities could not be dropped", false},
    {Step::NoNewPrivileges, "It could not be kept from gaining privileges (no new privileges)", false},
    {Step::Filter, "The system call filter could not be installed", false},
    {Step::Landlock, "Landlock's rules could not be entered", false},
};

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(kError));
}

// Each test makes the kernel answer for itself again when it ends.
class MaximaConfinementSteps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(maximatest::requireLandlock()); }
    void TearDown() override
    {
        MaximaConfinement::setFailingStep(Step::None);
        MaximaConfinement::setFilterMaker(nullptr);
    }
};

// What gnuplot's start answers for a small plot drawn in a folder of its own.
QString drawSine()
{
    QTemporaryDir folder;
    QFile commands(folder.filePath("plot.gnuplot"));
    if (!folder.isValid() || !commands.open(QIODevice::WriteOnly))
        return QStringLiteral("(no folder for the plot)");
    commands.write("set term png size 200, 150\nplot sin(x)\n");
    commands.close();
    return MaximaGnuplot::draw(commands.fileName(), folder.filePath("plot.png"), folder.path(), 60000,
                               nullptr);
}

// The child's exit status after it tried to enter.
int enterInChild(const MaximaConfinement& confinement)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(confinement.enter() ? 0 : MaximaConfinement::kNotEnteredExit);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(MaximaConfinementSteps, EachStepThatFailsIsNamedWithTheSystemsReason)
{
    // Where the test has a hierarchy of its own, every child takes the step
    // into its group too.
    const maximatest::ControlHierarchy hierarchy;
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.told);
        if ((c.needsOwnNetwork && !maximatest::ownNetworkHere())
            || (c.needsGroup && hierarchy.folder().isEmpty()))
            continue;
        MaximaConfinement::Rules rules;
        rules.readable = MaximaConfinement::systemFolders();
        rules.ownNetwork = MaximaOwnNetwork::available();
        rules.mostProcesses = MaximaSession::kMostProcesses;
        rules.mostFileSize = MaximaSession::kMostFileSize;
        rules.controlGroup = hierarchy.folder();
        MaximaConfinement::setFailingStep(c.step, kError);
        const MaximaConfinement confinement(rules);
        ASSERT_TRUE(confinement.isActive()) << confinement.reason().toStdString();
        EXPECT_EQ(enterInChild(confinement), MaximaConfinement::kNotEnteredExit);
        EXPECT_EQ(confinement.failure().toStdString(),
                  QString("%1: %2.").arg(c.told, reason()).toStdString());
    }
    // With no step failing the child enters, and tells nothing.
    MaximaConfinement::setFailingStep(Step::None);
    MaximaConfinement::Rules rules;
    rules.readable = MaximaConfinement::systemFolders();
    const MaximaConfinement confinement(rules);
    EXPECT_EQ(enterInChild(confinement), 0);
    EXPECT_EQ(confinement.failure().toStdString(), "The step that failed did not say why.");
}

// A group that cannot be made stops the start before any child, and says
// why as the child would.
TEST_F(MaximaConfinementSteps, AGroupThatCannotBeMadeStopsTheStartAndIsNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MaximaConfinement::Rules rules;
    rules.readable = MaximaConfinement::systemFolders();
    rules.controlGroup = folder.filePath(QStringLiteral("gone"));
    const MaximaConfinement confinement(rules);
    EXPECT_TRUE(confinement.stopsStart());
    EXPECT_EQ(
        confinement.failure().toStdString(),
        QString("%1: %2.").arg(kSteps[0].told, QString::fromLocal8Bit(std::strerror(ENOENT))).toStdString());
}

MaximaConfinement::Rules plainRules()
{
    MaximaConfinement::Rules rules;
    rules.readable = MaximaConfinement::systemFolders();
    return rules;
}

std::vector<sock_filter> repeated(size_t count, sock_filter instruction)
{
    return std::vector<sock_filter>(count, instruction);
}

constexpr sock_filter kAllow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
constexpr sock_filter kLoadNumber = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));

// Programs the kernel refuses (EINVAL), and what the user reads of each.
const struct {
    const char* problem;
    MaximaConfinement::FilterMaker maker;
} kMalformed[] = {
    {"it is empty", [] { return std::vector<sock_filter>(); }},
    {"it has 4097 instructions, more than the 4096 the kernel takes", [] { return repeated(4097, kAllow); }},
    {"a jump goes past its end",
     [] {
         return std::vector<sock_filter>{kLoadNumber, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 2, 0), kAllow};
     }},
    {"a jump goes past its end",
     [] {
         return std::vector<sock_filter>{BPF_STMT(BPF_JMP | BPF_JA, 1), kAllow};
     }},
    {"it does not end in a return",
     [] {
         return std::vector<sock_filter>{kAllow, kLoadNumber};
     }},
    {"it loads from outside the call's data",
     [] {
         return std::vector<sock_filter>{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, sizeof(seccomp_data)), kAllow};
     }},
    {"it holds an instruction it is not written with",
     [] {
         return std::vector<sock_filter>{BPF_STMT(BPF_LD | BPF_W | BPF_IND, 0), kAllow};
     }},
};

TEST_F(MaximaConfinementSteps, AMalformedFilterIsNamedAndNoChildEntersWithoutIt)
{
    for (const auto& c : kMalformed) {
        SCOPED_TRACE(c.problem);
        MaximaConfinement::setFilterMaker(c.maker);
        const MaximaConfinement confinement(plainRules());
        EXPECT_EQ(enterInChild(confinement), MaximaConfinement::kNotEnteredExit);
        EXPECT_EQ(confinement.failure().toStdString(),
                  std::string("The system call filter is malformed: ") + c.problem + ".");
    }
}

// The kernel's answers to the calls that install a filter and to those that
// ask about filters, stood in for in this child alone: 0 lets the call
// through.
bool standInKernel(int installs, int asks)
{
    auto answer = [](int error) {
        return error ? SECCOMP_RET_ERRNO | std::uint32_t(error) : SECCOMP_RET_ALLOW;
    };
    MaximaFilterBuilder filter;
    const MaximaFilterBuilder::Label install = filter.newLabel();
    const MaximaFilterBuilder::Label ask = filter.newLabel();
    const MaximaFilterBuilder::Label prctlCall = filter.newLabel();
    const MaximaFilterBuilder::Label seccompCall = filter.newLabel();
    filter.load(offsetof(seccomp_data, nr));
    filter.jumpIfEqual(SYS_prctl, prctlCall);
    filter.jumpIfEqual(SYS_seccomp, seccompCall);
    filter.give(SECCOMP_RET_ALLOW);
    filter.place(prctlCall);
    filter.load(offsetof(seccomp_data, args[0]));
    filter.jumpIfEqual(PR_SET_SECCOMP, install);
    filter.jumpIfEqual(PR_GET_SECCOMP, ask);
    filter.give(SECCOMP_RET_ALLOW);
    filter.place(seccompCall);
    filter.load(offsetof(seccomp_data, args[0]));
    filter.jumpIfEqual(SECCOMP_SET_MODE_FILTER, install);
    filter.goTo(ask);
    filter.place(install);
    filter.give(answer(installs));
    filter.place(ask);
    filter.give(answer(asks));
    std::vector<sock_filter> program = filter.program();
    sock_fprog standIn{static_cast<unsigned short>(program.size()), program.data()};
    return !program.empty() && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &standIn) == 0;
}

// In a child under the stand-in: the confinement built there (or, with
// builtBefore, the one given, built by the editor), whether it entered, and
// what the user reads.
std::string underStandIn(int installs, int asks, const MaximaConfinement* builtBefore)
{
    int report[2];
    if (::pipe(report) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        auto tell = [&](const std::string& outcome) {
            const bool written =
                ::write(report[1], outcome.data(), outcome.size()) == ssize_t(outcome.size());
            ::_exit(written ? 0 : 1);
        };
        if (!standInKernel(installs, asks))
            tell("no stand-in");
        auto entered = [](const MaximaConfinement& confinement) {
            const bool in = confinement.enter();
            return std::string(in ? "entered" : "not entered") + ": " + confinement.failure().toStdString();
        };
        if (builtBefore)
            tell(entered(*builtBefore));
        // The process that builds a confinement stands for the editor: the
        // keeper that entering leaves behind ends everything below it once
        // the editor is gone, so the editor lives on until the keeper ends.
        const MaximaConfinement confinement(plainRules());
        const pid_t entering = ::fork();
        if (entering == 0)
            tell(entered(confinement));
        int status = 0;
        ::waitpid(entering, &status, 0);
        ::_exit(0);
    }
    ::close(report[1]);
    std::string outcome;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0)
        outcome.append(buffer, size_t(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return outcome;
}

// A kernel that refuses the program as the child installs it is a failure
// of the filter's step, not a kernel without filters.
TEST_F(MaximaConfinementSteps, AProgramTheKernelRefusesStopsTheChild)
{
    const MaximaConfinement confinement(plainRules());
    EXPECT_EQ(underStandIn(EINVAL, 0, &confinement),
              std::string("not entered: The system call filter could not be installed: ")
                  + std::strerror(EINVAL) + ".");
}

// A kernel without system call filters, asked in the editor, stops the start.
TEST_F(MaximaConfinementSteps, AKernelWithoutFiltersStopsTheStart)
{
    EXPECT_EQ(
        underStandIn(EINVAL, ENOSYS, nullptr),
        std::string("not entered: The system call filter could not be installed: the system offers no system "
                    "call filters (")
            + std::strerror(ENOSYS) + ").");
}

// Maxima is not started at all; gnuplot's child stops at the filter's step.
TEST_F(MaximaConfinementSteps, AMalformedFilterStopsMaximasAndGnuplotsStart)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    MaximaConfinement::setFilterMaker(kMalformed[2].maker);
    MaximaSession session;
    session.setPackageFolder(packages.path());
    EXPECT_FALSE(session.start("maxima", 120000));
    EXPECT_EQ(session.error().toStdString(),
              "Maxima could not be confined, so it was not started. The system call "
              "filter is malformed: a jump goes past its end.");
    EXPECT_EQ(session.pid(), -1) << "no Maxima was started";

    const QString drawn = drawSine();
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    EXPECT_EQ(drawn.toStdString(),
              "gnuplot could not be confined, so it was not started. The system call filter is "
              "malformed: a jump goes past its end.");
}

TEST_F(MaximaConfinementSteps, AStartThatCannotBeConfinedSaysWhichStepFailed)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    const maximatest::ControlHierarchy hierarchy;
    MaximaControlGroup::standInDelegation(hierarchy.folder());
    struct Restore {
        ~Restore() { MaximaControlGroup::restoreDelegation(); }
    } restore;
    for (const Step step : {Step::ControlGroup, Step::UserNamespace, Step::Network, Step::WorkingFolder,
                            Step::Processes, Step::Filter, Step::Landlock}) {
        const StepCase& c = kSteps[int(step) - 1];
        SCOPED_TRACE(c.told);
        if ((c.needsOwnNetwork && !maximatest::ownNetworkHere())
            || (c.needsGroup && hierarchy.folder().isEmpty()))
            continue;
        MaximaConfinement::setFailingStep(step, kError);
        MaximaSession session;
        session.setPackageFolder(packages.path());
        EXPECT_FALSE(session.start("maxima", 120000));
        EXPECT_EQ(session.error().toStdString(),
                  QString("Maxima could not be confined, so it was not started. %1: %2.")
                      .arg(c.told, reason())
                      .toStdString());
    }

    // gnuplot alike.
    MaximaConfinement::setFailingStep(Step::NoNewPrivileges, kError);
    const QString drawn = drawSine();
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    EXPECT_EQ(drawn.toStdString(), QString("gnuplot could not be confined, so it was not started. %1: %2.")
                                       .arg(kSteps[int(Step::NoNewPrivileges) - 1].told, reason())
                                       .toStdString());
}

// With a network of its own the child also has processes of its own: the
// program it goes on to run is the second process there (the first keeps
// the namespace and takes in what the program leaves behind), its /proc
// shows only them, and however it ends, its starter sees that end as the
// program's own: the code it exits with or the signal that ended it.
TEST_F(MaximaConfinementSteps, TheProgramRunsInProcessesOfItsOwnAndItsEndIsTheChildsEnd)
{
    ASSERT_TRUE(maximatest::requireOwnNetwork());
    enum class End { Exit, Signal };
    const struct {
        const char* name;
        End end;
        int value;
    } ends[] = {
        {"exits well", End::Exit, 0},
        {"exits with a code", End::Exit, 7},
        {"is terminated", End::Signal, SIGTERM},
        {"is killed", End::Signal, SIGKILL},
    };
    MaximaConfinement::Rules rules;
    rules.readable = MaximaConfinement::systemFolders();
    rules.ownNetwork = true;
    rules.mostProcesses = MaximaSession::kMostProcesses;
    const MaximaConfinement confinement(rules);
    ASSERT_TRUE(confinement.isActive()) << confinement.reason().toStdString();
    const QByteArray editor = QByteArray("/proc/") + QByteArray::number(::getpid());
    for (const auto& c : ends) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!confinement.enter())
                ::_exit(MaximaConfinement::kNotEnteredExit);
            // Whatever is amiss ends it with a code of its own.
            if (::getpid() != 2)
                ::_exit(100);
            if (::access(editor.constData(), F_OK) == 0 || ::access("/proc/1", F_OK) != 0)
                ::_exit(101);
            if (c.end == End::Signal)
                ::kill(::getpid(), c.value);
            ::_exit(c.value);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.end == End::Exit) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), c.value);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), c.value);
        }
    }
}

} // namespace confinementsteps
