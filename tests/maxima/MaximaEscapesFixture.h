// The fixture of the tests that drive a confined Maxima with raw text, as
// the next writer slip or a hostile Maxima build would: a home folder of the
// test's own, someone else's processes as decoys that must outlive the test,
// and a probe, a Python program of the test file's, run through Maxima's
// system() by the ELF loader, whose attempts each print "done" or "refused".
#pragma once

#include "tests/maxima/MaximaTestSupport.h"
#include "tests/support/ProcessEnds.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace escapes {

using Kind = MaximaReply::Kind;
using maximatest::KernelStandIn;

constexpr int kStartMs = 120000;
constexpr int kRequestMs = 60000;
inline const char* const kPython = "/usr/bin/python3";
// The argument that marks the processes a session leaves running: a sleep
// time holding this test process's id and a random part, so that it names
// none that another test, run beside this one, or anyone else started.
inline QString uniqueSleepMark()
{
    return QStringLiteral("6007.25%1%2")
        .arg(::getpid())
        .arg(QRandomGenerator::global()->bounded(100000, 1000000));
}
inline const QString kSleepMark = uniqueSleepMark();

// The processes one of whose arguments is the mark; with leaders, only
// those that lead a session of their own.
inline std::vector<long long> marked(bool leaders = false)
{
    const QByteArray mark = kSleepMark.toLatin1();
    std::vector<long long> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!entry.at(0).isDigit() || !cmdline.open(QIODevice::ReadOnly)
            || !cmdline.readAll().split('\0').contains(mark))
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (leaders && stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            // After the name: state, parent, group, session.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() < 4 || fields[3] != entry.toLatin1())
                continue;
        }
        found.push_back(entry.toLongLong());
    }
    return found;
}

class EscapesFixture : public ::testing::Test {
protected:
    // The probe's Python text, which takes what to attempt as its arguments.
    virtual const char* probeText() const = 0;

    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireMaxima());
        ASSERT_TRUE(maximatest::requireLandlock());
        QFile python(kPython);
        ASSERT_TRUE(python.open(QIODevice::ReadOnly)) << "the probes need " << kPython;
        loader_ = MaximaPrograms::elfInterpreter(python.read(64 * 1024));
        ASSERT_FALSE(loader_.isEmpty());
        ASSERT_TRUE(home_.isValid() && packages_.isValid());
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home_.path()));
        ASSERT_TRUE(QDir(home_.path()).mkpath("Documents") && QDir(home_.path()).mkpath(".ssh"));
        QFile key(home_.filePath(".ssh/id_test"));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("key");
        key.close();
        ASSERT_EQ(::chmod(QFile::encodeName(home_.filePath(".ssh")).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(key.fileName()).constData(), 0600), 0);
        startDecoys();
    }
    void TearDown() override
    {
        if (!savedHome_.isNull())
            qputenv("HOME", savedHome_);
        for (long long pid : marked())
            ::kill(pid_t(pid), SIGKILL);
        endDecoys();
    }

    // Someone else's processes with command lines like the ones this test
    // makes and looks for: a sleep of the usual length, and a program called
    // maxima told a port. The test leaves them as it found them: one killed
    // in error shows killed, exiting or ended, however briefly it has had.
    void startDecoys()
    {
        ASSERT_TRUE(decoyFolder_.isValid());
        const QString maxima = decoyFolder_.filePath(QStringLiteral("maxima"));
        const QString tail = QStandardPaths::findExecutable(QStringLiteral("tail"));
        ASSERT_TRUE(!tail.isEmpty() && QFile::link(tail, maxima));
        decoys_[0].start(QStringLiteral("/bin/sleep"), {QStringLiteral("6007.25")}, QIODevice::NotOpen);
        decoys_[1].start(maxima, {"-s", "4165", "-f", "/dev/null"}, QIODevice::NotOpen);
        for (QProcess& decoy : decoys_)
            ASSERT_TRUE(decoy.waitForStarted(kStartMs)) << decoy.program().toStdString();
        decoysStarted_ = true;
    }
    void endDecoys()
    {
        if (!decoysStarted_)
            return;
        for (QProcess& decoy : decoys_) {
            const testsupport::ProcessState now = testsupport::processState(decoy.processId());
            EXPECT_TRUE(decoy.state() != QProcess::NotRunning && now.runsFree())
                << "ended by the test: "
                << (decoy.program() + ' ' + decoy.arguments().join(' ')).toStdString() << " (" << now.text()
                << ")";
            decoy.kill();
            decoy.waitForFinished(kStartMs);
        }
    }

    ::testing::AssertionResult start(MaximaSession& session, quint16 port = 0)
    {
        session.setPackageFolder(packages_.path());
        if (!session.start("maxima", kStartMs, port))
            return ::testing::AssertionFailure() << session.error().toStdString();
        for (const std::string& line : MaximaStartup::commands(400, 300))
            if (session.request(line, kRequestMs).kind == Kind::Incomplete)
                return ::testing::AssertionFailure() << line << ": " << session.error().toStdString();
        return ::testing::AssertionSuccess();
    }

    static std::string answer(MaximaSession& session, const std::string& request)
    {
        const MaximaReply reply = session.request(request, kRequestMs);
        return reply.kind == Kind::Incomplete ? "(no answer: " + session.error().toStdString() + ")"
                                              : reply.text;
    }

    // A shell command as Maxima's system() runs it, with a program run by
    // the loader.
    std::string byLoader(const QString& program) const { return (loader_ + " " + program).toStdString(); }

    // Runs the probe through the session's Maxima; what each attempt came to.
    std::map<std::string, std::string> probe(MaximaSession& session, const QStringList& arguments)
    {
        // Written and read where the editor reaches Maxima's working folder.
        const QString folder = session.folder();
        const QString here = session.folderHere();
        QFile script(here + "/probe.py");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(probeText());
        script.close();
        const QString out = folder + "/probe.out";
        QFile::remove(here + "/probe.out");
        answer(session, "system(\"" + byLoader(kPython) + " " + folder.toStdString() + "/probe.py "
                            + arguments.join(' ').toStdString() + " > " + out.toStdString() + " 2>&1\")$");
        std::map<std::string, std::string> outcome;
        QFile result(here + "/probe.out");

        if (!result.open(QIODevice::ReadOnly))
            return outcome;
        for (const QByteArray& line : result.readAll().split('\n')) {
            for (const char* word : {" done", " refused"}) {
                const int at = line.indexOf(word);
                if (at > 0)
                    outcome[line.left(at).toStdString()] = line.mid(at + 1).toStdString();
            }
        }
        return outcome;
    }

    // Runs each with a started confined session in Maxima's own network,
    // where the system has one, and in the machine's; a session that does
    // not start fails the test and skips its network.
    void inEitherNetwork(const std::function<void(MaximaSession&)>& each)
    {
        const int kernel = MaximaConfinement::kernelAbi();
        for (const bool ownNetwork : {true, false}) {
            SCOPED_TRACE(ownNetwork ? "in its own network" : "in the machine's network");
            if (ownNetwork && !maximatest::ownNetworkHere())
                continue;
            KernelStandIn system(kernel, ownNetwork);
            MaximaSession session;
            const ::testing::AssertionResult started = start(session);
            EXPECT_TRUE(started);
            if (started)
                each(session);
        }
    }

    // The probe in an unconfined Maxima on the machine's network: the
    // control that shows a test would see the attempt succeed.
    std::map<std::string, std::string> probeUnconfined(const QStringList& arguments)
    {
        KernelStandIn none(0, false);
        MaximaSession session;
        EXPECT_TRUE(start(session));
        return probe(session, arguments);
    }

    QString loader_;
    QTemporaryDir home_;
    QTemporaryDir packages_;
    QByteArray savedHome_;
    QTemporaryDir decoyFolder_;
    QProcess decoys_[2];
    bool decoysStarted_ = false;
};

} // namespace escapes
