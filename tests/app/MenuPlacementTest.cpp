// The window places the menus, toolbar and tool dock that the subsystems'
// descriptor tables hand it: the program's own order, and a later subsystem
// whose table alone brings a menu, a submenu and a working command.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EActionRegistry.h"
#include "document/EEditorCommands.h"
#include "document/EEditorSelection.h"
#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The texts of a menu's actions, "-" for a separator, a submenu in brackets.
QString describe(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            texts << "-";
        else if (a->menu())
            texts << a->text() + "(" + describe(a->menu()) + ")";
        else
            texts << a->text();
    }
    return texts.join("|");
}

QMenu* menuTitled(QTarvolinWindow& window, const QString& title)
{
    for (QAction* a : window.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

QString barTitles(QTarvolinWindow& window)
{
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        if (!a->text().startsWith("Test"))
            titles << a->text();
    return titles.join("|");
}

} // namespace

TEST(MenuPlacement, TheProgramsMenusStandInTheirOrder)
{
    QTarvolinWindow window;
    EXPECT_EQ(barTitles(window),
              "&File|&Edit|E&lement|F&ormat|&Calculation|&Plot|&Drawing|&Slides|&View|&Help");

    QMenu* element = menuTitled(window, "E&lement");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(
        describe(element),
        "Element Options...|-|Insert Row|Insert Column|-|Insert Derivative|-|&Fraction|&Exponent|S&ubscript|"
        "&Radical|&Overscript|Total &Derivative|Prime|Double Prime|&Partial Derivative|&Integral|"
        "&Summation|&Limit|&Matrix|&Table|2-d Table|Equation Set|Split Definition|&Group|&Absolute Value|"
        "&2d Plot|&3d Plot|&Link|Drawing|Query");
    QMenu* drawing = menuTitled(window, "&Drawing");
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(describe(drawing),
              "Drawing &Properties|&Color|-|Bring to &Front|Send to &Back|-|Hide Constraints|"
              "Show Constraints|Hide Vertices|Show Vertices|-|&Validate Labels");
    QMenu* slides = menuTitled(window, "&Slides");
    ASSERT_NE(slides, nullptr);
    EXPECT_EQ(describe(slides),
              "&New Slide|&Add to Slide|&Clear Slides|-|&Organize Slides|-|&Start Slide Show|"
              "Ne&xt Slide|&Previous Slide|&End Slide Show");
    QMenu* plot = menuTitled(window, "&Plot");
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(describe(plot), "&Compute Plot|&Insert Plot Expression|&Remove Plot Expression");

    // The dock holds the tools four to a line, the selection tool first.
    const QList<QToolButton*> tools = window.drawingDock()->findChildren<QToolButton*>();
    ASSERT_EQ(tools.size(), 28);
    EXPECT_EQ(tools.front()->defaultAction()->text(), "Selection tool");
    EXPECT_EQ(tools.back()->defaultAction()->text(), "Unlock states");
    EXPECT_EQ(window.getView()->getActionRegistry()->actionFor(CommandId::MakeLabel)->text(), "Make Label");
}

namespace {

int gAsked = 0;
int gRun = 0;
const TCommandFunctions<EEditorSelection> kCount(
    [](EEditorSelection& s, const TCommandDescriptor&) {
        ++gAsked;
        return !s.isExtended();
    },
    [](EEditorSelection&, const TCommandDescriptor& row) -> TTarvolinCommand* {
        gRun += row.argument;
        return nullptr;
    });

} // namespace

TEST(MenuPlacement, ALaterSubsystemsTableBringsItsMenuAndAnswersItsCommand)
{
    using Row = TCommandDescriptor;
    // The program's own tables come first; this one comes after them.
    TStartup::registerElementClasses();
    TCommandTable::registerTable(
        "test-later", {{"Test&Extras", 650}},
        {
            Row::action(7001, "Test&Extras", "Count &Once", "Ctrl+Alt+1").handledBy(kCount, 1),
            Row::separator("Test&Extras"),
            Row::action(7002, "Test&Extras", "By Ten").in("More").handledBy(kCount, 10),
            Row::action(7003, "Test&Extras", "Unanswered").in("More"),
            // An id the view has its own action for.
            Row::action(CommandId::Mark, "Test&Extras", "Mark Again"),
        });
    QTarvolinWindow window;
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles.indexOf("Test&Extras"), titles.indexOf("&Plot") + 1)
        << "rank 650 stands after Plot (600)";
    QMenu* extras = menuTitled(window, "Test&Extras");
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(describe(extras), "Count &Once|-|More(By Ten|Unanswered)|Mark");
    EXPECT_EQ(extras->actions().back(), window.getView()->editActions().back())
        << "the view's Mark, not a second";
    for (QAction* action : window.findChildren<QAction*>())
        EXPECT_NE(action->text(), "Mark Again") << "no second action for the id";

    // A new document's caret: the handler is asked, the row without one is not
    // answered by anything on the chain.
    EActionRegistry* registry = window.getView()->getActionRegistry();
    registry->activate();
    EXPECT_GT(gAsked, 0);
    EXPECT_TRUE(registry->actionFor(7001)->isEnabled());
    EXPECT_TRUE(registry->actionFor(7002)->isEnabled());
    EXPECT_FALSE(registry->actionFor(7003)->isEnabled());
    EXPECT_EQ(registry->actionFor(7001)->shortcut(), QKeySequence("Ctrl+Alt+1"));

    registry->actionFor(7001)->trigger();
    registry->actionFor(7002)->trigger();
    EXPECT_EQ(gRun, 11) << "each row's argument reaches the shared handler";
}
