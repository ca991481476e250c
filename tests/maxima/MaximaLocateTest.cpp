// Starting the engine where Maxima is not on PATH: the user is told that
// Maxima was not found and how to install it before the file chooser is
// offered, a cancelled start says why it did not start, a picked program that
// is not Maxima (scripts in a temporary folder) is refused within seconds and
// not kept, and a picked Maxima is kept.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "mathmodel/ScriptNode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace maximatest;

namespace {

// A folder of links to every program on PATH but maxima: PATH without Maxima,
// with the tools that shell scripts (Maxima's own launcher too) need.
QString pathWithoutMaxima(const QTemporaryDir& folder)
{
    const QString bin = folder.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    for (const QString& directory : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'))) {
        for (const QFileInfo& program : QDir(directory).entryInfoList(QDir::Files | QDir::Executable)) {
            const QString link = bin + QLatin1Char('/') + program.fileName();
            if (program.fileName() != QLatin1String("maxima") && !QFileInfo::exists(link))
                QFile::link(program.absoluteFilePath(), link);
        }
    }
    return bin;
}

QString writeProgram(const QTemporaryDir& folder, const QString& name, const QByteArray& body)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/bash\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file.fileName();
}

// Answers what open() shows as a user would: the notice that Maxima was not
// found (Locate or Cancel), then the file chooser (a program or Cancel).
class LocatingUser {
public:
    LocatingUser(bool locate, QString pick) : locate_(locate), pick_(std::move(pick))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(20);
    }

    QString notice; // the notice's text
    int noticesShown = 0;
    int choosersShown = 0;

private:
    // Acts on every tick while the dialog shows, and counts each dialog once.
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        const bool seen = modal && modal == seen_;
        if (auto* box = qobject_cast<QMessageBox*>(modal);
            box && box->objectName() == QLatin1String("maximaNotFound")) {
            if (!seen) {
                seen_ = box;
                ++noticesShown;
                notice = box->text();
            }
            for (QAbstractButton* button : box->buttons())
                if ((button->text().remove(QLatin1Char('&')) == QLatin1String("Locate Maxima..."))
                    == locate_) {
                    button->click();
                    return;
                }
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            if (!seen) {
                seen_ = chooser;
                ++choosersShown;
            }
            if (pick_.isEmpty()) {
                chooser->reject();
            } else {
                // Typed as a user would: selectFile() leaves a focused name field alone.
                if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(pick_);
                QMetaObject::invokeMethod(chooser, "accept");
            }
        }
    }

    bool locate_;
    QString pick_;
    QPointer<QWidget> seen_;
    QTimer timer_;
};

class MaximaLocate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        maxima_ = QStandardPaths::findExecutable(QStringLiteral("maxima"));
        usePrivateSettings();
        // No program set: the engine looks for maxima on PATH.
        testsupport::MaximaSettings wanted;
        wanted.program.clear();
        testsupport::useMaximaSettings(wanted);
        path_ = qgetenv("PATH");
        qputenv("PATH", pathWithoutMaxima(folder_).toLocal8Bit());
        ASSERT_TRUE(QStandardPaths::findExecutable(QStringLiteral("maxima")).isEmpty());
        ScriptNode::init();
        makeGateway();
    }
    void TearDown() override
    {
        GGateway::setEngine(QStringLiteral("None"));
        gateway_ = nullptr;
        ScriptNode::shutDown();
        qputenv("PATH", path_);
    }
    void makeGateway()
    {
        gateway_ = testsupport::makeMaximaGateway(QSize(400, 300));
        ASSERT_NE(gateway_, nullptr);
    }
    bool pathStored() const { return QSettings().contains(QStringLiteral("math/maximaPath")); }

    QTemporaryDir folder_;
    QString maxima_;
    QByteArray path_;
    RecordingView view_;
    GMaximaGateway* gateway_ = nullptr;
};

} // namespace

TEST_F(MaximaLocate, TheUserIsToldMaximaWasNotFoundBeforeTheChooserAndACancelSaysSo)
{
    const struct {
        const char* what;
        bool locate;
        int choosers;
    } cases[] = {
        {"Cancel on the notice", false, 0},
        {"Cancel in the chooser", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocatingUser user(c.locate, QString());
        EXPECT_FALSE(gateway_->open(&view_));
        EXPECT_EQ(user.noticesShown, 1);
        EXPECT_TRUE(user.notice.startsWith("Maxima was not found.")) << user.notice.toStdString();
        EXPECT_TRUE(user.notice.contains("sudo apt install maxima maxima-share gnuplot-nox"))
            << user.notice.toStdString();
        EXPECT_EQ(user.choosersShown, c.choosers);
        ASSERT_FALSE(view_.messages.empty());
        EXPECT_EQ(view_.messages.back().toStdString(), "Maxima was not started: it was not found.");
        EXPECT_FALSE(gateway_->isStarting());
        EXPECT_FALSE(pathStored());
    }
}

namespace {

// A picked program that is not Maxima (a script that runs programs of its
// own, which the confinement of a real Maxima would not let it: it runs as
// where the kernel has no Landlock) and why it is refused.
struct NotMaxima {
    const char* name;
    const char* body;
    const char* reason;
};

const NotMaxima kNotMaxima[] = {
    {"NeverConnects", "exec sleep 60\n", "Maxima did not connect in time."},
    {"EndsAtOnce", "echo 'not Maxima'\n", "Maxima ended before it connected."},
    {"ConnectsAndSaysSomethingElse",
     "exec 3<>/dev/tcp/127.0.0.1/$2 || exit 1\necho hello >&3\nexec sleep 60\n",
     "Maxima did not announce itself."},
};

// Named in the test's name.
void PrintTo(const NotMaxima& program, std::ostream* out)
{
    *out << program.name;
}

// Each program a test of its own, so that they run side by side: the one
// that never connects waits out all the time a picked program is given.
class MaximaLocatePick : public MaximaLocate, public ::testing::WithParamInterface<NotMaxima> {};

} // namespace

TEST_P(MaximaLocatePick, OfAProgramThatIsNotMaximaIsRefusedWithinSecondsAndNotKept)
{
    const KernelStandIn unconfined(0);
    const NotMaxima& c = GetParam();
    const QString program = writeProgram(folder_, QStringLiteral("program"), c.body);
    int lost = 0;
    QMetaObject::Connection watch = QObject::connect(gateway_, &GGateway::engineLost, [&lost] { ++lost; });
    {
        LocatingUser user(true, program);
        ASSERT_TRUE(gateway_->open(&view_)) << "launched; the refusal comes later";
        EXPECT_EQ(user.noticesShown, 1);
        EXPECT_EQ(user.choosersShown, 1);
    }
    // A few seconds, not the minute a chosen Maxima is given to start.
    ASSERT_TRUE(waitFor([&] { return lost == 1; }, 40000)) << "not refused";
    QObject::disconnect(watch);
    EXPECT_FALSE(gateway_->isOpen());
    EXPECT_EQ(
        gateway_->lastError().toStdString(),
        QStringLiteral("The program %1 did not answer as Maxima: %2 It is not kept as Maxima's location.")
            .arg(program, c.reason)
            .toStdString());
    EXPECT_FALSE(pathStored());
    EXPECT_TRUE(gateway_->maximaPath().isEmpty());
    // The next start asks again: the pick was not kept.
    LocatingUser again(false, QString());
    EXPECT_FALSE(gateway_->open(&view_));
    EXPECT_EQ(again.noticesShown, 1);
    // Nor by a gateway made anew, as at the next start of the editor.
    makeGateway();
    EXPECT_TRUE(gateway_->maximaPath().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(NotMaxima, MaximaLocatePick, ::testing::ValuesIn(kNotMaxima),
                         [](const ::testing::TestParamInfo<NotMaxima>& info) { return info.param.name; });

TEST_F(MaximaLocate, APickedMaximaIsKept)
{
    // Found before the fixture took it off PATH.
    ASSERT_TRUE(
        testsupport::requireProgram(maxima_.isEmpty() ? QStringLiteral("maxima") : maxima_, "maxima"));
    int ready = 0;
    QObject::connect(gateway_, &GGateway::engineReady, [&ready] { ++ready; });
    LocatingUser user(true, maxima_);
    ASSERT_TRUE(testsupport::openMaxima(gateway_, &view_));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(QSettings().value(QStringLiteral("math/maximaPath")).toString(), maxima_);
    EXPECT_EQ(gateway_->maximaPath(), maxima_);
}
