// Share packages compiled by the program, against the real Maxima with a
// cache of each test's own that starts empty: a compilation ended at any
// point leaves nothing a later session loads, and the package then compiles
// and computes; a compilation longer than the time limit (a stand-in package
// the test lets end) completes while it makes progress, and an endless
// computation beside it ends at the same limit; a session that runs a
// document's requests cannot write compiled packages. Skipped where maxima
// is not on PATH.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaPackageCache.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

namespace package_cache {

using Kind = MaximaReply::Kind;

constexpr int kStartMs = 120000;
constexpr int kRequestMs = 60000;

QStringList filesIn(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

class MaximaPackageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireMaxima());
        ASSERT_TRUE(cacheFolder_.isValid());
    }

    // A session as the engine starts one, reading this test's cache.
    ::testing::AssertionResult start(MaximaSession& session)
    {
        session.setPackageFolder(cache().objects());
        if (!session.start("maxima", kStartMs))
            return ::testing::AssertionFailure() << session.error().toStdString();
        for (const std::string& line : MaximaStartup::commands(400, 300))
            if (session.request(line, kRequestMs).kind == Kind::Incomplete)
                return ::testing::AssertionFailure() << line << ": " << session.error().toStdString();
        return ::testing::AssertionSuccess();
    }

    static std::string answer(MaximaSession& session, const std::string& request, int timeoutMs = kRequestMs)
    {
        const MaximaReply reply = session.request(request, timeoutMs);
        return reply.kind == Kind::Incomplete ? "(no answer: " + session.error().toStdString() + ")"
                                              : reply.text;
    }

    MaximaPackageCache cache() const { return MaximaPackageCache(cacheFolder_.path()); }

    // The version folder of the compiled files a session of this cache uses.
    QString versionOf(MaximaSession& session)
    {
        QString objdir = QString::fromStdString(answer(session, "maxima_objdir;"));
        objdir.remove(QLatin1Char('"'));
        return cache().versionOf(objdir);
    }

    QTemporaryDir cacheFolder_;
};

// The package of noncommutative algebra compiles some twenty files with the
// C compiler. Each round ends the compilation at another point: cancelled
// before its first file, at its first, and some files later, and once by
// ending the compiling Maxima itself as the program's end or a crash would.
// Nothing of it reaches the cache, and the package then compiles whole and
// computes in a new session.
TEST_F(MaximaPackageCacheTest, ACompilationEndedAtAnyPointLeavesNothingAndThePackageThenComputes)
{
    const int stopAfter[] = {0, 1, 8};
    for (int files : stopAfter) {
        SCOPED_TRACE(files);
        std::atomic<bool> stop{files == 0};
        const QString why = cache().prepare(
            "maxima", "affine", kRequestMs, [&](int compiled) { stop = stop || compiled >= files; },
            [&] { return stop.load(); });
        EXPECT_FALSE(why.isEmpty()) << "the compilation ran to its end before it was ended";
        EXPECT_EQ(filesIn(cache().objects()), QStringList());
    }
    // Ended from outside, as by a kill: every process of the compiling
    // Maxima's group is ended the moment its first file appears.
    {
        std::atomic<bool> killed{false};
        const QString why = cache().prepare(
            "maxima", "affine", kRequestMs,
            [&](int) {
                for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                    QFile environ("/proc/" + entry + "/environ");
                    if (environ.open(QIODevice::ReadOnly)
                        && environ.readAll().contains(QFile::encodeName(cacheFolder_.path() + "/staging-"))) {
                        killed = ::kill(entry.toInt(), SIGKILL) == 0 || killed;
                    }
                }
            },
            nullptr);
        EXPECT_TRUE(killed);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(filesIn(cache().objects()), QStringList());
    }

    EXPECT_EQ(cache().prepare("maxima", "affine", kRequestMs, nullptr, nullptr), QString());
    EXPECT_FALSE(filesIn(cache().objects()).isEmpty());
    MaximaSession session;
    ASSERT_TRUE(start(session));
    EXPECT_TRUE(cache().isReady(versionOf(session), "affine"));
    EXPECT_EQ(answer(session, "load(affine)$"), "");
    const std::string solved = answer(session, "fast_linsolve([x+y=3, x-y=1], [x,y]);");
    EXPECT_EQ(solved.substr(solved.rfind('[')), "[x = 2,y = 1]") << solved;
}

// A package that stands for one whose compilation outlasts any limit: loaded
// by the compiling Maxima, it writes a file of its compiled ones every
// quarter of a second, as a compilation whose files keep growing, until the
// test lets it end by the file "release" beside it. Maxima finds it by its
// name in its session's user folder, which it may read.
constexpr char kStandInPackage[] = "tarvolin_standin";
constexpr char kStandInSource[] = "block([n: 0, release: sconcat(maxima_userdir, \"/release\")],\n"
                                  "  ?ensure\\-directories\\-exist(sconcat(maxima_objdir, \"/\")),\n"
                                  "  while file_search(release) = false do (\n"
                                  "    n: n + 1,\n"
                                  "    with_stdout(sconcat(maxima_objdir, \"/standin-\", n), print(n)),\n"
                                  "    ?sleep(0.25)))$\n";

// The user folders of the sessions started below the temporary folder.
QStringList userFolders(const QString& temporary)
{
    QStringList folders;
    for (const QFileInfo& session : QDir(temporary).entryInfoList(
             {QLatin1String(MaximaSessionFolders::kPrefix) + QLatin1Char('*')}, QDir::Dirs))
        if (QFileInfo(session.filePath() + "/user").isDir())
            folders << session.filePath() + "/user";
    return folders;
}

// A compilation longer than the limit completes, since its compiled files
// keep growing, and an endless computation in a session beside it ends at the
// limit all the same. The compilation is the stand-in package's, let end
// only once the loop has ended: whatever the machine, it is longer than the
// limit and still making progress when the loop is given up. The limit is
// the requests', not the compiling Maxima's start, which on a busy machine
// takes longer than the limit.
TEST_F(MaximaPackageCacheTest, ACompilationLongerThanTheLimitCompletesWhileAnEndlessLoopEndsAtIt)
{
    // Long enough that a Maxima starved of the processor answers each of the
    // compilation's first requests, and shows progress, within it.
    const int limitMs = 10000;
    // The sessions' folders in one of this test's own, where the stand-in is
    // put in each one's user folder as soon as it is there: the compilation
    // asks whether it was cancelled from its start on, before it sends the
    // package's load.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    std::mutex lock;
    QStringList planted;
    auto plant = [&] {
        std::lock_guard<std::mutex> hold(lock);
        for (const QString& folder : userFolders(temporary.path())) {
            QFile source(folder + QLatin1Char('/') + kStandInPackage + ".mac");
            if (planted.contains(folder) || !source.open(QIODevice::WriteOnly))
                continue;
            source.write(kStandInSource);
            planted << folder;
        }
        return false;
    };
    std::atomic<int> progressReports{0};
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> firstProgressAt{-1};
    std::atomic<qint64> compilationEndedAt{-1};
    QString compiled = "(not done)";
    std::thread compiling([&] {
        compiled = cache().prepare(
            "maxima", kStandInPackage, limitMs,
            [&](int) {
                qint64 unset = -1;
                firstProgressAt.compare_exchange_strong(unset, clock.elapsed());
                ++progressReports;
            },
            plant);
        compilationEndedAt = clock.elapsed();
    });
    // Lets the stand-in end: when the loop has been given up, or, should
    // the loop not end at its limit, after a bound (the longest wait before
    // the loop is asked, and several limits) that only stops a test that
    // would otherwise wait on both without end.
    std::condition_variable loopEnded;
    bool loopDone = false;
    bool releasedByTheBound = false;
    std::thread releasing([&] {
        std::unique_lock<std::mutex> hold(lock);
        releasedByTheBound = !loopEnded.wait_for(hold, std::chrono::milliseconds(kStartMs + 9 * limitMs),
                                                 [&] { return loopDone; });
        for (const QString& folder : planted) {
            QFile release(folder + QStringLiteral("/release"));
            release.open(QIODevice::WriteOnly);
        }
    });
    MaximaSession endless;
    const bool started = start(endless);
    // Asked once the compilation makes progress: all of the loop's limit
    // falls within the compilation.
    const bool progressing =
        started
        && maximatest::waitFor([&] { return progressReports > 0 || compilationEndedAt >= 0; },
                               kStartMs + 3 * limitMs);
    const qint64 asked = clock.elapsed();
    const MaximaReply loop = progressing && compilationEndedAt < 0
                                 ? endless.request("for i:1 thru 10^12 do i;", limitMs)
                                 : MaximaReply();
    const qint64 loopEndedAt = clock.elapsed();
    {
        std::lock_guard<std::mutex> hold(lock);
        loopDone = true;
    }
    loopEnded.notify_all();
    releasing.join();
    compiling.join();
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
    ASSERT_TRUE(started);
    ASSERT_TRUE(progressing) << "the compilation showed no progress: " << compiled.toStdString();
    EXPECT_EQ(static_cast<int>(loop.kind), static_cast<int>(Kind::Incomplete));
    EXPECT_EQ(endless.error().toStdString(), "Maxima did not answer in time.");
    EXPECT_FALSE(releasedByTheBound) << "the endless loop, asked at " << asked
                                     << " ms, was not given up at its limit of " << limitMs
                                     << " ms while the compilation beside it made progress";
    EXPECT_GT(compilationEndedAt, loopEndedAt) << "the compilation ended before the loop";
    EXPECT_GT(compilationEndedAt - firstProgressAt, qint64(limitMs));
    EXPECT_EQ(compiled.toStdString(), "");
    EXPECT_GT(progressReports, 1);
    EXPECT_TRUE(filesIn(cache().objects()).filter(QRegularExpression("/standin-1$")).size() == 1)
        << filesIn(cache().objects()).join(' ').toStdString();
}

// A package of one short definition: each of its compilation's requests is
// short on any machine, where a share package's take longer than a short
// limit on a busy one.
constexpr char kQuickPackage[] = "tarvolin_quick";
constexpr char kQuickSource[] = "tarvolin_quick_answer(x) := x + 1$\n";

// A limit shorter than Maxima takes to start (a user may set a few
// seconds; a busy machine takes longer to start Maxima) bounds the
// compilation's requests, not the start of the Maxima that compiles: here a
// Maxima whose start takes twelve seconds and more, with a limit of ten,
// compiling a package whose requests keep to it. The wait is the start's
// least length; a busy machine only makes it longer.
TEST_F(MaximaPackageCacheTest, AShortLimitBoundsTheRequestsNotTheStartOfTheCompilingMaxima)
{
    // The stand-in is a shell script, which the confinement of a real Maxima
    // would not let run Maxima: it runs as where the kernel has no Landlock.
    const maximatest::KernelStandIn unconfined(0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString slow = folder.filePath("slow-maxima");
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 12\nexec maxima \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The package is put in the compiling session's user folder as soon as
    // that is there, as the stand-in above is.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QStringList planted;
    auto plant = [&] {
        for (const QString& user : userFolders(temporary.path())) {
            QFile source(user + QLatin1Char('/') + kQuickPackage + ".mac");
            if (planted.contains(user) || !source.open(QIODevice::WriteOnly))
                continue;
            source.write(kQuickSource);
            planted << user;
        }
        return false;
    };
    const QString outcome = cache().prepare(slow, kQuickPackage, 10000, nullptr, plant);
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
    EXPECT_EQ(outcome.toStdString(), "");
    EXPECT_FALSE(planted.isEmpty()) << "the compiling session had no user folder";
}

// A session that runs a document's requests reads compiled packages and
// writes none: a package it would compile, or any file it would put among
// the compiled ones, is refused, however it asks.
TEST_F(MaximaPackageCacheTest, ASessionOfTheDocumentWritesNoCompiledPackage)
{
    ASSERT_TRUE(maximatest::requireLandlock());
    MaximaSession session;
    ASSERT_TRUE(start(session));
    const QString planted = cache().objects() + "/planted.o";
    answer(session, ":lisp (with-open-file (s \"" + planted.toStdString()
                        + "\" :direction :output :if-does-not-exist :create) (write-line \"x\" s))");
    const std::string load = answer(session, "load(descriptive);", 300000);
    EXPECT_NE(load.find("loadfile"), std::string::npos) << load;
    EXPECT_EQ(filesIn(cache().objects()), QStringList());
    EXPECT_EQ(answer(session, "1+1;"), "2");
}

} // namespace package_cache
