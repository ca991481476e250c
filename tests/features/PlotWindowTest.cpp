// A plot in the real window: an engine answer without a usable picture, or
// one the engine reports as failed, keeps the plot's picture and puts "Plot
// failed" (with the engine's reason, when it gave one) in the window's status
// bar, where the user sees it.
#include "../document/DocModelSupport.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "features/E2dPlotter.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"

#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An engine that keeps each request's plot and fresh image path, writes no
// picture itself and forgets a plot that goes.
class AnsweringGateway : public GGateway {
public:
    bool open(TView* view) override
    {
        setWidget(view);
        setOpened(true);
        return true;
    }
    void close() override { setOpened(false); }
    QString engineName() const override { return QStringLiteral("WindowPlotFake"); }
    void do2dPlot(GPlotTarget* plot, E2dPlotSettings*, ScriptList* expressions) override
    {
        if (expressions)
            expressions->free();
        asked.emplace_back(plot, folder.filePath(QStringLiteral("plot-%1.png").arg(asked.size())));
    }
    void forgetPlotter(GPlotTarget* plot) override
    {
        for (auto& request : asked)
            if (request.first == plot)
                request.first = nullptr;
    }
    std::vector<std::pair<GPlotTarget*, QString>> asked;
    QTemporaryDir folder;
};

} // namespace

TEST(PlotInWindow, AnAnswerWithoutAPictureKeepsTheOldOneAndTheStatusBarSaysSo)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    ScriptNode::init();
    QTarvolinWindow window;
    QTarvolinWidget* view = window.getView();
    GGateway::registerEngine("WindowPlotFake", [] { return new AnsweringGateway; });
    GGateway::setEngine("WindowPlotFake");
    auto* gateway = static_cast<AnsweringGateway*>(GGateway::getInstance());
    gateway->open(view);

    EDocument* document = view->getDocument();
    auto* paragraph = static_cast<EParagraph*>(document->getFlow()->getElement(0));
    ASSERT_NE(paragraph, nullptr);
    auto* plot = new E2dPlotter(1);
    paragraph->appendComponent(plot);
    paragraph->markChanged(true);
    docmodel::layOut(document);
    const qint64 picture = plot->getPixmap().cacheKey();

    struct Case {
        const char* name;
        const char* fileBytes;    // null: no file at the path
        const char* engineReason; // non-null: the engine reports a failure
        const char* status;
    };
    const Case cases[] = {
        {"missing file", nullptr, nullptr, "Plot failed"},
        {"empty file", "", nullptr, "Plot failed"},
        {"not a picture", "GIF89a, or so it says", nullptr, "Plot failed"},
        {"engine failure", nullptr, "Maxima drew no picture.", "Plot failed: Maxima drew no picture."},
    };
    for (const Case& c : cases) {
        window.statusBar()->clearMessage();
        ASSERT_TRUE(plot->replot()) << c.name;
        const auto request = gateway->asked.back();
        ASSERT_EQ(request.first, plot) << c.name;
        if (c.fileBytes) {
            QFile file(request.second);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.fileBytes);
        }
        if (c.engineReason)
            plot->replotFailed(QString::fromLatin1(c.engineReason), gateway->getWidget());
        else
            plot->replotComplete(request.second, gateway->getWidget());
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(plot->getPixmap().cacheKey(), picture) << c.name;
        EXPECT_FALSE(QFile::exists(request.second)) << c.name;
    }

    GGateway::setEngine(QStringLiteral("None"));
    GGateway::registerEngine("WindowPlotFake", nullptr);
}
