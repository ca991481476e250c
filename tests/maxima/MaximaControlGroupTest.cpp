// A start's control group of its own, against a hierarchy the test makes
// itself as root or the one the ordinary-user run hands over (the machines
// the tests run on delegate none): the group holds every process of the
// start, within the limits the kernel offers there, ends all of them however
// they fork, and goes with its object. How the editor finds a delegated
// folder is tried with a stand-in for busctl first on the search path, which
// does what the user's service manager would: it makes the scope asked for
// and moves the process named into it.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/confinement/MaximaControlGroup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace controlgrouptest {

// A process whose child moves itself into the group before it runs its
// program, as a confined start's does.
class GroupedProcess final : public QProcess {
public:
    explicit GroupedProcess(const MaximaControlGroup& group) : group_(group) {}

protected:
    void setupChildProcess() override
    {
        if (!group_.enter())
            ::_exit(121);
    }

private:
    const MaximaControlGroup& group_;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets a variable of this process's environment, or unsets it for a null
// value, until it ends.
struct Variable {
    Variable(const char* name, const QByteArray& value) : name(name), saved(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Variable()
    {
        if (saved.isNull())
            qunsetenv(name);
        else
            qputenv(name, saved);
    }
    const char* name;
    QByteArray saved;
};

// Each generation adds to the beat, forks the next and exits.
const char* const kChain = R"(import os, sys
while True:
    with open(sys.argv[1], 'a') as beat:
        beat.write('.')
    try:
        if os.fork():
            os._exit(0)
    except OSError:
        pass
)";

} // namespace controlgrouptest

using controlgrouptest::contentOf;

TEST(MaximaControlGroup, AGroupHoldsItsStartsProcessesWithinItsLimitsAndEndsThemAsItGoes)
{
    const maximatest::ControlHierarchy hierarchy;
    if (hierarchy.notForThisUser())
        GTEST_SKIP() << hierarchy.reason().toStdString();
    ASSERT_FALSE(hierarchy.folder().isEmpty()) << hierarchy.reason().toStdString();
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("/usr/bin/python3"), "python3"));
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString beat = work.filePath(QStringLiteral("beat"));
    constexpr unsigned long long kMemory = 256ULL * 1024 * 1024;
    constexpr unsigned long long kTasks = 16;
    QString folder;
    {
        MaximaControlGroup group(hierarchy.folder(), kMemory, kTasks);
        ASSERT_TRUE(group.isValid()) << std::strerror(group.error());
        folder = group.folder();
        EXPECT_TRUE(folder.startsWith(hierarchy.folder() + QLatin1Char('/'))) << folder.toStdString();
        // Each limit holds where the hierarchy hands its controller on.
        struct Limit {
            const char* controller;
            const char* file;
            bool held;
            unsigned long long value;
        };
        const Limit limits[] = {{"memory", "/memory.max", group.limitsMemory(), kMemory},
                                {"pids", "/pids.max", group.limitsTasks(), kTasks}};
        for (const Limit& limit : limits) {
            SCOPED_TRACE(limit.controller);
            EXPECT_EQ(limit.held, hierarchy.offers(limit.controller));
            if (hierarchy.offers(limit.controller))
                EXPECT_EQ(contentOf(folder + QLatin1String(limit.file)).trimmed().toStdString(),
                          std::to_string(limit.value));
        }
        // A shell, two sleeps and a fork-and-exit chain.
        controlgrouptest::GroupedProcess started(group);
        started.setProgram(QStringLiteral("/bin/sh"));
        QFile chain(work.filePath(QStringLiteral("chain.py")));
        ASSERT_TRUE(chain.open(QIODevice::WriteOnly));
        chain.write(controlgrouptest::kChain);
        chain.close();
        started.setArguments({QStringLiteral("-c"), QStringLiteral("/bin/sleep 60 & /bin/sleep 60 & "
                                                                   "/usr/bin/python3 %1 %2 & wait")
                                                        .arg(chain.fileName(), beat)});
        started.start(QIODevice::NotOpen);
        ASSERT_TRUE(started.waitForStarted(60000));
        std::vector<long long> members;
        ASSERT_TRUE(maximatest::waitFor(
            [&] { return QFileInfo(beat).size() > 0 && group.members(members) && members.size() >= 4; },
            60000))
            << members.size();
        EXPECT_NE(std::find(members.begin(), members.end(), started.processId()), members.end());
        for (long long pid : members)
            if (group.holds(pid))
                EXPECT_EQ(maximatest::ControlHierarchy::groupOf(pid).toStdString(), folder.toStdString())
                    << pid;
        if (hierarchy.offers("pids")) {
            // Past the group's count a fork is refused, and the shell that
            // asked ends; otherwise it says it started them all.
            const QString all = work.filePath(QStringLiteral("all"));
            controlgrouptest::GroupedProcess crowd(group);
            crowd.start(
                QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("for i in $(seq 1 40); do /bin/sleep 60 & done; : > %1; wait").arg(all)},
                QIODevice::NotOpen);
            ASSERT_TRUE(crowd.waitForStarted(60000));
            ASSERT_TRUE(maximatest::waitFor(
                [&] { return QFileInfo::exists(all) || crowd.state() == QProcess::NotRunning; }, 60000));
            EXPECT_FALSE(QFileInfo::exists(all)) << "forty sleeps in a group of sixteen tasks";
            EXPECT_TRUE(group.members(members) && members.size() <= kTasks) << members.size();
        }
        EXPECT_TRUE(group.end(60000));
        EXPECT_TRUE(group.members(members) && members.empty()) << members.size();
        EXPECT_TRUE(started.waitForFinished(60000));
        EXPECT_EQ(started.exitStatus(), QProcess::CrashExit);
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the group outlived its object";
    const qint64 beats = QFileInfo(beat).size();
    EXPECT_FALSE(maximatest::waitFor([&] { return QFileInfo(beat).size() != beats; }, 200))
        << "the chain runs on";
}

// The editor asks the user's service manager for a scope with itself in it
// and Delegate=yes, and once it is moved in, leaves the scope's top for a
// leaf, where its sessions' groups are made beside it. Without a session bus,
// or where the call is refused, nothing is found and the editor stays where
// it is.
TEST(MaximaControlGroupDelegation, TheServiceManagerIsAskedForAScopeHoldingTheEditorWhichTakesALeafOfIt)
{
    const maximatest::ControlHierarchy hierarchy;
    if (hierarchy.notForThisUser())
        GTEST_SKIP() << hierarchy.reason().toStdString();
    ASSERT_FALSE(hierarchy.folder().isEmpty()) << hierarchy.reason().toStdString();
    const QString home = maximatest::ControlHierarchy::groupOf();
    ASSERT_FALSE(home.isEmpty());
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString asked = bin.filePath(QStringLiteral("asked"));
    // The unit's name is the call's eighth argument and the process its
    // fourteenth.
    auto standIn = [&](const QString& outcome) {
        QFile busctl(bin.filePath(QStringLiteral("busctl")));
        EXPECT_TRUE(busctl.open(QIODevice::WriteOnly | QIODevice::Truncate));
        busctl.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(asked).toLocal8Bit()
                     + outcome.toLocal8Bit() + '\n');
        busctl.close();
        ::chmod(QFile::encodeName(busctl.fileName()).constData(), 0755);
    };
    const controlgrouptest::Variable path("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));
    const controlgrouptest::Variable bus("DBUS_SESSION_BUS_ADDRESS",
                                         "unix:path=" + QFile::encodeName(bin.path()) + "/bus");
    const QString pid = QString::number(::getpid());

    standIn(QStringLiteral("mkdir \"%1/$8\" && printf '%s' \"${14}\" > \"%1/$8/cgroup.procs\" && "
                           "echo 'o \"/org/freedesktop/systemd1/job/1\"'")
                .arg(hierarchy.folder()));
    const QString found = MaximaControlGroup::findDelegation();
    // Back where it was, whatever came of it, and the scope gone.
    struct Back {
        QString home, scope;
        ~Back()
        {
            QFile procs(home + QStringLiteral("/cgroup.procs"));
            if (procs.open(QIODevice::WriteOnly))
                procs.write(QByteArray::number(::getpid()));
            procs.close();
            if (!scope.isEmpty()) {
                ::rmdir(QFile::encodeName(scope + QStringLiteral("/editor")).constData());
                ::rmdir(QFile::encodeName(scope).constData());
            }
        }
    } back{home, found};
    const QStringList call =
        QString::fromLocal8Bit(contentOf(asked)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(call.size(), 21) << call.join(' ').toStdString();
    const QString unit = call[7];
    EXPECT_TRUE(unit.endsWith(QLatin1String(".scope"))) << unit.toStdString();
    const QStringList expected = {QStringLiteral("--user"),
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
                                  QStringLiteral("0")};
    EXPECT_EQ(call.join('|').toStdString(), expected.join('|').toStdString());
    EXPECT_EQ(found.toStdString(), (hierarchy.folder() + QLatin1Char('/') + unit).toStdString());
    EXPECT_EQ(maximatest::ControlHierarchy::groupOf().toStdString(),
              (found + QStringLiteral("/editor")).toStdString());
    EXPECT_EQ(contentOf(found + QStringLiteral("/cgroup.procs")).trimmed().toStdString(), "")
        << "the scope's top holds a process";
    {
        MaximaControlGroup session(found, 1ULL << 30, 64);
        EXPECT_TRUE(session.isValid()) << std::strerror(session.error());
        EXPECT_TRUE(session.folder().startsWith(found + QLatin1Char('/'))) << session.folder().toStdString();
    }

    // Refused, and without a session bus: nothing is found, and the editor
    // stays in its leaf.
    standIn(QStringLiteral("exit 1"));
    EXPECT_EQ(MaximaControlGroup::findDelegation().toStdString(), "");
    EXPECT_EQ(maximatest::ControlHierarchy::groupOf().toStdString(),
              (found + QStringLiteral("/editor")).toStdString());
    QFile::remove(asked);
    const controlgrouptest::Variable noBus("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    const controlgrouptest::Variable noRuntime("XDG_RUNTIME_DIR", QByteArray());
    EXPECT_EQ(MaximaControlGroup::findDelegation().toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(asked)) << "busctl was run without a session bus";
}
