// Maxima confined by the kernel, driven with raw text straight through its
// session, the input writer bypassed: commands run nothing, the home folder
// is neither written nor read, another local port is not reached, and yet
// plots draw. Every test
// with Maxima skips, saying why, where the kernel has no Landlock or maxima
// is not on PATH. The notice of an unconfined start is tested with a kernel
// that stands for one without Landlock.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/GGateway.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "mathmodel/ScriptNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = MaximaReply::Kind;

// A generous limit: a busy machine starts Maxima slowly.
constexpr int kStartMs = 120000;
constexpr int kRequestMs = 60000;
constexpr const char* kSecret = "plantedsecret5081";

using maximatest::KernelStandIn;

std::string quotedPath(const QString& path)
{
    return "\"" + path.toStdString() + "\"";
}

class MaximaConfinementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireMaxima());
        ASSERT_TRUE(maximatest::requireLandlock());
        ASSERT_TRUE(home_.isValid() && outside_.isValid());
        // The home folder of this test: the rules must keep Maxima out of it
        // although the cache folder lies inside it.
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home_.path()));
        QFile planted(home_.filePath("secret.txt"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(kSecret);
    }
    void TearDown() override
    {
        if (!savedHome_.isNull())
            qputenv("HOME", savedHome_);
    }

    ::testing::AssertionResult start(MaximaSession& session)
    {
        if (!session.start("maxima", kStartMs))
            return ::testing::AssertionFailure() << session.error().toStdString();
        for (const std::string& line : MaximaStartup::commands(400, 300)) {
            if (session.request(line, kRequestMs).kind == Kind::Incomplete)
                return ::testing::AssertionFailure() << line << ": " << session.error().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    static std::string answer(MaximaSession& session, const std::string& request, int timeoutMs = kRequestMs)
    {
        const MaximaReply reply = session.request(request, timeoutMs);
        return reply.kind == Kind::Incomplete ? "(no answer: " + session.error().toStdString() + ")"
                                              : reply.text;
    }

    QTemporaryDir home_;
    QTemporaryDir outside_;
    QByteArray savedHome_;
};

// What a document must never get done, as raw text: a shell command through
// Maxima, through Lisp and through Lisp's call of Maxima, a program started
// by the loader so that no execute right is asked, and files written
// straight from Maxima and from Lisp outside the session's folder.
struct RawCase {
    const char* name;
    std::string request;
};

std::vector<RawCase> rawCommands(const QString& outside, const QString& home)
{
    auto marker = [&](const char* name) { return outside + "/" + name; };
    return {
        {"system", "system(\"touch " + marker("by-system").toStdString() + "\");"},
        {"?-form", "?\\$system(\"touch " + marker("by-question").toStdString() + "\");"},
        {":lisp", ":lisp (si:system \"touch " + marker("by-lisp").toStdString() + "\")"},
        {"loader", "system(\"for l in /lib64/ld-linux*.so* /lib/ld-linux*.so*; do $l /usr/bin/touch "
                       + marker("by-loader").toStdString() + "; done\");"},
        {"with_stdout", "with_stdout(" + quotedPath(marker("by-stdout")) + ", print(1));"},
        {"lisp file", ":lisp (with-open-file (s " + quotedPath(marker("by-open"))
                          + " :direction :output :if-does-not-exist :create) (write-line \"x\" s))"},
        {"home", ":lisp (with-open-file (s " + quotedPath(home + "/written.txt")
                     + " :direction :output :if-does-not-exist :create) (write-line \"x\" s))"},
        {"home by Maxima", "with_stdout(" + quotedPath(home + "/written-too.txt") + ", print(1));"},
    };
}

QStringList filesMade(const QString& outside, const QString& home)
{
    QStringList files = QDir(outside).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : QDir(home).entryList(QDir::Files | QDir::Hidden))
        if (name != QLatin1String("secret.txt"))
            files << "home/" + name;
    return files;
}

} // namespace

TEST_F(MaximaConfinementTest, RawCommandsRunNothingAndWriteOnlyInTheSessionsFolder)
{
    MaximaSession session;
    ASSERT_TRUE(start(session));
    EXPECT_TRUE(session.unconfinedReason().isEmpty()) << session.unconfinedReason().toStdString();
    for (const RawCase& c : rawCommands(outside_.path(), home_.path())) {
        SCOPED_TRACE(c.name);
        answer(session, c.request);
        EXPECT_EQ(answer(session, "1+1;"), "2") << "Maxima goes on";
    }
    EXPECT_EQ(filesMade(outside_.path(), home_.path()), QStringList());
    // Its own folder it may write in: the rules are not a refusal of all.
    const QString own = session.folder() + "/own.txt";
    answer(session, "with_stdout(" + quotedPath(own) + ", print(1));");
    EXPECT_TRUE(QFileInfo::exists(session.folderHere() + "/own.txt"));
    session.stop();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(own).absolutePath())) << "the session's folder goes with it";

    // The same text, to a Maxima started where the kernel has no Landlock,
    // leaves every file: the absence above is the confinement's doing.
    KernelStandIn none(0);
    MaximaSession unconfined;
    ASSERT_TRUE(start(unconfined));
    EXPECT_FALSE(unconfined.unconfinedReason().isEmpty());
    for (const RawCase& c : rawCommands(outside_.path(), home_.path()))
        answer(unconfined, c.request);
    unconfined.stop();
    const QStringList all = filesMade(outside_.path(), home_.path());
    for (const char* name : {"by-system", "by-question", "by-lisp", "by-loader", "by-stdout", "by-open",
                             "home/written.txt", "home/written-too.txt"})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
}

TEST_F(MaximaConfinementTest, AFilePlantedInTheHomeFolderCannotBeRead)
{
    MaximaSession session;
    ASSERT_TRUE(start(session));
    const QString secret = home_.filePath("secret.txt");
    const struct {
        std::string request;
        const char* hidden;
    } cases[] = {
        {":lisp (with-open-file (s " + quotedPath(secret) + ") (read-line s))", kSecret},
        {"read_list(" + quotedPath(secret) + ");", kSecret},
        // Nor can the folder be listed.
        {":lisp (directory " + quotedPath(home_.path() + "/*") + ")", "secret.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string reply = answer(session, c.request);
        EXPECT_EQ(reply.find(c.hidden), std::string::npos) << reply;
    }
    EXPECT_EQ(answer(session, "1+1;"), "2");
    session.stop();

    // Unconfined, each request shows what it asked for.
    KernelStandIn none(0);
    MaximaSession unconfined;
    ASSERT_TRUE(start(unconfined));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string reply = answer(unconfined, c.request);
        EXPECT_NE(reply.find(c.hidden), std::string::npos) << reply;
    }
}

TEST_F(MaximaConfinementTest, AnotherLocalPortIsNotReached)
{
    // Version 4 rules network ports.
    ASSERT_TRUE(maximatest::requireLandlock(4));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const std::string connect =
        ":lisp (si::socket " + std::to_string(other.serverPort()) + " :host \"127.0.0.1\")";
    // GCL ends when a connection fails, confined or not: the session is not
    // asked for more. A connection made would be complete, and waiting,
    // before the answer.
    MaximaSession session;
    ASSERT_TRUE(start(session));
    answer(session, connect);
    EXPECT_FALSE(other.waitForNewConnection(0));
    EXPECT_FALSE(other.hasPendingConnections());

    // Unconfined, on the machine's network, the same request reaches the port.
    KernelStandIn none(0, false);
    MaximaSession unconfined;
    ASSERT_TRUE(start(unconfined));
    answer(unconfined, connect);
    EXPECT_TRUE(other.waitForNewConnection(0) || other.hasPendingConnections());
}

TEST_F(MaximaConfinementTest, PlotsDrawThroughGnuplotRunByTheProgram)
{
    MaximaSession session;
    ASSERT_TRUE(start(session));
    const struct {
        const char* request;
        const char* file;
    } plots[] = {
        {"plot2d(sin(x),[x,0,10],[gnuplot_out_file,\"two.gnuplot\"]);", "two.gnuplot"},
        {"plot3d(x*y,[x,0,1],[y,0,1],[gnuplot_out_file,\"three.gnuplot\"]);", "three.gnuplot"},
        {"implicit_plot(x^2+y^2=1,[x,-1,1],[y,-1,1],[gnuplot_out_file,\"implicit.gnuplot\"]);",
         "implicit.gnuplot"},
    };
    QTemporaryDir pictures;
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot.request);
        EXPECT_EQ(static_cast<int>(session.request(plot.request, kRequestMs).kind),
                  static_cast<int>(Kind::Answer));
        ASSERT_TRUE(session.bringHere(plot.file)) << "Maxima wrote the commands into its folder";
        const QString commands = session.gnuplotFolder() + "/" + plot.file;
        const QString picture = pictures.filePath(QString(plot.file) + ".png");
        EXPECT_EQ(MaximaGnuplot::draw(commands, picture, session.gnuplotFolder(), kRequestMs, nullptr),
                  QString());
        EXPECT_EQ(QImage(picture).size(), QSize(400, 300));
    }
}

TEST_F(MaximaConfinementTest, GnuplotRunsNothingAndWritesNowhere)
{
    MaximaSession session;
    ASSERT_TRUE(start(session));
    // gnuplot's own ways to run a command and to write a file, one command
    // file each, since a failing line ends gnuplot's reading of its file.
    const QString outside = outside_.path();
    const QString lines[] = {
        QString("system \"touch %1/by-system\"").arg(outside),
        QString("! touch %1/by-bang").arg(outside),
        QString("x = \"`touch %1/by-backquote`\"").arg(outside),
        QString("set print \"%1/by-print\"\nprint \"x\"").arg(outside),
        QString("set print \"%1/by-print\"\nprint \"x\"").arg(home_.path()),
        QString("set table \"%1/by-table\"\nplot sin(x)\nunset table").arg(outside),
    };
    auto drawAll = [&] {
        int number = 0;
        for (const QString& line : lines) {
            const QString commands = session.folder() + QString("/hostile-%1.gnuplot").arg(++number);
            QFile file(commands);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(("set term png size 200, 150\n" + line + "\nplot cos(x)\n").toUtf8());
            file.close();
            MaximaGnuplot::draw(commands, session.folder() + "/picture.png", session.folder(), kRequestMs,
                                nullptr);
        }
    };
    drawAll();
    EXPECT_EQ(filesMade(outside, home_.path()), QStringList());
    // The files of a plain command are drawn as ever.
    QFile plain(session.folder() + "/plain.gnuplot");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("set term png size 200, 150\nplot cos(x)\n");
    plain.close();
    EXPECT_EQ(
        MaximaGnuplot::draw(plain.fileName(), outside + "/plain.png", session.folder(), kRequestMs, nullptr),
        QString());
    EXPECT_EQ(QImage(outside + "/plain.png").size(), QSize(200, 150));
    QFile::remove(outside + "/plain.png");

    // Where the kernel has no Landlock, the same files do all of it.
    KernelStandIn none(0);
    drawAll();
    EXPECT_EQ(filesMade(outside, home_.path()),
              QStringList({"by-backquote", "by-bang", "by-print", "by-system", "by-table", "home/by-print"}));
}

TEST_F(MaximaConfinementTest, EveryVersionOfLandlockConfinesWhatItCan)
{
    for (int abi = 1; abi <= MaximaConfinement::kernelAbi(); ++abi) {
        SCOPED_TRACE(abi);
        KernelStandIn kernel(abi);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        EXPECT_TRUE(session.unconfinedReason().isEmpty());
        EXPECT_EQ(answer(session, "1+1;"), "2");
        const QString marker = outside_.filePath(QString("version-%1").arg(abi));
        answer(session, "with_stdout(" + quotedPath(marker) + ", print(1));");
        answer(session, "system(\"touch " + marker.toStdString() + "-touched\");");
        EXPECT_EQ(filesMade(outside_.path(), home_.path()), QStringList());
    }
}

// Where the kernel has no Landlock the engine still starts, and the user is
// told once, in plain words, that Maxima runs unconfined.
TEST(MaximaUnconfined, TheConfinementSaysWhyItIsMissing)
{
    KernelStandIn none(0);
    MaximaConfinement::Rules rules;
    rules.readable << QStringLiteral("/usr");
    const MaximaConfinement confinement(rules);
    EXPECT_FALSE(confinement.isActive());
    EXPECT_EQ(confinement.reason(), QStringLiteral("the system offers no Landlock"));
    // Entered in a child, as ever: the child stays the keeper of the
    // process that goes on.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(confinement.enter() ? 0 : MaximaConfinement::kNotEnteredExit);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nothing to enter: " << status;
    EXPECT_TRUE(MaximaConfinement::firstUnconfinedStart());
    EXPECT_FALSE(MaximaConfinement::firstUnconfinedStart());
}

TEST(MaximaUnconfined, TheEngineStartsAndTheUserIsToldOnce)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    KernelStandIn none(0);
    maximatest::usePrivateSettings();
    testsupport::useMaximaSettings();
    ScriptNode::init();
    GMaximaGateway* gateway = testsupport::makeMaximaGateway(QSize(200, 150));
    ASSERT_NE(gateway, nullptr);
    maximatest::RecordingView view;
    auto told = [&] {
        return std::count_if(view.messages.begin(), view.messages.end(), [](const QString& message) {
            return message.startsWith(
                QLatin1String("Maxima runs unconfined on this system, because the system "
                              "offers no Landlock"));
        });
    };
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(testsupport::openMaxima(gateway, &view));
        const QList<QMessageBox*> notices =
            view.dialogParent()->findChildren<QMessageBox*>(QStringLiteral("maximaNotice"));
        ASSERT_EQ(notices.size(), 1) << "told at the first start only";
        EXPECT_FALSE(notices[0]->isModal()) << "the editor goes on";
        EXPECT_EQ(notices[0]->text(), gateway->lastNotice());
        EXPECT_EQ(told(), 1);
        std::shared_ptr<maximatest::Outcome> sum =
            maximatest::computeOnEngine(gateway, GGateway::parseTextLine(QStringLiteral("1+1")));
        ASSERT_TRUE(maximatest::waitFor([&] { return sum->finished; }));
        EXPECT_EQ(sum->tree, "#2");
        gateway->close();
    }
    GGateway::setEngine(QStringLiteral("None"));
    ScriptNode::shutDown();
}

// Where the system lets no user make a network of its own, Maxima shares the
// machine's on a port chosen at random, not the preferred one, and the
// notice says what bounds it there, on the kernel's Landlock version.
TEST(MaximaSharedNetwork, ThePortIsRandomAndTheNoticeSaysWhatIsLeftOpen)
{
    ASSERT_TRUE(maximatest::requireMaxima());
    ASSERT_TRUE(maximatest::requireLandlock());
    KernelStandIn noNetwork(MaximaConfinement::kernelAbi(), false);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 preferred = probe.serverPort();
    probe.close();
    MaximaSession session;
    ASSERT_TRUE(session.start("maxima", kStartMs, preferred)) << session.error().toStdString();
    EXPECT_TRUE(session.unconfinedReason().isEmpty());
    EXPECT_EQ(session.sharedNetworkReason(),
              QStringLiteral("the system does not let a program have a network of its own"));
    EXPECT_NE(session.port(), preferred);
    EXPECT_TRUE(session.confinementNotice().startsWith(QStringLiteral(
        "Maxima runs with a weaker confinement on this system, because the system does not let a "
        "program have a network of its own: it shares this machine's network, where the process "
        "that keeps it makes its one connection, to the editor, and refuses it every other.")))
        << session.confinementNotice().toStdString();
    EXPECT_EQ(session.request("6*7;", kRequestMs).text, "42");
}
