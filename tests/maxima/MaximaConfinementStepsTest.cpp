// Where a step of the confinement fails, the child ends before its program
// runs and the user reads which step failed and the system's reason: each
// step is made to fail in turn, in a forked child of the confinement alone,
// and once through a whole start of Maxima and of gnuplot.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaConfinement.h"
#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaOwnNetwork.h"
#include "calculation/maxima/MaximaSession.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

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
};

const StepCase kSteps[] = {
    {Step::UserNamespace, "The user namespace could not be made", true},
    {Step::Network, "Its network of its own could not be made", true},
    {Step::Limits, "The limits on its processes and memory could not be set", false},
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
    void SetUp() override
    {
        if (MaximaConfinement::kernelAbi() == 0)
            GTEST_SKIP() << "the kernel offers no Landlock";
    }
    void TearDown() override { MaximaConfinement::setFailingStep(Step::None); }
};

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
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.told);
        if (c.needsOwnNetwork && !MaximaOwnNetwork::available())
            continue;
        MaximaConfinement::Rules rules;
        rules.readable = MaximaConfinement::systemFolders();
        rules.ownNetwork = MaximaOwnNetwork::available();
        rules.mostProcesses = MaximaSession::kMostProcesses;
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

TEST_F(MaximaConfinementSteps, AStartThatCannotBeConfinedSaysWhichStepFailed)
{
    if (!maximatest::haveMaxima())
        GTEST_SKIP() << "maxima is not installed";
    QTemporaryDir packages;
    ASSERT_TRUE(packages.isValid());
    for (const Step step : {Step::UserNamespace, Step::Network, Step::Processes, Step::Filter, Step::Landlock}) {
        const StepCase& c = kSteps[int(step) - 1];
        SCOPED_TRACE(c.told);
        if (c.needsOwnNetwork && !MaximaOwnNetwork::available())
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
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile commands(folder.filePath("plot.gnuplot"));
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    commands.write("set term png size 200, 150\nplot sin(x)\n");
    commands.close();
    const QString drawn =
        MaximaGnuplot::draw(commands.fileName(), folder.filePath("plot.png"), folder.path(), 60000, nullptr);
    if (drawn == QString("gnuplot, which draws Maxima's plots, was not found."))
        GTEST_SKIP() << drawn.toStdString();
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
    if (!MaximaOwnNetwork::available())
        GTEST_SKIP() << "no network of its own here: " << MaximaOwnNetwork::unavailableReason().toStdString();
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
