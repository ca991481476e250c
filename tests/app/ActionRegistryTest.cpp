// Action enabling from the current selection and posting of the selection's
// command, and the window's id actions, menus and magnification.
#include "AppTestDoubles.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EActionRegistry.h"
#include "document/EDocument.h"
#include "framework/TCommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace apptest;

class Registry : public ::testing::Test {
protected:
    Registry()
    {
        for (int id : {100, 101, 103, 104, 111})
            registry_.registerAction(actions_[id] = new QAction(QString::number(id), &view_), id);
    }
    bool enabled(int id) { return actions_[id]->isEnabled(); }

    Log log_; // outlives the view
    QTarvolinWidget view_{nullptr};
    EActionRegistry registry_{&view_, &view_};
    std::map<int, QAction*> actions_;
};

TEST_F(Registry, EnablesExactlyWhatTheSelectionAnswers)
{
    struct Case {
        bool extended;
        std::vector<int> own;
        std::vector<int> enabledIds;
    };
    const Case cases[] = {
        {false, {}, {104}},          // a caret: only Select All
        {true, {}, {100, 101, 104}}, // a range: Cut and Copy too
        {false, {111}, {104, 111}},  // a selection that inserts fractions
    };
    for (const Case& c : cases) {
        boost::shared_ptr<FakeSelection> selection(new FakeSelection(&log_, "s", c.extended));
        selection->commands = c.own;
        registry_.setSelection(selection);
        for (const auto& [id, action] : actions_) {
            const bool expected = std::count(c.enabledIds.begin(), c.enabledIds.end(), id) > 0;
            EXPECT_EQ(action->isEnabled(), expected) << "id " << id;
        }
    }
}

TEST_F(Registry, WithoutASelectionEverythingIsDisabledAndTriggersDoNothing)
{
    registry_.setSelection(boost::shared_ptr<ESelection>());
    for (const auto& entry : actions_)
        EXPECT_FALSE(entry.second->isEnabled());
    registry_.actionTriggered(104);
    EXPECT_EQ(view_.getUndoStack()->count(), 0);
}

TEST_F(Registry, TriggeringPostsTheSelectionsCommand)
{
    boost::shared_ptr<FakeSelection> selection(new FakeSelection(&log_, "s"));
    selection->commands = {111};
    registry_.setSelection(selection);
    actions_[111]->trigger();
    EXPECT_EQ(log_, (Log{"s:command 111"}));
    EXPECT_EQ(view_.getUndoStack()->count(), 1);

    registry_.actionTriggered(123); // not answered: nothing happens
    EXPECT_EQ(view_.getUndoStack()->count(), 1);
}

TEST_F(Registry, TheViewReEnablesWhenItsSelectionChanges)
{
    boost::shared_ptr<FakeSelection> range(new FakeSelection(&log_, "range", true));
    view_.setSelection(range, true);
    EXPECT_TRUE(view_.getActionRegistry()->actionFor(CommandId::Cut)->isEnabled());
    view_.setSelection(view_.getDocument()->getHomeInsertion(), true);
    EXPECT_FALSE(view_.getActionRegistry()->actionFor(CommandId::Cut)->isEnabled());
}

TEST(WindowActions, AFreshWindowOffersWhatItsCaretCanDo)
{
    // As at start-up: the math constructs register the commands that make them.
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    EActionRegistry* registry = window.getView()->getActionRegistry();
    ASSERT_GT(registry->actionCount(), 100);
    // A caret has nothing to cut or copy; commands of constructs and tools
    // that do not exist yet stay disabled; a section can go after the
    // caret's paragraph, and so can a recording or an HTML section; a query goes at the caret;
    // the document builds and starts slides whatever is selected, but only a
    // running show steps through them.
    const int disabled[] = {100, 101, 102, 105, 141, 191, 821, 823, 900, 959, 974};
    for (int id : disabled) {
        QAction* action = registry->actionFor(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->isEnabled()) << id;
    }
    const int enabled[] = {104, 111, 134, 151, 155, 161, 171, 181, 182, 183, 800, 820};
    for (int id : enabled) {
        QAction* action = registry->actionFor(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_TRUE(action->isEnabled()) << id;
    }
    EXPECT_EQ(registry->actionFor(952), nullptr);
    EXPECT_EQ(window.mathToolBar()->actions().size(), 24);
    for (QAction* action : window.mathToolBar()->actions())
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
}

// The width is the page's (WindowWidthTest), within the screen's free area.
TEST(WindowActions, FirstWindowIsCentredNearTheTop)
{
    QTarvolinWindow window;
    const QRect screen = QApplication::desktop()->screenGeometry(&window);
    const QRect available = QApplication::desktop()->availableGeometry(&window);
    EXPECT_LE(window.width(), available.width());
    EXPECT_EQ(window.x(), available.x() + (available.width() - window.width()) / 2);
    EXPECT_EQ(window.y(), 30);
    EXPECT_EQ(window.height(), screen.height() - 90);
}

TEST(WindowActions, FormatMenuOrder)
{
    QTarvolinWindow window;
    QMenu* format = nullptr;
    for (QAction* a : window.menuBar()->actions())
        if (a->text() == "F&ormat")
            format = a->menu();
    ASSERT_NE(format, nullptr);
    QStringList texts;
    for (QAction* a : format->actions()) {
        if (a->isSeparator())
            texts << "-";
        else if (a->menu()) {
            QStringList inner;
            for (QAction* b : a->menu()->actions())
                inner << b->text();
            texts << a->text() + "(" + inner.join(",") + ")";
        } else
            texts << a->text();
    }
    EXPECT_EQ(texts.join("|"),
              "&Plain|&Italic|&Bold|&Math|&Typewriter|-|Title|&Section|&Heading|P&aragraph|"
              "&List(&Enumerated,Sub-enumerated,Itemi&zed,Sub-itemized)|Plain E&quation|&Numbered Equation|"
              "Source &Code|-|Insert Section|Insert Recording|Insert HTML");
}

TEST(WindowActions, MagnificationChecksExactlyOneMatchingAction)
{
    QTarvolinWindow window;
    const auto& acts = window.magnificationActions();
    ASSERT_EQ(acts.size(), 3);
    EXPECT_TRUE(acts[1]->isChecked()) << "a new document shows at 125%";
    acts[2]->trigger();
    EXPECT_FLOAT_EQ(window.getView()->getDocument()->getMagnification(), 1.5f);
    EXPECT_FALSE(acts[0]->isChecked());
    EXPECT_FALSE(acts[1]->isChecked());
    EXPECT_TRUE(acts[2]->isChecked());
    EXPECT_TRUE(window.isWindowModified()) << "a magnification change is a document change";

    window.getView()->getDocument()->setMagnification(2.0f);
    window.synchMagnificationActions();
    for (QAction* a : acts)
        EXPECT_FALSE(a->isChecked());
}
