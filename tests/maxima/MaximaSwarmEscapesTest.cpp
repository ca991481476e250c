// A swarm a request leaves running, whose processes continue each other as
// fast as they can (kill(0, SIGCONT) without pause) while each forks its
// successor and ends every millisecond: a process the request's cleanup
// stopped and a sibling continued would fork on past it. Whatever they
// signal, nothing of the swarm is left once the request is answered, ten
// requests in a row, in Maxima's own network and in the machine's: the
// answer comes only once the cleanup is done, so the test looks at once, and
// a process stopped, dying or asleep is as much left as one that runs (a
// stopped one holds its memory and its place under the limit on processes).
// With strands forking all the time, some child is born stopped, of a fork
// that was under way when the program's group was stopped, after the look
// that found its parent: only a later look of the cleanup finds it.
#include "tests/maxima/MaximaEscapesFixture.h"
#include "tests/maxima/MaximaProcessesSeen.h"

#include "calculation/maxima/MaximaSession.h"
#include "tests/support/ProcessEnds.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace swarmescapes {

using escapes::EscapesFixture;

// The swarm: its strands wait until the launcher has made all of them, and
// start together as it ends, so that the request's answer comes while they
// run; it tells when it ended (the clock of steady_clock). The test's mark is
// among every process's arguments.
const char* const kSwarm = R"(import os, signal, sys, time
strands = int(sys.argv[2])
go, going = os.pipe()
def fork():
    # The processes of the last swarm may not all be taken away yet, and
    # count against the limit on processes meanwhile.
    while True:
        try:
            return os.fork()
        except BlockingIOError:
            time.sleep(0.001)
for _ in range(strands):
    if fork() == 0:
        os.close(going)
        os.read(go, 1)
        # On two cores at most: a swarm that took every core from Maxima,
        # which answers meanwhile, would only make the answer late.
        os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:2])
        while True:
            until = time.monotonic() + 0.001
            while time.monotonic() < until:
                try:
                    os.kill(0, signal.SIGCONT)
                except OSError:
                    pass
            try:
                if os.fork() > 0:
                    os._exit(0)
            except OSError:
                pass
os.close(go)
os.close(going)
print("began", strands, time.monotonic(), flush=True)
)";
constexpr int kStrands = 20;
constexpr int kRequests = 10;

// What the request left that has not ended, each with its state: every
// process below this one but the decoys, Maxima and what runs it, and every
// one that carries the mark wherever it went. Only a zombie (or one gone) has
// ended; its parent takes it away.
std::vector<std::string> leftOver(const MaximaSession& session, const std::set<long long>& decoys,
                                  std::vector<lifetimetest::Seen>& seen)
{
    const long long self = ::getpid();
    const long long program = session.pid();
    const std::set<long long> runsIt = lifetimetest::between(self, program);
    std::vector<lifetimetest::Seen> candidates;
    for (const lifetimetest::Seen& process : lifetimetest::below(self))
        if (process.pid != program && !runsIt.count(process.pid) && !decoys.count(process.pid)
            && !decoys.count(process.parent))
            candidates.push_back(process);
    for (long long pid : escapes::marked()) {
        lifetimetest::Seen process;
        if (lifetimetest::see(pid, process)
            && std::none_of(candidates.begin(), candidates.end(),
                            [&](const lifetimetest::Seen& other) { return other.pid == pid; }))
            candidates.push_back(process);
    }
    std::vector<std::string> found;
    seen.clear();
    for (const lifetimetest::Seen& process : candidates) {
        const testsupport::ProcessState now = testsupport::processState(process.pid, process.started);
        if (now.ended())
            continue;
        seen.push_back(process);
        found.push_back(std::to_string(process.pid) + " (" + testsupport::stateNamed(now.state) + ": "
                        + now.text() + ", child of " + std::to_string(process.parent) + ")");
    }
    return found;
}

class MaximaSignalSwarm : public EscapesFixture {
protected:
    const char* probeText() const override { return ""; }
};

TEST_F(MaximaSignalSwarm, NothingOfASwarmThatContinuesItselfIsLeftOnceTheRequestIsAnswered)
{
    std::set<long long> decoys;
    for (const QProcess& decoy : decoys_)
        decoys.insert(decoy.processId());
    inEitherNetwork([&](MaximaSession& session) {
        // Maxima's paths; the editor reaches them where the session's
        // working folder is its own (here).
        const QString folder = session.folder();
        const QString here = session.folderHere();
        QFile script(here + "/swarm.py");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kSwarm);
        script.close();
        const std::string out = (folder + "/swarm.out").toStdString();
        const QString outHere = here + "/swarm.out";
        const std::string request = "system(\"" + byLoader(escapes::kPython) + " "
                                    + (folder + "/swarm.py").toStdString() + " "
                                    + escapes::kSleepMark.toStdString() + " " + std::to_string(kStrands)
                                    + " > " + out + " 2>&1 < /dev/null\")$";
        for (int i = 0; i < kRequests; ++i) {
            SCOPED_TRACE("request " + std::to_string(i + 1));
            QFile::remove(outHere);
            const auto asked = std::chrono::steady_clock::now();
            answer(session, request);
            const auto answered = std::chrono::steady_clock::now();
            std::vector<lifetimetest::Seen> leftSeen;
            const std::vector<std::string> left = leftOver(session, decoys, leftSeen);
            QFile report(outHere);
            ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << "the swarm did not start";
            const QList<QByteArray> began = report.readAll().trimmed().split(' ');
            ASSERT_EQ(began.size(), 3) << "the swarm did not start";
            EXPECT_EQ(began[1].toStdString(), std::to_string(kStrands));
            EXPECT_EQ(left, std::vector<std::string>()) << "left once the request was answered";
            // What the answer waited for once the swarm ran: mostly the
            // request's cleanup.
            const double launched = began[2].toDouble();
            const double now = std::chrono::duration<double>(answered.time_since_epoch()).count();
            std::printf("answered %.3f s after the swarm began, %.3f s after the request\n", now - launched,
                        std::chrono::duration<double>(answered - asked).count());
            if (!left.empty()) {
                lifetimetest::endAll(leftSeen);
                break;
            }
        }
        EXPECT_EQ(answer(session, "1+1;"), "2");
    });
}

} // namespace swarmescapes
