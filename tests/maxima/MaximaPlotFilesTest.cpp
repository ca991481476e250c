// The pictures of Maxima plots that no plot takes: the answer to a plot that
// went before Maxima finished, and a request Maxima refused, must leave no
// file in the private folder; only the pictures handed to a plot stay, for
// the plot to take and remove. Runs against the real Maxima; skipped where
// maxima is not on PATH.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/GPlotTarget.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "mathmodel/ScriptNode.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace maximatest;

namespace {

QStringList picturesIn(const QString& folder)
{
    QStringList paths;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        paths << file.absoluteFilePath();
    paths.sort();
    return paths;
}

} // namespace

TEST(MaximaPlotFiles, OnlyThePicturesHandedToAPlotStayInTheFolder)
{
    ASSERT_TRUE(requireMaxima());
    usePrivateSettings();
    testsupport::useMaximaSettings();
    ScriptNode::init();
    GMaximaGateway* gateway = testsupport::makeMaximaGateway(QSize(200, 150));
    RecordingView view;
    ASSERT_TRUE(testsupport::openMaxima(gateway, &view));
    const QString folder = GMaximaGateway::plotFolder();
    const QStringList before = picturesIn(folder);

    E2dPlotSettings range{"x", "", "0", "10", "", ""};
    E2dPlotSettings refused{"x", "", "0", "\"abc\"", "", ""};
    RecordingPlot kept;
    RecordingPlot broken;
    RecordingPlot last;
    gateway->do2dPlot(&kept, &range, sineOfX());
    {
        RecordingPlot gone;
        gateway->do2dPlot(&gone, &range, sineOfX());
    } // deleted while Maxima draws
    gateway->do2dPlot(&broken, &refused, sineOfX());
    gateway->do2dPlot(&last, &range, sineOfX());
    // Maxima answers in order: once the last is done, every answer is in.
    ASSERT_TRUE(waitFor([&] { return last.completed.size() + last.failures.size() == 1; }));
    ASSERT_EQ(kept.completed.size(), 1u);
    ASSERT_EQ(last.completed.size(), 1u);
    EXPECT_EQ(broken.failures.size(), 1u);

    QStringList expected = before;
    expected << QFileInfo(kept.completed[0]).absoluteFilePath()
             << QFileInfo(last.completed[0]).absoluteFilePath();
    expected.sort();
    EXPECT_EQ(picturesIn(folder), expected);

    GGateway::setEngine(QStringLiteral("None"));
    ScriptNode::shutDown();
}
