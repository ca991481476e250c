// The window's engine actions over a stand-in engine: the action-state table
// through start and stop, an engine that ends by itself, a window brought to
// the front after another changed the engine, no engine that can run, the
// plot size handed to the engine, a repeated choice that keeps the running
// gateway, and a stop while the engine's thread waits on what no stop cuts
// short.
#include "../calculation/FakeEngine.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "calculation/MathCalculation.h"
#include "document/EDocument.h"
#include "document/EDocumentPrefs.h"
#include "document/EInlineModel.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace faketest;

namespace {

// The engine actions by their menu texts, in the table's column order.
struct EngineActions {
    QAction* maxima = nullptr;
    QAction* mathematica = nullptr;
    QAction* options = nullptr;
    QAction* start = nullptr;
    QAction* stop = nullptr;

    std::vector<bool> enabled() const
    {
        return {maxima->isEnabled(), mathematica->isEnabled(), options->isEnabled(), start->isEnabled(),
                stop->isEnabled()};
    }
};

const std::vector<bool> kOpen{false, false, false, false, true};
const std::vector<bool> kClosed{true, true, true, true, false};

class WindowEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings of this process only: other test processes choose engines too.
        static QTemporaryDir settingsFolder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        GGateway::registerEngine("Fake", [] { return new FakeGateway("Fake"); });
        QSettings().setValue("math/engineName", "Fake");
        window_ = new QTarvolinWindow;
        window_->loadSettings();
        window_->show();
    }
    void TearDown() override
    {
        delete window_.data();
        delete other_.data();
        TStartup::closeEngine();
        GGateway::registerEngine("Fake", nullptr);
        QSettings().remove("math");
    }

    static EngineActions actionsOf(QTarvolinWindow* window)
    {
        EngineActions found;
        for (QAction* action : window->findChildren<QAction*>()) {
            const QString text = action->text();
            if (text == "Maxima")
                found.maxima = action;
            else if (text == "Mathematica")
                found.mathematica = action;
            else if (text == "Engine &Options...")
                found.options = action;
            else if (text == "Start &Engine")
                found.start = action;
            else if (text == "&Stop Engine")
                found.stop = action;
        }
        return found;
    }

    static FakeGateway* fake() { return dynamic_cast<FakeGateway*>(GGateway::getInstance()); }

    // Hands the running engine a calculation of held(1), which the held
    // engines' thread waits in.
    static void postHeldCalculation()
    {
        ScriptNode::init();
        ScriptNode* request = new ScriptCalculationObject(
            new ScriptFunctionObject(new ScriptSymbolObject("held"), new ScriptNumberObject("1")));
        request->validate();
        fake()->postEvaluation(new MathCalculation(request, ECalculationPlaceholder::Handle()));
    }

    static void activate(QTarvolinWindow* window)
    {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activation);
    }

    QPointer<QTarvolinWindow> window_;
    QPointer<QTarvolinWindow> other_;
};

} // namespace

TEST_F(WindowEngine, StartAndStopFollowTheActionStateTable)
{
    EngineActions actions = actionsOf(window_);
    ASSERT_TRUE(actions.maxima && actions.mathematica && actions.options && actions.start && actions.stop);
    EXPECT_EQ(actions.enabled(), kClosed);

    actions.start->trigger();
    ASSERT_NE(fake(), nullptr);
    EXPECT_TRUE(fake()->isOpen());
    EXPECT_EQ(fake()->opens, 1);
    EXPECT_EQ(actions.enabled(), kOpen);

    actions.stop->trigger();
    EXPECT_FALSE(fake()->isOpen());
    EXPECT_EQ(fake()->closes, 1);
    EXPECT_EQ(actions.enabled(), kClosed);
}

TEST_F(WindowEngine, AnEngineThatEndsByItselfPutsTheActionsBack)
{
    EngineActions actions = actionsOf(window_);
    actions.start->trigger();
    ASSERT_EQ(actions.enabled(), kOpen);
    fake()->close();
    emit fake()->engineLost("Maxima has stopped.");
    EXPECT_EQ(actions.enabled(), kClosed);
}

TEST_F(WindowEngine, AWindowBroughtToTheFrontShowsWhatAnotherLeft)
{
    other_ = new QTarvolinWindow;
    other_->loadSettings();
    EngineActions mine = actionsOf(window_);
    EngineActions theirs = actionsOf(other_);
    theirs.start->trigger();
    activate(window_);
    EXPECT_EQ(mine.enabled(), kOpen);
    theirs.stop->trigger();
    activate(window_);
    EXPECT_EQ(mine.enabled(), kClosed);
}

TEST_F(WindowEngine, WithNoEngineThatCanRunNothingOffersToRunOne)
{
    QSettings().setValue("math/engineName", "NoSuchEngine");
    other_ = new QTarvolinWindow;
    other_->loadSettings();
    activate(other_);
    EngineActions actions = actionsOf(other_);
    EXPECT_EQ(GGateway::getInstance(), nullptr);
    EXPECT_FALSE(actions.start->isEnabled());
    EXPECT_FALSE(actions.options->isEnabled());
    EXPECT_FALSE(actions.stop->isEnabled());
    EXPECT_TRUE(actions.maxima->isEnabled()) << "an engine can still be chosen";
}

TEST_F(WindowEngine, TheEngineDrawsPlotsAtTwiceNineTenthsOfThePage)
{
    actionsOf(window_).start->trigger();
    ASSERT_NE(fake(), nullptr);
    const int printable = window_->getView()->getDocument()->getPrefs().getPrintableWidth();
    const int dpi = window_->getView()->logicalDpiX();
    const int width = static_cast<int>(std::floor(2 * printable * 0.9 * dpi / 72.0 + 0.5));
    EXPECT_EQ(fake()->plotWidth(), width);
    EXPECT_EQ(fake()->plotHeight(), width * 3 / 4);
    if (printable == 468 && dpi == 72)
        EXPECT_EQ(fake()->plotWidth(), 842);
}

TEST_F(WindowEngine, ChoosingTheRunningEngineAgainKeepsIt)
{
    actionsOf(window_).start->trigger();
    GGateway* running = GGateway::getInstance();
    window_->chooseEngine("Fake");
    EXPECT_EQ(GGateway::getInstance(), running);
    EXPECT_TRUE(running->isOpen());
}

// Stop Engine answers at once while the engine's thread waits on what no
// stop cuts short; Start Engine starts no engine until that thread has
// ended, says so, and then starts one by itself, once.
TEST_F(WindowEngine, StopAnswersAtOnceWhileTheEnginesThreadIsHeldAndAStartWaitsForItsEnd)
{
    auto hold = std::make_shared<Hold>();
    ASSERT_GE(hold->ends[0], 0);
    int made = 0;
    GGateway::setEngine(QStringLiteral("None"));
    GGateway::registerEngine("Fake", [hold, &made] {
        ++made;
        return new HeldGateway(hold);
    });
    EngineActions actions = actionsOf(window_);
    actions.start->trigger();
    ASSERT_NE(fake(), nullptr);
    ASSERT_TRUE(fake()->isOpen());
    postHeldCalculation();
    ASSERT_TRUE(waitFor([&] { return hold->waiting.load(); }));
    const bool heldWhenAnswered = hold->answersWhileHeld([&] { actions.stop->trigger(); });
    EXPECT_TRUE(heldWhenAnswered) << "Stop Engine waited for the engine's thread";
    EXPECT_EQ(actions.enabled(), kClosed);
    ASSERT_TRUE(GGateway::engineEnding());
    actions.start->trigger();
    actions.start->trigger();
    EXPECT_FALSE(fake()->isOpen()) << "an engine started while the last one was still ending";
    EXPECT_EQ(fake()->opens, 1);
    EXPECT_EQ(window_->statusBar()->currentMessage().toStdString(),
              "The engine stopped last is still ending; it starts as soon as that has ended.");
    hold->release();
    EXPECT_TRUE(waitFor([&] { return fake()->isOpen(); })) << "nothing started the engine once it could";
    EXPECT_FALSE(GGateway::engineEnding());
    EXPECT_EQ(fake()->opens, 2) << "asked for twice, started once";
    EXPECT_EQ(actions.enabled(), kOpen);
    EXPECT_EQ(made, 1);
    actions.stop->trigger();
    ScriptNode::shutDown();
}

// A start asked for while the last engine was ending is dropped with the
// window that asked for it.
TEST_F(WindowEngine, AStartThatWaitsForTheLastEnginesEndGoesWithItsWindow)
{
    auto hold = std::make_shared<Hold>();
    ASSERT_GE(hold->ends[0], 0);
    GGateway::setEngine(QStringLiteral("None"));
    GGateway::registerEngine("Fake", [hold] { return new HeldGateway(hold); });
    EngineActions actions = actionsOf(window_);
    actions.start->trigger();
    ASSERT_NE(fake(), nullptr);
    postHeldCalculation();
    ASSERT_TRUE(waitFor([&] { return hold->waiting.load(); }));
    hold->answersWhileHeld([&] { actions.stop->trigger(); });
    ASSERT_TRUE(GGateway::engineEnding());
    actions.start->trigger();
    delete window_;
    window_ = nullptr;
    hold->release();
    ASSERT_TRUE(waitFor([] { return !GGateway::engineEnding(); }));
    // The turn of the loop a start would have been made on.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fake()->isOpen());
    EXPECT_EQ(fake()->opens, 1);
    ScriptNode::shutDown();
}
