// Variable displays and the variable floater: the shown texts, what the
// variable dialog's answers do, a stored link that leads to no variable, and
// the sliders' logarithmic scaling.
#include "drawing/editor/DVarDisplay.h"
#include "drawing/editor/QVarDisplayCluster.h"
#include "framework/TPublisher.h"
#include "tests/drawingtools/ToolFixture.h"

#include <QLabel>
#include <QSlider>
#include <cmath>
#include <memory>

namespace {
// Follows a variable's value from the variable to its displayed text and back through the dialog
// and the slider. A display subscribes to its variable and rewrites its text on each change. The
// dialog's answer either takes effect at once and returns null or returns a command, which changes
// the value when the view runs it. Slider rows work from the value at the press, so draggingStarts
// has to come before the moves that count.
class VariableDisplayTest : public ToolFixture {};

// A publisher that is not a variable, used as the wrong target of a link.
class Stranger : public TPublisher {};
} // namespace

TEST_F(VariableDisplayTest, ShowsSixSignificantDigits)
{
    struct Case {
        double value;
        const char* text;
    };
    // The 'g' format turns to an exponent once six digits cannot hold the whole part, as with
    // 2.5e6, or below 1e-4; 1e-4 itself is still written out.
    const Case cases[] = {
        {3.14159265, "3.14159"}, {2.5e6, "2.5e+06"}, {1e-4, "0.0001"}, {-0.5, "-0.5"}, {42, "42"}};
    for (const Case& c : cases) {
        DVariable v(c.value, false);
        DVarDisplay display(&v);
        EXPECT_EQ(display.getText(), c.text) << c.value;
        v.setValue(c.value * 2);
        EXPECT_EQ(display.getText(), QString::number(c.value * 2, 'g', 6)) << "follows every change";
    }
    EXPECT_EQ(DVarDisplay().getText(), "0.0");
}

TEST_F(VariableDisplayTest, TheDialogsAnswers)
{
    DVariable* v = drawing->getNamedVariable("r");
    v->setValue(3.14159);
    DVarDisplay display(v);
    // Within 0.01: no step, the typed text stays.
    EXPECT_EQ(display.applyDialog("3.145", false), nullptr);
    EXPECT_EQ(display.getText(), "3.145");
    EXPECT_FALSE(display.valuesDiffer());
    // A lock alone is applied at once.
    EXPECT_EQ(display.applyDialog("3.145", true), nullptr);
    EXPECT_TRUE(v->isFixed());
    // Unlocks again, so that the next answer changes the value alone.
    v->setFixed(false);
    // A new value is one "Update Variable" step.
    TTarvolinCommand* step = display.applyDialog("4", false);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->id(), 42);
    EXPECT_TRUE(display.valuesDiffer()) << "green until the drawing takes the value";
    view.postCommand(step);
    EXPECT_DOUBLE_EQ(v->getValue(), 4);
    EXPECT_EQ(display.getText(), "4");
    view.undo.undo();
    EXPECT_DOUBLE_EQ(v->getValue(), 3.14159);
}

TEST_F(VariableDisplayTest, TheLockChangeJoinsTheUpdateStep)
{
    DVariable* v = drawing->getNamedVariable("r");
    v->setValue(1);
    DVarDisplay display(v);
    // Value and lock both differ here, and the lock waits for the command instead of being applied
    // at once as above.
    TTarvolinCommand* step = display.applyDialog("5", true);
    ASSERT_NE(step, nullptr);
    view.postCommand(step);
    EXPECT_TRUE(v->isFixed());
    EXPECT_DOUBLE_EQ(v->getValue(), 5);
    EXPECT_EQ(view.undo.count(), 1);
    view.undo.undo();
    EXPECT_FALSE(v->isFixed()) << "one undo takes back the lock with the value";
    EXPECT_DOUBLE_EQ(v->getValue(), 1);
    view.undo.redo();
    EXPECT_TRUE(v->isFixed());
}

TEST_F(VariableDisplayTest, ALinkToSomethingElseLeavesTheDisplayWithoutAVariable)
{
    Stranger stranger;
    auto display = std::make_unique<DVarDisplay>();
    display->setPublisher(&stranger);
    EXPECT_EQ(display->getVariable(), nullptr);
    EXPECT_FALSE(display->valuesDiffer());
    EXPECT_EQ(display->applyDialog("7", true), nullptr);
    stranger.notifySubscribers();
    EXPECT_EQ(display->getText(), "0.0") << "nothing to edit, and notifications of a stranger change nothing";
    display.reset();
}

TEST(VariableSlider, ScalesLogarithmicallyAroundThePressValue)
{
    struct Case {
        double base;
        int position;
        double value;
    };
    // The value is base * exp(position / 20): position 20 multiplies by e and -40 by exp(-2). The
    // sign of the base is kept, and a base of 0 stays 0 wherever the slider stands.
    const Case cases[] = {
        {2, 20, 2 * std::exp(1.0)},   {2, 0, 2},  {5, -40, 5 * std::exp(-2.0)},
        {-3, 40, -3 * std::exp(2.0)}, {0, 33, 0}, {1, 1, std::exp(0.05)},
        {1, 10, std::exp(0.5)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QVarDisplayWidget::scaledValue(c.base, c.position), c.value, 1e-12)
            << c.base << "@" << c.position;
    EXPECT_NEAR(QVarDisplayWidget::scaledValue(2, 20), 5.4366, 1e-4);
}

TEST_F(VariableDisplayTest, SliderDragsScaleFromThePressAndSpringBack)
{
    DVariable* v = drawing->getNamedVariable("k");
    v->setValue(2);
    // The record has a variable of its own, apart from the drawing's "k"; the row reads this one.
    DVarRecord record("k", new DVariable(2, false));
    QVarDisplayWidget row(&record);
    QSlider* slider = row.slider();
    // Moved by the keyboard: no drag, no value.
    slider->setValue(10);
    row.sliderMoved(10);
    EXPECT_EQ(row.getLastValue(), 0);
    // The press takes 2 as the base, so position 20 gives 2e, about 5.4366. On release the handle
    // returns to 0, ready for a drag from the new value.
    row.draggingStarts();
    row.sliderMoved(20);
    EXPECT_NEAR(row.getLastValue(), 5.4366, 1e-4);
    row.draggingEnds();
    EXPECT_EQ(slider->value(), 0);
    record.getVariable()->setValue(3.25);
    EXPECT_EQ(row.valueLabel()->text(), "3.25");
}

TEST_F(VariableDisplayTest, TheClusterSkipsThePlotVariablesAndError)
{
    for (const char* name : {"x", "y", "Error", "a", "b"})
        drawing->getNamedVariable(name);
    QVarDisplayCluster cluster;
    cluster.displayDrawer(drawing.get());
    ASSERT_EQ(cluster.rowCount(), 2);
    // Rows are appended, so a caller that wants a fresh list has to call clearDisplay first.
    cluster.displayDrawer(drawing.get());
    EXPECT_EQ(cluster.rowCount(), 4) << "a second call without clearing shows every row twice";
    cluster.clearDisplay();
    EXPECT_EQ(cluster.rowCount(), 0);
}
