// A received document: its 2-d plot stores range texts that the one-line
// parser reads as names and numbers (map[system, ...]). Written to a file,
// read back and computed with the real Maxima, the plot is refused by name
// before anything is sent, and no command runs. Skipped where maxima is not
// on PATH (CI has it).
#include "../document/DocModelSupport.h"
#include "tests/support/RealMaxima.h"

#include "calculation/GPlotTarget.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "document/ECompList.h"
#include "features/E2dPlotter.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class RecordingPlot : public GPlotTarget {
public:
    bool doPlotOptions() override { return false; }
    void replotPending() override { ++pending; }
    void replotComplete(const QString& imagePath, TView*) override { completed.push_back(imagePath); }
    void replotFailed(const QString& message, TView*) override { failures.push_back(message); }
    int pending = 0;
    std::vector<QString> completed;
    std::vector<QString> failures;
};

// The plot as the document reader makes it, with its expressions as the
// plot hands them to the engine.
class OpenedPlot : public E2dPlotter {
public:
    using EPlotter::parsedExpressions;
};

} // namespace

TEST(MaximaDocumentFile, APlotRangeFromAReceivedDocumentNeverRunsACommand)
{
    ASSERT_TRUE(testsupport::requireMaxima());
    testsupport::usePrivateSettings();
    testsupport::useMaximaSettings();
    docmodel::startModel();

    // Maxima runs in this process's folder: a command would make the marker here.
    const QString name = QStringLiteral("kxmarker%1").arg(::getpid());
    const QString marker = QDir::current().filePath(name);
    QFile::remove(marker);
    const QString attack = QStringLiteral("map[system,g[sconcat[touch,ascii[32],%1]]]").arg(name);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("received.plot"));
    {
        E2dPlotSettings stored;
        stored.xVar = QStringLiteral("x");
        stored.xMin = QStringLiteral("0");
        stored.xMax = attack;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        E2dPlotter plot(stored, QPixmap::fromImage(picture), 100.0f);
        plot.addExpression(new ECompList(QStringLiteral("x")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TOutStream out(&file);
        plot.writeTo(&out);
        out.flush();
    }

    ScriptNode::init();
    GMaximaGateway* gateway = testsupport::makeMaximaGateway(QSize(400, 300));
    ASSERT_TRUE(testsupport::openMaxima(gateway, nullptr));

    OpenedPlot opened;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TInStream in(&file, true);
        opened.readFrom(&in);
    }
    ASSERT_EQ(opened.settings().xMax, attack);
    RecordingPlot plot;
    gateway->do2dPlot(&plot, &opened.settings(), opened.parsedExpressions());
    EXPECT_EQ(plot.pending, 0) << "the plot was sent";
    ASSERT_TRUE(
        testsupport::waitFor([&] { return plot.completed.size() + plot.failures.size() == 1; }, 60000));
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a received document ran a Maxima command";
    ASSERT_EQ(plot.failures.size(), 1u);
    EXPECT_TRUE(plot.failures[0].contains(QLatin1String("sent to Maxima"))) << plot.failures[0].toStdString();

    // The same plot with a range of numbers is drawn: only the range was refused.
    opened.settings().xMax = QStringLiteral("1");
    RecordingPlot drawn;
    gateway->do2dPlot(&drawn, &opened.settings(), opened.parsedExpressions());
    ASSERT_TRUE(
        testsupport::waitFor([&] { return drawn.completed.size() + drawn.failures.size() == 1; }, 60000));
    EXPECT_EQ(drawn.completed.size(), 1u) << (drawn.failures.empty() ? "" : drawn.failures[0].toStdString());
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a received document ran a Maxima command";
    QFile::remove(marker);
    GGateway::setEngine(QStringLiteral("None"));
    ScriptNode::shutDown();
    QSettings().remove(QStringLiteral("math"));
}
