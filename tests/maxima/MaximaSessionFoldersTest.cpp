// What becomes of a session's folder: it goes, whatever its programs left in
// it (names that are not UTF-8, a tree deeper than PATH_MAX, links to
// folders outside, files and folders without permissions, many files), at the
// session's stop and at a later start's sweep once its editor died; and the
// sweep keeps what is not its to take: a live editor's folder, in this
// process namespace or another, a folder without a mark, another user's, and
// whatever a link swapped in for a folder points to. Every test works in a
// temporary folder of its own, which the sessions and stand-ins for the
// editor it starts take as theirs.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/ioprio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sessionfolders {

constexpr int kStartMs = 120000;
constexpr int kRequestMs = 60000;
const QString kPrefix = QLatin1String(MaximaSessionFolders::kPrefix);
// Each level adds "deep/" to the path: the bottom lies well past PATH_MAX.
constexpr int kDeepLevels = PATH_MAX / 5 + 300;
constexpr int kManyFiles = 5000;

// The bound of a wait for the sweeps and removals beside: a ceiling that
// only names the phase of a test that would hang, far above what they take
// on a busy machine at the priority the tests keep them at.
constexpr std::chrono::milliseconds kRemovalsMs{240000};

// A sweep of the temporary folder as a start makes it, waited for.
void sweep()
{
    MaximaSessionFolders::sweep(QDir::tempPath(), kPrefix);
}

// The entries the removals beside have removed while the seam counted, so
// that a wait that fails tells a slow removal from one that stopped.
std::atomic<int> gRemoved{0};

bool countRemovals(MaximaSessionFolders::Step step, const char*)
{
    if (step == MaximaSessionFolders::Step::Removed)
        ++gRemoved;
    return true;
}

// Waits until the sweeps and removals begun beside have ended; where they
// have not within the bound, says in which phase of the test.
::testing::AssertionResult besideEnded(const char* phase)
{
    if (MaximaSessionFolders::waitForSweeps(kRemovalsMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << phase << ": the sweeps and removals beside had not ended after "
           << std::chrono::duration_cast<std::chrono::seconds>(kRemovalsMs).count() << " s (" << gRemoved
           << " entries removed meanwhile)";
}

// While it lives, sweeps call the seam.
struct Seam {
    explicit Seam(MaximaSessionFolders::Seam seam) { MaximaSessionFolders::setSeam(seam); }
    ~Seam() { MaximaSessionFolders::setSeam(nullptr); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;
};

// The folder a sweep looks in and the one outside, for the seam that swaps a
// folder the sweep judged for a link to the one outside.
QString gSwapParent;
QString gSwapTarget;

bool swapForLink(MaximaSessionFolders::Step step, const char* name)
{
    if (step == MaximaSessionFolders::Step::Judged) {
        const QByteArray folder = QFile::encodeName(gSwapParent) + '/' + name;
        if (::rename(folder.constData(), (QFile::encodeName(gSwapParent) + "/moved-away").constData()) == 0)
            ::symlink(QFile::encodeName(gSwapTarget).constData(), folder.constData());
    }
    return true;
}

// How many entries a sweep removes before the seam stops it.
int gRemovalsBeforeStop = 0;

bool stopPartWay(MaximaSessionFolders::Step step, const char*)
{
    return step != MaximaSessionFolders::Step::Removed || --gRemovalsBeforeStop > 0;
}

int openFolder(int at, const char* name)
{
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The text of a session folder's mark.
QByteArray markOf(const QString& folder)
{
    QFile mark(folder + QStringLiteral("/editor"));
    return mark.open(QIODevice::ReadOnly) ? mark.readAll() : QByteArray();
}

bool makeFile(int at, const char* name, mode_t mode)
{
    const int file = ::openat(at, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file < 0)
        return false;
    const bool written = ::write(file, "x", 1) == 1;
    ::close(file);
    return written;
}

// Fills the folder with every kind of entry a session's programs can leave
// that a removal by path fails on or follows. The links point into outside.
::testing::AssertionResult fillHostile(const QString& folder, const QString& outside)
{
    const int top = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return ::testing::AssertionFailure() << "cannot open " << folder.toStdString();
    std::string failed;
    auto check = [&](bool done, const char* what) {
        if (!done && failed.empty())
            failed = std::string(what) + ": " + std::strerror(errno);
    };
    // Names that are not UTF-8, and a line break in one.
    check(::mkdirat(top, "\xff\xfe-folder", 0700) == 0, "a folder named in no encoding");
    const int odd = openFolder(top, "\xff\xfe-folder");
    check(odd >= 0 && makeFile(odd, "\xc3\x28", 0600), "a file named in no encoding in it");
    ::close(odd);
    check(makeFile(top, "lone-\x80.txt", 0600), "a file named in no encoding");
    check(makeFile(top, "line\nbreak", 0600), "a file with a line break in its name");
    // A tree deeper than PATH_MAX, made level by level relative to the last.
    int level = openFolder(top, ".");
    for (int i = 0; i < kDeepLevels && level >= 0; ++i) {
        check(::mkdirat(level, "deep", 0700) == 0, "a level of the deep tree");
        const int next = openFolder(level, "deep");
        ::close(level);
        level = next;
    }
    check(level >= 0 && makeFile(level, "bottom", 0600), "the deep tree's bottom");
    ::close(level);
    // Links to a folder and a file outside, at the top and inside a folder.
    const QByteArray target = QFile::encodeName(outside);
    check(::symlinkat(target.constData(), top, "outside-folder") == 0, "a link to a folder outside");
    check(::symlinkat((target + "/precious.txt").constData(), top, "outside-file") == 0,
          "a link to a file outside");
    check(::mkdirat(top, "links", 0700) == 0, "a folder of links");
    const int links = openFolder(top, "links");
    check(links >= 0 && ::symlinkat(target.constData(), links, "outside") == 0, "a link inside a folder");
    ::close(links);
    // Many files in one folder.
    check(::mkdirat(top, "many", 0700) == 0, "a folder of many files");
    const int many = openFolder(top, "many");
    for (int i = 0; i < kManyFiles && many >= 0; ++i)
        check(makeFile(many, std::to_string(i).c_str(), 0600), "one of many files");
    ::close(many);
    // Files without write permission; folders without some or any
    // permission, one inside another: a session's programs make them so by
    // the mode they make them with.
    check(makeFile(top, "unwritable", 0), "a file without permissions");
    check(makeFile(top, "read-only", 0400), "a read-only file");
    const struct {
        const char* name;
        mode_t mode;
    } closed[] = {
        {"no-permission", 0}, {"read-only-folder", 0500}, {"no-listing", 0300}, {"no-search", 0600}};
    for (const auto& c : closed) {
        check(::mkdirat(top, c.name, 0700) == 0, c.name);
        const int inside = openFolder(top, c.name);
        check(inside >= 0 && makeFile(inside, "inside", 0600) && ::mkdirat(inside, "below", 0700) == 0,
              c.name);
        const int below = openFolder(inside, "below");
        check(below >= 0 && makeFile(below, "inside", 0) && ::fchmod(below, 0) == 0, c.name);
        ::close(below);
        check(::fchmod(inside, c.mode) == 0, c.name);
        ::close(inside);
    }
    ::close(top);
    if (!failed.empty())
        return ::testing::AssertionFailure() << "could not make " << failed;
    return ::testing::AssertionSuccess();
}

// The entries of a folder, by name, in one line.
std::string entriesOf(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
}

// Removes what the test made, whatever is left of it: the removal under test
// may have failed.
void scrub(const QString& folder)
{
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
        return;
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), folder});
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), folder});
}

class MaximaFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary_.isValid() && outside_.isValid() && packages_.isValid());
        saved_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
        // What a removal leaves is seen however busy the machine: at the
        // lowest priority, beside work at an ordinary one, it would wait
        // until the processors are free. That it yields is a test of its own.
        MaximaSessionFolders::setYielding(false);
        sessionfolders::gRemoved = 0;
        // What the links point to, which no removal may reach.
        ASSERT_TRUE(QDir(outside_.path()).mkpath(QStringLiteral("folder")));
        for (const QString& name : kPrecious) {
            QFile file(outside_.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
    }

    void TearDown() override
    {
        // The stops' removals beside, which work in the test's folder.
        EXPECT_TRUE(sessionfolders::besideEnded("the test's end"));
        MaximaSessionFolders::setYielding(true);
        for (auto& standIn : standIns_) {
            standIn->kill();
            standIn->waitForFinished(kStartMs);
        }
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
        scrub(temporary_.path());
    }

    // What is left of the files outside that the links point to.
    QStringList preciousLeft() const
    {
        QStringList left;
        for (const QString& name : kPrecious) {
            QFile file(outside_.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.readAll() == "precious")
                left << name;
        }
        return left;
    }

    // Starts the stand-in for the editor with those arguments, through the
    // program given (the stand-in itself where none), and waits until it
    // tells its folder; its session's folder, or empty.
    QString standIn(const QStringList& arguments, const QString& through = QString(),
                    const QStringList& throughArguments = QStringList())
    {
        const QString program = tarvolinBuildPath(QStringLiteral("maxima_editor_stand_in"));
        EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        standIns_.push_back(std::make_unique<QProcess>());
        QProcess& process = *standIns_.back();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (through.isEmpty()) {
            process.setProgram(program);
            process.setArguments(arguments);
        } else {
            process.setProgram(through);
            process.setArguments(throughArguments + QStringList{program} + arguments);
        }
        process.start(QIODevice::ReadOnly);
        if (!process.waitForStarted(kStartMs))
            return QString();
        QString folder;
        const bool told = maximatest::waitFor(
            [&] {
                while (process.canReadLine()) {
                    const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
                    if (line.startsWith(QLatin1String("folder ")))
                        folder = line.mid(7);
                    if (line.startsWith(QLatin1String("failed")))
                        ADD_FAILURE() << line.toStdString();
                }
                return !folder.isEmpty() || process.state() == QProcess::NotRunning;
            },
            kStartMs);
        EXPECT_TRUE(told) << "the stand-in did not tell its folder";
        return folder;
    }

    // Ends the last stand-in started as a kill ends an editor.
    void killLastStandIn()
    {
        ASSERT_FALSE(standIns_.empty());
        standIns_.back()->kill();
        EXPECT_TRUE(standIns_.back()->waitForFinished(kStartMs));
    }

    const QStringList kPrecious{QStringLiteral("precious.txt"), QStringLiteral("folder/precious.txt")};
    QTemporaryDir temporary_;
    QTemporaryDir outside_;
    QTemporaryDir packages_;
    QByteArray saved_;
    std::vector<std::unique_ptr<QProcess>> standIns_;
};

} // namespace sessionfolders

using sessionfolders::MaximaFolders;

TEST_F(MaximaFolders, ASessionsFolderGoesWhateverItHoldsAtItsStop)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    MaximaSession session;
    session.setPackageFolder(packages_.path());
    ASSERT_TRUE(session.start(QStringLiteral("maxima"), sessionfolders::kStartMs))
        << session.error().toStdString();
    const QString folder = QFileInfo(session.folder()).path();
    ASSERT_TRUE(sessionfolders::fillHostile(session.folder(), outside_.path()));
    const sessionfolders::Seam counting(&sessionfolders::countRemovals);
    session.stop();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "left: " << sessionfolders::entriesOf(folder);
    ASSERT_TRUE(sessionfolders::besideEnded("the stopped session's folder's removal"));
    EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()), "");
    EXPECT_EQ(preciousLeft().join(' ').toStdString(), kPrecious.join(' ').toStdString());
}

TEST_F(MaximaFolders, ADeadEditorsFolderGoesWhateverItHoldsAtTheNextStart)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    const QString network = MaximaOwnNetwork::available() ? QStringLiteral("own") : QStringLiteral("shared");
    const QString work =
        standIn({network, QStringLiteral("waiting"), packages_.path(), QStringLiteral("none")});
    ASSERT_FALSE(work.isEmpty());
    const QString dead = QFileInfo(work).path();
    ASSERT_TRUE(sessionfolders::fillHostile(work, outside_.path()));
    killLastStandIn();
    ASSERT_TRUE(QFileInfo::exists(dead));

    const sessionfolders::Seam counting(&sessionfolders::countRemovals);
    MaximaSession next;
    next.setPackageFolder(packages_.path());
    ASSERT_TRUE(next.start(QStringLiteral("maxima"), sessionfolders::kStartMs)) << next.error().toStdString();
    ASSERT_TRUE(sessionfolders::besideEnded("the next start's sweep"));
    EXPECT_FALSE(QFileInfo::exists(dead)) << "left: " << sessionfolders::entriesOf(dead);
    EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()),
              QFileInfo(next.folder()).dir().dirName().toStdString());
    EXPECT_EQ(preciousLeft().join(' ').toStdString(), kPrecious.join(' ').toStdString());
    next.stop();
    ASSERT_TRUE(sessionfolders::besideEnded("the next session's stop"));
    EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()), "");
}

TEST_F(MaximaFolders, TheSweepTakesTheFoldersOfDeadEditorsOnlyWhateverTheirProcessNamespace)
{
    const QString self = QString::number(::getpid());
    QFile ownStat(QStringLiteral("/proc/self/stat"));
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    ASSERT_TRUE(ownStat.open(QIODevice::ReadOnly) && boot.open(QIODevice::ReadOnly));
    const QByteArray stat = ownStat.readAll();
    const QByteArray started = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
    const QByteArray bootId = boot.readAll().trimmed();
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
    const QByteArray noProcess = QByteArray::number(pidMax.readAll().trimmed().toLongLong() + 1);

    struct Row {
        const char* name;
        bool kept;
        QString work;
    };
    std::vector<Row> rows;
    rows.push_back({"a live editor's", true, standIn({QStringLiteral("holding")})});
    // Its own /proc, where its number names another process than here.
    const bool namespaces =
        MaximaOwnNetwork::available() && !QStandardPaths::findExecutable("unshare").isEmpty();
    if (namespaces)
        rows.push_back(
            {"a live editor's in another process namespace", true,
             standIn({QStringLiteral("holding")}, QStringLiteral("unshare"),
                     {"--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "--kill-child"})});
    else
        std::printf("no process namespace can be made here: a live editor in another one is not tried\n");
    rows.push_back({"a dead editor's", false, standIn({QStringLiteral("holding")})});
    killLastStandIn();
    // Marks of the older kind: a process number, its start and the boot,
    // and no lock held.
    auto marked = [&](const char* name, const QByteArray& mark) {
        const QString folder = temporary_.filePath(sessionfolders::kPrefix + QLatin1String(name));
        QDir().mkpath(folder + QStringLiteral("/work"));
        QFile file(folder + QStringLiteral("/editor"));
        if (!mark.isNull() && file.open(QIODevice::WriteOnly))
            file.write(mark);
        return folder + QStringLiteral("/work");
    };
    rows.push_back({"one without a mark", true, marked("unmarked", QByteArray())});
    rows.push_back({"an older editor's that runs", true,
                    marked("older-live", self.toLatin1() + ' ' + started + ' ' + bootId)});
    rows.push_back(
        {"an older editor's that is gone", false, marked("older-gone", noProcess + " 1 " + bootId)});
    for (const Row& row : rows) {
        ASSERT_FALSE(row.work.isEmpty()) << row.name;
        QFile inside(row.work + QStringLiteral("/inside.txt"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly)) << row.name;
    }

    sessionfolders::sweep();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.kept)
            EXPECT_TRUE(QFileInfo::exists(row.work + QStringLiteral("/inside.txt")))
                << "the folder holds: " << sessionfolders::entriesOf(QFileInfo(row.work).path());
        else
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(row.work).path()));
    }
}

TEST_F(MaximaFolders, TheSweepKeepsAnotherUsersFolder)
{
    // A dead editor's folder of this user's, which the sweep takes: the other
    // user's is marked as it is.
    const QString dead = QFileInfo(standIn({QStringLiteral("holding")})).path();
    killLastStandIn();
    const QByteArray mark = sessionfolders::markOf(dead);
    ASSERT_FALSE(mark.isEmpty());
    QString others;
    if (::getuid() == 0) {
        // As root: a folder of another user's among this user's.
        others = temporary_.filePath(sessionfolders::kPrefix + QStringLiteral("another-user"));
        ASSERT_TRUE(QDir().mkpath(others));
    } else {
        // As an ordinary user: one of root's, open to all for writing, which
        // the test's run as root made for it.
        others = qEnvironmentVariable("TARVOLIN_TEST_ROOTS_FOLDER");
        if (others.isEmpty())
            GTEST_SKIP() << "run as an ordinary user with no folder of root's made for the test "
                            "(tests/scripts/escapes_ordinary_user.sh makes one)";
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(others).constData(), &status), 0);
        ASSERT_EQ(status.st_uid, 0u) << "not root's: " << others.toStdString();
    }
    QFile othersMark(others + QStringLiteral("/editor"));
    QFile inside(others + QStringLiteral("/inside.txt"));
    ASSERT_TRUE(othersMark.open(QIODevice::WriteOnly) && inside.open(QIODevice::WriteOnly));
    othersMark.write(mark);
    othersMark.close();
    inside.close();
    if (::getuid() == 0) {
        for (const QString& path : {others, othersMark.fileName(), inside.fileName()})
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0) << path.toStdString();
    }

    MaximaSessionFolders::sweep(QFileInfo(others).path(), QFileInfo(others).fileName());
    sessionfolders::sweep();
    EXPECT_TRUE(QFileInfo::exists(inside.fileName()));
    EXPECT_EQ(sessionfolders::markOf(others), mark);
    EXPECT_FALSE(QFileInfo::exists(dead)) << "the sweep took nothing";
    if (::getuid() != 0) {
        othersMark.remove();
        inside.remove();
    }
}

TEST_F(MaximaFolders, AFolderSwappedForALinkOnceJudgedLeavesWhatTheLinkNamesAlone)
{
    const QString work = standIn({QStringLiteral("holding")});
    ASSERT_FALSE(work.isEmpty());
    const QString dead = QFileInfo(work).path();
    killLastStandIn();
    sessionfolders::gSwapParent = temporary_.path();
    sessionfolders::gSwapTarget = outside_.path();
    {
        const sessionfolders::Seam swap(&sessionfolders::swapForLink);
        sessionfolders::sweep();
    }
    EXPECT_TRUE(QFileInfo(dead).isSymLink()) << "the folder was not swapped";
    EXPECT_EQ(preciousLeft().join(' ').toStdString(), kPrecious.join(' ').toStdString());
}

TEST_F(MaximaFolders, ASweepStoppedPartWayLeavesTheMarkAndTheNextTakesTheRest)
{
    const QString work = standIn({QStringLiteral("holding")});
    ASSERT_FALSE(work.isEmpty());
    const QString dead = QFileInfo(work).path();
    killLastStandIn();
    const QByteArray mark = sessionfolders::markOf(dead);
    ASSERT_FALSE(mark.isEmpty());
    constexpr int kFiles = 100;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(work + QStringLiteral("/%1").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    sessionfolders::gRemovalsBeforeStop = 10;
    {
        const sessionfolders::Seam stop(&sessionfolders::stopPartWay);
        sessionfolders::sweep();
    }
    const int left = int(QDir(work).entryList(QDir::Files).size());
    EXPECT_GT(left, 0) << "the sweep was not stopped part-way";
    EXPECT_LT(left, kFiles) << "the sweep removed nothing";
    EXPECT_EQ(sessionfolders::markOf(dead), mark) << "the mark went before what it marks";
    sessionfolders::sweep();
    EXPECT_FALSE(QFileInfo::exists(dead)) << "left: " << sessionfolders::entriesOf(dead);
}

TEST_F(MaximaFolders, TheSessionsProgramsCanNeitherWriteNorMoveItsMark)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    ASSERT_TRUE(maximatest::requireLandlock());
    auto attempts = [](const QString& folder) {
        const std::string mark = (folder + QStringLiteral("/editor")).toStdString();
        return std::vector<std::string>{
            "with_stdout(\"" + mark + "\", print(\"taken\"));",
            "system(\"mv " + mark + " " + folder.toStdString() + "/moved; echo taken > " + mark + "\");",
            ":lisp (delete-file \"" + mark + "\")",
        };
    };
    for (const bool confined : {true, false}) {
        SCOPED_TRACE(confined ? "confined" : "unconfined");
        std::unique_ptr<maximatest::KernelStandIn> none;
        if (!confined)
            none = std::make_unique<maximatest::KernelStandIn>(0);
        MaximaSession session;
        session.setPackageFolder(packages_.path());
        ASSERT_TRUE(session.start(QStringLiteral("maxima"), sessionfolders::kStartMs))
            << session.error().toStdString();
        const QString folder = QFileInfo(session.folder()).path();
        const QByteArray mark = sessionfolders::markOf(folder);
        for (const std::string& attempt : attempts(folder))
            session.request(attempt, sessionfolders::kRequestMs);
        if (confined) {
            EXPECT_EQ(sessionfolders::markOf(folder), mark);
            // Still held: a sweep keeps the folder of the session that runs.
            sessionfolders::sweep();
            EXPECT_TRUE(QFileInfo::exists(session.folder()));
        } else {
            // The control: unconfined, the same requests reach the mark.
            EXPECT_NE(sessionfolders::markOf(folder), mark);
        }
        session.stop();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

namespace sessionfolders {

// Entries enough that a removal is still under way when a quit cuts it
// short. Whether a stop waits for the removal shows in what it left, the
// removal being held at its start until the test has looked, whatever their
// number.
constexpr int kStopEntries = 2000;

// The pipe a removal beside waits on before it begins, so that the test
// sees what the stop left before the removal can change it.
int gGate[2] = {-1, -1};

bool waitAtTheGate(MaximaSessionFolders::Step step, const char*)
{
    if (step == MaximaSessionFolders::Step::Judged) {
        char byte = 0;
        while (::read(gGate[0], &byte, 1) < 0 && errno == EINTR) {}
    }
    return true;
}

// Holds every removal beside at its beginning until released; released
// and waited for as it goes, whatever the test found.
struct Gate {
    Gate()
    {
        EXPECT_TRUE(besideEnded("the removals before the gate closed"));
        opened = ::pipe2(gGate, O_CLOEXEC) == 0;
        if (opened)
            MaximaSessionFolders::setSeam(&waitAtTheGate);
    }
    ~Gate()
    {
        if (!opened)
            return;
        release();
        EXPECT_TRUE(besideEnded("the removal let through the gate"));
        MaximaSessionFolders::setSeam(nullptr);
        ::close(gGate[0]);
        ::close(gGate[1]);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void release()
    {
        // One removal waits at most; a byte more is never read.
        const char byte = 0;
        while (::write(gGate[1], &byte, 1) < 0 && errno == EINTR) {}
    }
    bool opened = false;
};

::testing::AssertionResult fillMany(const QString& folder, int count)
{
    const int top = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return ::testing::AssertionFailure() << "cannot open " << folder.toStdString();
    for (int i = 0; i < count; ++i)
        if (!makeFile(top, std::to_string(i).c_str(), 0600)) {
            ::close(top);
            return ::testing::AssertionFailure() << "made " << i << " files: " << std::strerror(errno);
        }
    ::close(top);
    return ::testing::AssertionSuccess();
}

// The number of entries in a folder, or -1 where it cannot be listed.
long long countOf(const QString& folder)
{
    const int top = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = top >= 0 ? ::fdopendir(top) : nullptr;
    if (!entries) {
        if (top >= 0)
            ::close(top);
        return -1;
    }
    long long count = 0;
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ++count;
    ::closedir(entries);
    return count;
}

} // namespace sessionfolders

// Stop Engine, Quit and a document's close never wait for a folder's
// removal: the folder takes another name at once and goes beside. The
// removal is held at its beginning until the test has looked, so that what
// the stop left is seen as it left it, and then waited for.
TEST_F(MaximaFolders, AStopReturnsBeforeItsFoldersRemovalWhichGoesBeside)
{
    for (const bool withSession : {false, true}) {
        SCOPED_TRACE(withSession ? "a session's stop" : "a session's folder's end");
        MaximaSession session;
        std::unique_ptr<MaximaSessionFolder> alone;
        QString work;
        if (withSession) {
            ASSERT_TRUE(maximatest::requireMaxima());
            session.setPackageFolder(packages_.path());
            ASSERT_TRUE(session.start(QStringLiteral("maxima"), sessionfolders::kStartMs))
                << session.error().toStdString();
            work = session.folder();
        } else {
            QString why;
            alone = MaximaSessionFolder::make(temporary_.path(), sessionfolders::kPrefix, why);
            ASSERT_TRUE(alone) << why.toStdString();
            work = alone->path() + QStringLiteral("/work");
            ASSERT_TRUE(QDir().mkpath(work));
        }
        const QString folder = QFileInfo(work).path();
        const QString name = QFileInfo(folder).fileName();
        ASSERT_TRUE(sessionfolders::fillMany(work, sessionfolders::kStopEntries));
        sessionfolders::Gate gate;
        ASSERT_TRUE(gate.opened);
        if (withSession)
            session.stop();
        else
            alone.reset();
        // Returned: the folder is under another name, and all it held is
        // there yet.
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the stop left the folder as it was";
        const QStringList left =
            QDir(temporary_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 1) << "the test's folder holds: " << left.join(' ').toStdString();
        EXPECT_TRUE(left[0].startsWith(name) && left[0] != name) << left[0].toStdString();
        EXPECT_EQ(sessionfolders::countOf(temporary_.filePath(left[0]) + QStringLiteral("/work")),
                  sessionfolders::kStopEntries);
        gate.release();
        EXPECT_TRUE(sessionfolders::besideEnded("the stopped folder's removal let through the gate"));
        EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()), "");
    }
}

namespace sessionfolders {

// A thread's processor and disk priorities.
struct Priorities {
    int nice = 0;
    long io = -1;
};

Priorities prioritiesOf(long thread)
{
    Priorities seen;
    errno = 0;
    seen.nice = ::getpriority(PRIO_PROCESS, id_t(thread));
    seen.io = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, thread);
    return seen;
}

// Those of the thread beside as it began the removal.
Priorities gBeside;

bool notePriorities(MaximaSessionFolders::Step step, const char*)
{
    if (step == MaximaSessionFolders::Step::Judged)
        gBeside = prioritiesOf(::syscall(SYS_gettid));
    return true;
}

} // namespace sessionfolders

// The removal beside yields to all else of the user's, in its thread alone:
// the lowest processor priority and the idle class of disk priority. The
// tests that wait for what a removal leaves keep it at theirs, which this
// checks too, so that what they see is the removal the user gets.
TEST_F(MaximaFolders, ARemovalBesideYieldsToAllElseOfTheUsersInItsThreadAlone)
{
    const long self = ::syscall(SYS_gettid);
    const sessionfolders::Priorities own = sessionfolders::prioritiesOf(self);
    ASSERT_GE(own.io, 0) << std::strerror(errno);
    const struct {
        const char* name;
        bool yielding;
        int nice;
        long io;
    } rows[] = {
        {"as the user gets it", true, 19, IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0)},
        {"as the tests keep it", false, own.nice, own.io},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MaximaSessionFolders::setYielding(row.yielding);
        QString why;
        std::unique_ptr<MaximaSessionFolder> folder =
            MaximaSessionFolder::make(temporary_.path(), sessionfolders::kPrefix, why);
        ASSERT_TRUE(folder) << why.toStdString();
        sessionfolders::gBeside = sessionfolders::Priorities();
        {
            const sessionfolders::Seam note(&sessionfolders::notePriorities);
            folder.reset();
            ASSERT_TRUE(sessionfolders::besideEnded("the removal beside"));
        }
        EXPECT_EQ(sessionfolders::gBeside.nice, row.nice);
        EXPECT_EQ(sessionfolders::gBeside.io, row.io);
        EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()), "");
        const sessionfolders::Priorities after = sessionfolders::prioritiesOf(self);
        EXPECT_EQ(after.nice, own.nice) << "the thread that began the removal yields too";
        EXPECT_EQ(after.io, own.io) << "the thread that began the removal yields too";
    }
}

// A removal beside that the program's end cuts short (as the seam does
// here) leaves the folder marked, under the name that says it is gone, and
// the next start's sweep takes the rest.
TEST_F(MaximaFolders, ARemovalBesideCutShortIsLeftToTheNextSweep)
{
    QString why;
    std::unique_ptr<MaximaSessionFolder> folder =
        MaximaSessionFolder::make(temporary_.path(), sessionfolders::kPrefix, why);
    ASSERT_TRUE(folder) << why.toStdString();
    const QString work = folder->path() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    constexpr int kFiles = 100;
    ASSERT_TRUE(sessionfolders::fillMany(work, kFiles));
    ASSERT_TRUE(sessionfolders::besideEnded("the removals before the test's own"));
    sessionfolders::gRemovalsBeforeStop = 10;
    {
        const sessionfolders::Seam stop(&sessionfolders::stopPartWay);
        folder.reset();
        EXPECT_TRUE(sessionfolders::besideEnded("the removal cut short"));
    }
    const QStringList left =
        QDir(temporary_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(left.size(), 1) << "the removal was not cut short";
    const QString gone = temporary_.filePath(left[0]);
    EXPECT_GT(sessionfolders::countOf(gone + QStringLiteral("/work")), 0);
    EXPECT_LT(sessionfolders::countOf(gone + QStringLiteral("/work")), kFiles)
        << "the removal removed nothing";
    EXPECT_FALSE(sessionfolders::markOf(gone).isEmpty()) << "the mark went before what it marks";
    sessionfolders::sweep();
    EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()), "");
}

// An editor that quits while its stopped session's folder is removed
// beside ends without waiting for it, however far the removal got: what is
// left keeps its mark or the name that says it is gone, and the next
// start's sweep takes it.
TEST_F(MaximaFolders, AQuitDuringARemovalBesideLeavesTheRestToTheNextSweep)
{
    const QString program = tarvolinBuildPath(QStringLiteral("maxima_editor_stand_in"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start(program, {QStringLiteral("quitting"), QString::number(sessionfolders::kStopEntries)},
                  QIODevice::ReadOnly);
    ASSERT_TRUE(standIn.waitForFinished(sessionfolders::kStartMs));
    EXPECT_EQ(standIn.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(standIn.exitCode(), 0);
    const QString told = QString::fromLocal8Bit(standIn.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(told.startsWith(QLatin1String("folder "))) << told.toStdString();
    const QString name = QFileInfo(QFileInfo(told.mid(7)).path()).fileName();
    const QStringList left =
        QDir(temporary_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : left) {
        SCOPED_TRACE(entry.toStdString());
        EXPECT_TRUE(entry.startsWith(name) && entry != name) << "left under its live name";
    }
    std::printf("the quit left %d folder(s)\n", int(left.size()));
    sessionfolders::sweep();
    EXPECT_EQ(sessionfolders::entriesOf(temporary_.path()), "");
}

// A folder the kernel will not remove, though all it held went (here: a
// folder mounted on itself, in a mount namespace of the editor's own), is
// marked when the removal ends, by the session's stop as by a removal in
// the caller, and a later sweep takes it.
TEST_F(MaximaFolders, AFolderThatStaysKeepsItsMarkAndALaterSweepTakesIt)
{
    const QString program = tarvolinBuildPath(QStringLiteral("maxima_editor_stand_in"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    for (const char* how : {"remove", "beside"}) {
        SCOPED_TRACE(how);
        QProcess standIn;
        standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        standIn.start(program, {QStringLiteral("staying"), QLatin1String(how)}, QIODevice::ReadOnly);
        ASSERT_TRUE(standIn.waitForFinished(sessionfolders::kStartMs));
        const QString told = QString::fromLocal8Bit(standIn.readAllStandardOutput()).trimmed();
        ASSERT_TRUE(told.startsWith(QLatin1String("folder "))) << told.toStdString();
        const QStringList words = told.mid(7).split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), 2) << told.toStdString();
        const QString folder = words[0];
        EXPECT_EQ(words[1].toStdString(), "left") << "the folder was removed, mounted on itself";
        ASSERT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(sessionfolders::entriesOf(folder), "editor");
        EXPECT_FALSE(sessionfolders::markOf(folder).isEmpty()) << "a folder left without its mark";
        sessionfolders::sweep();
        EXPECT_FALSE(QFileInfo::exists(folder)) << "left: " << sessionfolders::entriesOf(folder);
    }
}

// Where the file system takes no lock, the mark names the editor's process,
// its start, the boot, the machine and the process namespace: a process
// number tells nothing of another kernel or namespace, so a folder of an
// editor elsewhere is kept, and only an editor of this machine is judged,
// by its process in this boot and namespace, and as gone in an earlier boot.
TEST_F(MaximaFolders, AMarkWithoutALockIsJudgedOnlyWhereItsProcessNumberMeansSomething)
{
    QFile ownStat(QStringLiteral("/proc/self/stat"));
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    ASSERT_TRUE(ownStat.open(QIODevice::ReadOnly) && boot.open(QIODevice::ReadOnly));
    const QByteArray stat = ownStat.readAll();
    const QByteArray started = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
    const QByteArray bootId = boot.readAll().trimmed();
    QFile machineFile(QStringLiteral("/etc/machine-id"));
    QByteArray machine =
        machineFile.open(QIODevice::ReadOnly) ? machineFile.readAll().trimmed() : QByteArray();
    if (machine.isEmpty()) {
        std::printf(
            "this system names no machine: an earlier boot of it cannot be told from another machine\n");
        machine = "-";
    }
    char link[64] = {};
    ASSERT_GT(::readlink("/proc/self/ns/pid", link, sizeof link - 1), 0);
    QByteArray processes;
    for (const char* c = link; *c; ++c)
        if (*c >= '0' && *c <= '9')
            processes += *c;
    const QByteArray self = QByteArray::number(::getpid());
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
    const QByteArray noProcess = QByteArray::number(pidMax.readAll().trimmed().toLongLong() + 1);
    const QByteArray otherBoot = "00000000-0000-4000-8000-000000000000";
    const QByteArray otherMachine = "0123456789abcdef0123456789abcdef";
    const QByteArray otherProcesses = processes + "0";
    ASSERT_NE(bootId, otherBoot);
    ASSERT_NE(machine, otherMachine);
    const struct {
        const char* name;
        QByteArray note;
        bool kept;
    } rows[] = {
        {"another machine's editor", noProcess + " 1 " + otherBoot + ' ' + otherMachine + ' ' + processes,
         true},
        {"an editor of another process namespace of this kernel",
         noProcess + " 1 " + bootId + ' ' + machine + ' ' + otherProcesses, true},
        {"an editor of this machine that runs",
         self + ' ' + started + ' ' + bootId + ' ' + machine + ' ' + processes, true},
        {"an editor of this boot that is gone", noProcess + " 1 " + bootId + ' ' + machine + ' ' + processes,
         false},
        {"an editor of an earlier boot of this machine",
         noProcess + " 1 " + otherBoot + ' ' + machine + ' ' + processes, machine == "-"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = temporary_.filePath(sessionfolders::kPrefix + QStringLiteral("no-lock"));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/work")));
        QFile mark(folder + QStringLiteral("/editor"));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(row.note);
        mark.close();
        sessionfolders::sweep();
        EXPECT_EQ(QFileInfo::exists(folder), row.kept) << "the mark: " << row.note.toStdString();
        sessionfolders::scrub(folder);
    }
}
