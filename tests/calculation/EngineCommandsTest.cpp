// The Calculation menu's engine commands on a real window: starting an engine
// sets the plot size from the page and disables the choice, the start and the
// options until the engine is stopped; an engine that refuses to open changes
// nothing.
#include "FakeEngine.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "calculation/GUnavailableGateway.h"
#include "document/EInlineModel.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>

using namespace faketest;

namespace {

// Drives a real window's engine commands against two engines registered only for these tests, one
// that opens and one that refuses. Each test chooses an engine through the window, starts it, then
// compares the current gateway's state with which of the start and stop actions are enabled. The
// engine registry and the current gateway are reached through static calls and outlast a test, so
// the teardown resets both.
class EngineCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        GGateway::registerEngine("TestEngine", [] { return new FakeGateway("TestEngine"); });
        GGateway::registerEngine("Refusing", [] { return new GUnavailableGateway("Refusing"); });
        window_ = std::make_unique<QTarvolinWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the gateway it worked with is still current; the factories
        // are replaced with null last, once neither engine is in use.
        window_.reset();
        GGateway::setEngine("None");
        GGateway::registerEngine("TestEngine", nullptr);
        GGateway::registerEngine("Refusing", nullptr);
    }

    std::unique_ptr<QTarvolinWindow> window_;
};

} // namespace

TEST_F(EngineCommands, StartAndStopSwitchWhichCommandsAreOffered)
{
    window_->chooseEngine("TestEngine");
    ASSERT_TRUE(window_->startEngineAction()->isEnabled());
    EXPECT_FALSE(window_->stopEngineAction()->isEnabled());

    window_->startEngine();
    GGateway* gateway = GGateway::getInstance();
    ASSERT_NE(gateway, nullptr);
    EXPECT_TRUE(gateway->isOpen());
    EXPECT_GT(gateway->plotWidth(), 0);
    // The product is taken before the integer division, so a width of 401 expects 1203 / 4 = 300.
    EXPECT_EQ(gateway->plotHeight(), gateway->plotWidth() * 3 / 4);
    EXPECT_FALSE(window_->startEngineAction()->isEnabled());
    EXPECT_TRUE(window_->stopEngineAction()->isEnabled());

    window_->stopEngine();
    // The pointer fetched before the stop is read again here, so stopping has to close the gateway
    // without destroying it.
    EXPECT_FALSE(gateway->isOpen());
    EXPECT_TRUE(window_->startEngineAction()->isEnabled());
    EXPECT_FALSE(window_->stopEngineAction()->isEnabled());
}

TEST_F(EngineCommands, AnEngineThatDoesNotOpenChangesNothing)
{
    window_->chooseEngine("Refusing");
    window_->startEngine();
    // A refusal leaves the chosen gateway current but closed, so callers must ask isOpen() and not
    // just test for null.
    ASSERT_NE(GGateway::getInstance(), nullptr);
    EXPECT_FALSE(GGateway::getInstance()->isOpen());
    EXPECT_TRUE(window_->startEngineAction()->isEnabled());
    EXPECT_FALSE(window_->stopEngineAction()->isEnabled());
}
