// A plot in the real window: an engine answer without a usable picture, or
// one the engine reports as failed, keeps the plot's picture and puts "Plot
// failed" (with the engine's reason, when it gave one) in the window's status
// bar, where the user sees it. The engine belongs to the window that started
// it; a plot in another window reports there, also once that first window
// has closed. A window closing under a plot's settings dialog takes the
// dialog along.
#include "PlotWindowSupport.h"

#include "../document/DocModelSupport.h"
#include "../support/WaitFor.h"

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
#include "features/E3dPlotter.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace plotwindowtest;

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
        ASSERT_TRUE(testsupport::waitFor([plot] { return !plot->isReadingPicture(); })) << c.name;
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(plot->getPixmap().cacheKey(), picture) << c.name;
        EXPECT_FALSE(QFile::exists(request.second)) << c.name;
    }

    GGateway::setEngine(QStringLiteral("None"));
    GGateway::registerEngine("WindowPlotFake", nullptr);
}

TEST(PlotInWindow, APlotInAnotherWindowReportsThereAlsoAfterTheEnginesWindowClosed)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    ScriptNode::init();
    auto starter = std::make_unique<QTarvolinWindow>();
    QTarvolinWindow other;
    GGateway::registerEngine("WindowPlotFake", [] { return new AnsweringGateway; });
    GGateway::setEngine("WindowPlotFake");
    auto* gateway = static_cast<AnsweringGateway*>(GGateway::getInstance());
    gateway->open(starter->getView());
    E2dPlotter* plot = addPlot(other);

    // Handed the engine's view, a failure still shows in the plot's window.
    ASSERT_TRUE(plot->replot());
    plot->replotComplete(gateway->asked.back().second, gateway->getWidget());
    ASSERT_TRUE(testsupport::waitFor([plot] { return !plot->isReadingPicture(); }));
    EXPECT_EQ(other.statusBar()->currentMessage(), QStringLiteral("Plot failed"));
    EXPECT_TRUE(starter->statusBar()->currentMessage().isEmpty());

    // The engine's window closes while a request is out: the engine reports
    // to a window that is still there, and the answer reaches the plot.
    ASSERT_TRUE(plot->replot());
    starter.reset();
    EXPECT_EQ(gateway->getWidget(), other.getView());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(gateway->asked.back().second, "PNG"));
    plot->replotComplete(gateway->asked.back().second, gateway->getWidget());
    ASSERT_TRUE(testsupport::waitFor([plot] { return !plot->isReadingPicture(); }));
    EXPECT_EQ(plot->getPixmap().toImage().pixelColor(0, 0), QColor(Qt::green));

    GGateway::setEngine(QStringLiteral("None"));
    GGateway::registerEngine("WindowPlotFake", nullptr);
}

// The settings dialog of a plot is parented to the plot's window. When that
// window closes while the dialog is open (the program quits, say), the
// dialog goes with it and counts as cancelled; the plot, gone with its
// document, is not touched again.
TEST(PlotInWindow, AWindowClosingUnderThePlotsSettingsDialogTakesTheDialogAlong)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    ScriptNode::init();
    struct Case {
        const char* what;
        std::function<EPlotter*(QTarvolinWindow&)> add;
        const char* dialogClass;
    };
    const Case cases[] = {
        {"2d", [](QTarvolinWindow& w) -> EPlotter* { return addPlot<E2dPlotter>(w); }, "Plot2dOptionsDialog"},
        {"3d", [](QTarvolinWindow& w) -> EPlotter* { return addPlot<E3dPlotter>(w); }, "Plot3dOptionsDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<QTarvolinWindow>();
        EPlotter* plot = c.add(*window);
        const std::weak_ptr<const void> alive = plot->lifeline();
        std::string shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && qobject_cast<QDialog*>(widget) && window) {
                    shown = widget->metaObject()->className();
                    window.reset();
                    return;
                }
        });
        poll.start(5);
        EXPECT_FALSE(plot->doPlotOptions());
        EXPECT_EQ(shown, c.dialogClass);
        EXPECT_TRUE(alive.expired());
    }
}
