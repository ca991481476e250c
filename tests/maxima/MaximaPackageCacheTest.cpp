// Share packages compiled by the program, against the real Maxima with a
// cache of each test's own that starts empty: a compilation ended at any
// point leaves nothing a later session loads, and the package then compiles
// and computes; a compilation longer than the time limit completes while it
// makes progress, and an endless computation beside it ends at the same
// limit; a session that runs a document's requests cannot write compiled
// packages. Skipped where maxima is not on PATH.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaPackageCache.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <limits>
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
        if (!maximatest::haveMaxima())
            GTEST_SKIP() << "maxima is not installed";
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

// The statistics package (descriptive statistics, distributions, tests)
// compiles for several times the limit set here; it completes because its
// compiled files keep growing. A computation
// that never ends, in a session beside it, ends at the same limit. The
// limit is the requests', not the compiling Maxima's start, which on a busy
// machine takes longer than the limit.
TEST_F(MaximaPackageCacheTest, ACompilationLongerThanTheLimitCompletesWhileAnEndlessLoopEndsAtIt)
{
    // Long enough that a compiler starved of the processor shows progress
    // within it; the compilation takes several times longer.
    const int limitMs = 15000;
    QString compiled = "(not done)";
    int progressReports = 0;
    // When the compilation ended, on the loop's clock (negative: before the
    // loop was asked; unset while it runs).
    QElapsedTimer clock;
    std::atomic<bool> loopAsked{false};
    std::atomic<qint64> compilationEndedAt{std::numeric_limits<qint64>::max()};
    std::thread compiling([&] {
        compiled = cache().prepare(
            "maxima", "stats", limitMs, [&](int) { ++progressReports; }, nullptr);
        compilationEndedAt = loopAsked ? clock.elapsed() : -1;
    });
    MaximaSession endless;
    const bool started = start(endless);
    clock.start();
    loopAsked = true;
    const MaximaReply loop = started ? endless.request("for i:1 thru 10^12 do i;", limitMs) : MaximaReply();
    const qint64 took = clock.elapsed();
    // The loop given the compilation's progress would run on until the
    // compilation ends: given up only after a compilation that itself ended
    // past the limit. A compilation that ends within the limit (an idle
    // machine) cannot tell, and does not fail the run.
    const qint64 endedAt = compilationEndedAt;
    const bool endedAfterTheCompilation = endedAt > limitMs && took >= endedAt;
    compiling.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(static_cast<int>(loop.kind), static_cast<int>(Kind::Incomplete));
    EXPECT_EQ(endless.error().toStdString(), "Maxima did not answer in time.");
    EXPECT_FALSE(endedAfterTheCompilation) << "the endless loop was given up only after " << took
                                           << " ms, once the compilation beside it had ended at " << endedAt
                                           << " ms, past the limit of " << limitMs << " ms";
    EXPECT_EQ(compiled, QString());
    EXPECT_GT(progressReports, 1);

    MaximaSession session;
    ASSERT_TRUE(start(session));
    EXPECT_TRUE(cache().isReady(versionOf(session), "stats"));
    EXPECT_EQ(answer(session, "load(stats)$"), "");
    EXPECT_EQ(answer(session, "mean([1,2,3,4,5]);"), "3");
}

// A limit shorter than Maxima takes to start (a user may set a few
// seconds; a busy machine takes longer to start Maxima) bounds the
// compilation's requests, not the start of the Maxima that compiles: here a
// Maxima whose start takes twelve seconds and more, with a limit of ten,
// which the compilation's requests, progress starting it afresh, keep to on
// a starved core too. The wait is the start's least length; a busy machine
// only makes it longer.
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
    EXPECT_EQ(cache().prepare(slow, "affine", 10000, nullptr, nullptr).toStdString(), "");
}

// A session that runs a document's requests reads compiled packages and
// writes none: a package it would compile, or any file it would put among
// the compiled ones, is refused, however it asks.
TEST_F(MaximaPackageCacheTest, ASessionOfTheDocumentWritesNoCompiledPackage)
{
    if (MaximaConfinement::kernelAbi() == 0)
        GTEST_SKIP() << "the kernel offers no Landlock, so Maxima cannot be confined here";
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
