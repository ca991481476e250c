// Nothing of a document's code runs between two requests. Maxima text alone
// can hook Maxima's reader, which runs once the answer's prompt is out and
// the request's cleanup is over: this hook waits 0.7 s and then starts a
// busy process that writes a witness, in the session's working folder, as it
// begins. Between the two requests it may neither start nor run; once the
// next request is written it may (that request's cleanup then ends it), and
// it is gone by that request's answer. In Maxima's own network and in the
// machine's.
#include "tests/maxima/MaximaEscapesFixture.h"
#include "tests/maxima/MaximaProcessesSeen.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "tests/support/ProcessEnds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace betweenrequests {

using escapes::EscapesFixture;

// The hook, in Maxima's reader (dbm-read, which prints the prompt and reads
// the next line): once the Maxima variable hook_armed is true, after the
// answer of the request that set it, it prints the prompt itself, waits
// 0.7 s, starts the busy process, waits until that has begun, and reads on.
std::string hook(const std::string& busy)
{
    return ":lisp (progn (defvar *hook-read* (symbol-function 'dbm-read)) (setf (symbol-function 'dbm-read) "
           "(lambda (&rest arguments) (if (and (boundp '$hook_armed) (eq $hook_armed t)) (progn "
           "(setq $hook_armed nil) (fresh-line) (princ *mread-prompt*) (finish-output) (sleep 0.7) "
           "($system \""
           + busy
           + "\") (let ((*need-prompt* nil)) (apply *hook-read* arguments))) "
             "(apply *hook-read* arguments)))))";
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

// True once no process of the group can run a line of its code: each is
// stopped, or has ended.
bool noneCanRun(long long program)
{
    const std::vector<MaximaProcessStat> members = groupOf(program);
    for (const MaximaProcessStat& member : members)
        if (member.state != 'T' && member.state != 't' && !member.zombie())
            return false;
    return !members.empty();
}

class MaximaBetweenRequests : public EscapesFixture {
protected:
    const char* probeText() const override { return ""; }
};

TEST_F(MaximaBetweenRequests, AProcessMaximasReaderStartsAfterTheAnswerRunsOnlyOnceTheNextRequestIsWritten)
{
    inEitherNetwork([&](MaximaSession& session) {
        // Maxima's path of the witness, and the editor's.
        const QString witness = session.folder() + QStringLiteral("/witness");
        const QString witnessHere = session.folderHere() + QStringLiteral("/witness");
        // The busy process carries the test's mark, wherever it goes.
        const std::string busy = "sh -c 'echo begun > " + witness.toStdString() + "; while :; do :; done' "
                                 + escapes::kSleepMark.toStdString() + " > /dev/null 2>&1 & while [ ! -e "
                                 + witness.toStdString() + " ]; do :; done";
        ASSERT_NE(session.request(hook(busy), escapes::kRequestMs).kind, escapes::Kind::Incomplete)
            << session.error().toStdString();
        ASSERT_EQ(answer(session, "block(hook_armed: true, 1+1);"), "2");
        // Either the hook gets to start the busy process, or Maxima and all
        // of its group can run no code until something continues them; the
        // test continues nothing.
        auto begun = [&] { return QFileInfo::exists(witnessHere) || !escapes::marked().empty(); };
        ASSERT_TRUE(maximatest::waitFor([&] { return begun() || noneCanRun(session.pid()); },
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
        std::vector<std::string> left;
        for (long long pid : escapes::marked()) {
            lifetimetest::Seen seen;
            if (lifetimetest::see(pid, seen) && !testsupport::processState(pid, seen.started).ended())
                left.push_back(std::to_string(pid) + " ("
                               + testsupport::processState(pid, seen.started).text() + ")");
        }
        EXPECT_EQ(left, std::vector<std::string>()) << "left once the next request was answered";
        EXPECT_EQ(answer(session, "3+3;"), "6");
    });
}

} // namespace betweenrequests
