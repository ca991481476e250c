// A real Maxima over the loopback socket: ready after start, answers,
// errors and syntax errors with recovery, a question and its answer, and a
// killed Maxima reported without a hang, also between requests. Skipped
// where maxima is not on PATH.
#include "calculation/maxima/MaximaSession.h"
#include "tests/support/RequiredProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

using Kind = MaximaReply::Kind;

class MaximaSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("maxima"), "maxima"));
        ASSERT_TRUE(session_.start("maxima", 60000)) << session_.error().toStdString();
        ASSERT_EQ(static_cast<int>(session_.request("display2d : false;", 30000).kind),
                  static_cast<int>(Kind::Answer));
    }

    MaximaSession session_;
};

} // namespace

TEST_F(MaximaSessionTest, AnswersErrorsAndRecoversFromSyntaxErrors)
{
    MaximaReply sum = session_.request("1+1;", 30000);
    EXPECT_EQ(static_cast<int>(sum.kind), static_cast<int>(Kind::Answer));
    EXPECT_EQ(sum.text, "2");

    MaximaReply error = session_.request("0^(-1);", 30000);
    EXPECT_EQ(static_cast<int>(error.kind), static_cast<int>(Kind::Error));
    EXPECT_EQ(error.text, "expt: undefined: 0 to a negative exponent.");

    MaximaReply syntax = session_.request("1+;", 30000);
    EXPECT_EQ(static_cast<int>(syntax.kind), static_cast<int>(Kind::Error));
    EXPECT_NE(syntax.text.find("incorrect syntax"), std::string::npos);

    MaximaReply after = session_.request("2*3;", 30000);
    EXPECT_EQ(after.text, "6");
}

// Maxima writes the words "incorrect syntax:" before the reason, in a write
// of its own: the message reaches the caller whole.
TEST_F(MaximaSessionTest, ASyntaxErrorComesBackWithItsReason)
{
    const struct {
        const char* request;
        const char* reason;
    } cases[] = {
        {"x = = 1;", "incorrect syntax: = is not a prefix operator"},
        {"a b;", "incorrect syntax: b is not an infix operator"},
        {"sin(x;", "incorrect syntax: Missing )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        MaximaReply reply = session_.request(c.request, 30000);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Error));
        EXPECT_EQ(reply.text.rfind(c.reason, 0), 0u) << reply.text;
        EXPECT_NE(reply.text.find('^'), std::string::npos) << reply.text;
        EXPECT_EQ(session_.request("2*3;", 30000).text, "6") << "the session goes on";
    }
}

TEST_F(MaximaSessionTest, AsksAndTakesTheAnswer)
{
    MaximaReply question = session_.request("integrate(1/x^a, x);", 30000);
    ASSERT_EQ(static_cast<int>(question.kind), static_cast<int>(Kind::Question));
    EXPECT_EQ(question.answers, (std::vector<std::string>{"yes", "no"}));
    MaximaReply answer = session_.request("no;", 30000);
    EXPECT_EQ(static_cast<int>(answer.kind), static_cast<int>(Kind::Answer));
    EXPECT_EQ(answer.text, "x^(1-a)/(1-a)");
}

TEST_F(MaximaSessionTest, AKilledMaximaIsReportedNotAwaited)
{
    ASSERT_GT(session_.pid(), 0);
    ::kill(static_cast<pid_t>(session_.pid()), SIGKILL);
    MaximaReply reply = session_.request("1+1;", 20000);
    EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Incomplete));
    EXPECT_FALSE(session_.error().isEmpty());
    session_.stop(1000);
    EXPECT_FALSE(session_.isRunning());
}

// The time limit is the user's: a computation, and one that prints now and
// then, are given up when it runs out, however busy Maxima is meanwhile.
// Each would answer after several limits of the clock on the wall (a request
// was once given ten limits while Maxima worked, and each line printed would
// start it afresh): an answer rather than the limit's message tells that
// apart on any machine, and nothing here waits without end. Only progress
// seen elsewhere (a package's compiled files growing) starts the limit
// afresh.
TEST(MaximaSessionLimitTest, AComputationEndsAtTheLimitUnlessItShowsProgress)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("maxima"), "maxima"));
    const int limitMs = 3000;
    const struct {
        const char* what;
        const char* request;
    } longer[] = {
        {"computing", "block([t: elapsed_real_time()], while elapsed_real_time() - t < 15 do 0, done);"},
        {"printing", "block([t: elapsed_real_time()], while elapsed_real_time() - t < 15 do (print(t), "
                     "?sleep(0.5)), done);"},
    };
    for (const auto& c : longer) {
        SCOPED_TRACE(c.what);
        MaximaSession session;
        ASSERT_TRUE(session.start("maxima", 60000)) << session.error().toStdString();
        const MaximaReply reply = session.request(c.request, limitMs);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Incomplete)) << reply.text;
        EXPECT_EQ(session.error().toStdString(), "Maxima did not answer in time.");
    }

    MaximaSession session;
    ASSERT_TRUE(session.start("maxima", 60000)) << session.error().toStdString();
    ASSERT_EQ(session.request("display2d : false;", 30000).text, "false");
    int asked = 0;
    session.setProgressCheck([&asked] { return ++asked > 0; });
    const MaximaReply waited = session.request("(?sleep(4), 6*7);", 1500);
    EXPECT_EQ(static_cast<int>(waited.kind), static_cast<int>(Kind::Answer)) << session.error().toStdString();
    EXPECT_EQ(waited.text, "42");
    EXPECT_GT(asked, 0);
}

// The loss handler hears of a Maxima that ends between requests, once;
// not of one that is stopped, and not of a request that fails (the request
// reports that itself).
TEST_F(MaximaSessionTest, AMaximaThatEndsBetweenRequestsIsReportedOnceAndAStopIsNot)
{
    enum class End { Killed, KilledDuringARequest, Stopped };
    for (End end : {End::Killed, End::KilledDuringARequest, End::Stopped}) {
        SCOPED_TRACE(static_cast<int>(end));
        MaximaSession session;
        ASSERT_TRUE(session.start("maxima", 60000)) << session.error().toStdString();
        int lost = 0;
        session.setLostHandler([&lost] { ++lost; });
        const auto pid = static_cast<pid_t>(session.pid());
        switch (end) {
        case End::Killed: ::kill(pid, SIGKILL); break;
        case End::KilledDuringARequest:
            ::kill(pid, SIGKILL);
            EXPECT_EQ(static_cast<int>(session.request("1+1;", 20000).kind),
                      static_cast<int>(Kind::Incomplete));
            break;
        case End::Stopped: session.stop(2000); break;
        }
        // The process's end reaches the session through the event loop.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < (end == End::Killed ? 20000 : 1000) && lost == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        EXPECT_EQ(lost, end == End::Killed ? 1 : 0);
        session.stop(1000);
    }
}

// Each Maxima talks to its own editor: in a network of its own on the
// preferred port, though another program listens there on the machine; on
// the machine's network on a port chosen at random.
TEST(MaximaSessionStartTest, ASecondMaximaOnTheSamePreferredPortGetsItsOwn)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("maxima"), "maxima"));
    MaximaSession first;
    ASSERT_TRUE(first.start("maxima", 60000)) << first.error().toStdString();
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    MaximaSession second;
    ASSERT_TRUE(second.start("maxima", 60000, holder.serverPort())) << second.error().toStdString();
    if (second.sharedNetworkReason().isEmpty())
        EXPECT_EQ(second.port(), holder.serverPort());
    else
        EXPECT_NE(second.port(), holder.serverPort());
    EXPECT_FALSE(holder.hasPendingConnections());
    EXPECT_EQ(second.request("2+2;", 30000).text, "4");
    EXPECT_EQ(first.request("3+3;", 30000).text, "6");
}

TEST(MaximaSessionStartTest, AMissingProgramIsReported)
{
    MaximaSession session;
    EXPECT_FALSE(session.start("/nonexistent/maxima", 5000));
    EXPECT_FALSE(session.error().isEmpty());
    EXPECT_FALSE(session.isRunning());
}
