// The document view: the command contract, key routing (Tab, Page keys,
// modifiers alone), typed text, mouse presses and double clicks, cursor
// updates, caret blinking and the modified mark.
#include "AppTestDoubles.h"

#include "app/ECursorBlinkThread.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "document/EDocument.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/ABeep.h"
#include "framework/ANothing.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace apptest;

namespace {

// Only the press is sent, with no release after it. sendEvent delivers it before returning, so a
// test can check the outcome on the next line. The event dies here, so a test that needs its
// accepted flag has to build its own.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons held after the event. A release therefore carries none, a move sent
    // with the default button counts as a drag, and one sent with Qt::NoButton is a plain hover.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(ViewCommands, UndoableCommandsGoOnTheUndoStackOthersRunOnce)
{
    int destroyed = 0; // outlives the view, whose undo stack deletes the command last
    QTarvolinWidget view(nullptr);
    QUndoStack* stack = view.getUndoStack();

    // The raw pointer stays usable after postCommand because the undo stack keeps the command
    // alive. The run-once command below is deleted during its post, so no pointer to it is kept.
    auto* undoable = new FakeCommand(true, 23, &destroyed);
    view.postCommand(undoable);
    // QUndoStack runs redo itself while pushing, so a count of 1 also shows that the view does not
    // run the command a second time.
    EXPECT_EQ(undoable->redone, 1);
    EXPECT_EQ(stack->count(), 1);
    EXPECT_FALSE(stack->isClean());
    EXPECT_EQ(destroyed, 0) << "the undo stack owns it now";

    view.postCommand(new FakeCommand(false, 60, &destroyed));
    EXPECT_EQ(destroyed, 1) << "a run-once command is deleted after its run";
    EXPECT_EQ(stack->count(), 1);
    EXPECT_TRUE(stack->isClean()) << "a run-once command marks the stack clean";

    // The run-once command was never pushed, so this undo reaches the command posted before it.
    stack->undo();
    EXPECT_EQ(undoable->undone, 1);
}

TEST(ViewCommands, BeepAndNothingAreNeverPushed)
{
    QTarvolinWidget view(nullptr);
    QUndoStack* stack = view.getUndoStack();
    // The stack has to be dirty first; otherwise a clean stack after the beep would prove nothing.
    view.postCommand(new FakeCommand(true, 23));
    ASSERT_FALSE(stack->isClean());
    view.postCommand(new ABeep);
    EXPECT_TRUE(stack->isClean());
    // This makes the stack dirty again for the second half. The count of 2 below is then the two
    // fake commands alone, with no entry for ABeep or ANothing.
    view.postCommand(new FakeCommand(true, 23));
    view.postCommand(new ANothing);
    EXPECT_EQ(stack->count(), 2);
    EXPECT_TRUE(stack->isClean());
}

TEST(ViewCommands, EqualIdsOtherThanTypingStayTwoUndoSteps)
{
    QTarvolinWidget view(nullptr);
    view.postCommand(new FakeCommand(true, 16));
    // QUndoStack offers a new command to the one before it for merging when their ids match. Two
    // entries show that this merge did not happen, so each command is undone on its own.
    view.postCommand(new FakeCommand(true, 16));
    EXPECT_EQ(view.getUndoStack()->count(), 2);
}

// The view sits in a real scroll area, with one logging handler on its key stack. Members are
// destroyed in reverse order, so view_, declared last, goes first, while the area, the handler and
// the log it may still reach exist.
class ViewKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        area_.setWidget(&view_);
        view_.setScrollArea(&area_);
        area_.resize(300, 200);
        // A view 4000 pixels high in an area of 200 leaves at least 3800 pixels to scroll, which
        // the page key test depends on.
        view_.setMinimumHeight(4000);
        area_.show();
        view_.addKeyHandler(&handler_);
        view_.setFocus();
    }
    void TearDown() override
    {
        view_.removeKeyHandler(&handler_);
        // setWidget made the area the owner of view_. Taking the widget back leaves its
        // destruction to the fixture, of which it is a plain member.
        area_.takeWidget();
    }

    Log log_;
    FakeHandler handler_{"keys", &log_};
    QScrollArea area_;
    QTarvolinWidget view_{nullptr};
};

TEST_F(ViewKeys, TabReachesTheKeyHandlersAndKeepsTheFocus)
{
    // A second widget that accepts focus gives Tab somewhere to go. Without it the focus would
    // stay on the view even if Qt handled the key as focus navigation.
    QWidget other(&area_);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    handler_.answerKeys = true;
    view_.setFocus();
    QApplication::processEvents();
    sendKey(&view_, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(log_, (Log{"keys:key"}));
    EXPECT_EQ(handler_.lastKey, int(Qt::Key_Tab));
    // No widget has the focus when the platform has not activated the window, so the check is made
    // only where there is a focus to lose.
    if (QApplication::focusWidget())
        EXPECT_EQ(QApplication::focusWidget(), &view_);
}

TEST_F(ViewKeys, ModifiersAloneDoNothing)
{
    // Both keys are sent with the Shift modifier and no text. A single handler call for either one
    // would leave an entry in the log.
    for (int key : {int(Qt::Key_Shift), int(Qt::Key_Control)})
        sendKey(&view_, key, Qt::ShiftModifier);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ViewKeys, PageKeysScrollWithoutAskingTheHandlers)
{
    QScrollBar* bar = area_.verticalScrollBar();
    // With an empty scroll range the bar could not move, and the checks below would fail for a
    // reason unrelated to the keys.
    ASSERT_GT(bar->maximum(), 0);
    sendKey(&view_, Qt::Key_PageDown);
    // One key moves exactly one page step. With a step of 196, for example, the bar goes from 0 to
    // 196 and back to 0.
    EXPECT_EQ(bar->value(), bar->pageStep());
    sendKey(&view_, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(log_.empty());
}

// A key with Control, Alt or Meta reaches the handlers as the command it may
// be, by its code and modifiers, without the text the platform gave it: no
// handler types it.
TEST_F(ViewKeys, KeysCarryTheirModifiersAndOnlyTypingKeysTheirText)
{
    handler_.answerKeys = true;
    // An undoable answer ends up on the undo stack, so the count of 1 below shows that the view
    // posted the command the handler returned.
    handler_.keyUndoable = true;
    sendKey(&view_, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, "B");
    EXPECT_EQ(handler_.lastKey, int(Qt::Key_B));
    EXPECT_EQ(handler_.lastText, "");
    EXPECT_TRUE(handler_.lastShift);
    EXPECT_TRUE(handler_.lastControl);
    EXPECT_EQ(view_.getUndoStack()->count(), 1);

    // Shift alone still counts as typing, so the same key now brings its text along.
    sendKey(&view_, Qt::Key_B, Qt::ShiftModifier, "B");
    EXPECT_EQ(handler_.lastText, "B");
    EXPECT_TRUE(handler_.lastShift);
    EXPECT_FALSE(handler_.lastControl);
}

TEST_F(ViewKeys, UnansweredKeysAreLeftToTheParents)
{
    // Without a selection nothing on the stack types the key.
    view_.setSelection(boost::shared_ptr<ESelection>(), true);
    // The event is built here and not through sendKey because its accepted flag is read
    // afterwards. Qt passes an ignored key on to the parent widgets, so a flag still false at the
    // end means that none of them took it either.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(&view_, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(view_.getUndoStack()->count(), 0);
}

TEST_F(ViewKeys, InputMethodCommitArrivesOnceAsSpaceWithTheWholeText)
{
    handler_.answerKeys = true;
    // An event with neither preedit nor commit text must not turn into a key press.
    QInputMethodEvent empty;
    QApplication::sendEvent(&view_, &empty);
    EXPECT_TRUE(log_.empty());

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u00e9\u00e8x"));
    QApplication::sendEvent(&view_, &commit);
    EXPECT_EQ(log_, (Log{"keys:key"}));
    // The three committed characters make one log entry, not three. The code is 32, the value of
    // Qt::Key_Space, whatever was typed, so a handler has to take the characters from the text and
    // not from the key.
    EXPECT_EQ(handler_.lastKey, 32);
    EXPECT_EQ(handler_.lastText, QString::fromUtf8("\u00e9\u00e8x"));
}

namespace {

// A tracker that logs its protocol calls.
class LoggingTracker : public TTracker {
public:
    LoggingTracker(TView* view, QPoint p, Log* log, int* deleted)
        : TTracker(view, p), log_(log), deleted_(deleted)
    {}
    // Counting in the destructor lets a test see the deletion without touching the dead tracker.
    // The counter must outlive the tracker.
    ~LoggingTracker() override { ++*deleted_; }
    // Only x is logged, so tests that tell points apart have to vary x.
    void continueTracking(const QPoint& p) override { log_->push_back("continue " + std::to_string(p.x())); }
    void endTracking(const QPoint& p) override { log_->push_back("end " + std::to_string(p.x())); }

private:
    Log* log_;
    int* deleted_;
};

// Answers a press with a new tracker and a double click with a run-once command, each governed by
// its own flag. A null answer means the handler declines. The returned tracker belongs to the
// view, which deletes it when tracking ends or is dropped.
class PressHandler : public TEventHandler {
public:
    PressHandler(Log* log, int* deleted) : log_(log), deleted_(deleted) {}
    TTracker* reactToMouse(TView* view, const QPoint& p, bool, bool) override
    {
        return answer ? new LoggingTracker(view, p, log_, deleted_) : nullptr;
    }
    TTarvolinCommand* reactToDoubleClick(TView*, const QPoint&) override
    {
        return doubleClick ? new FakeCommand(false, 49) : nullptr;
    }
    bool answer = true;
    bool doubleClick = false;

private:
    Log* log_;
    int* deleted_;
};

} // namespace

TEST(ViewMouse, PressMovesAndReleaseDriveTheTracker)
{
    QTarvolinWidget view(nullptr);
    Log log;
    int deleted = 0;
    PressHandler handler(&log, &deleted);
    view.addMouseHandler(&handler);

    sendMouse(&view, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(&view, QEvent::MouseMove, QPoint(7, 5));
    sendMouse(&view, QEvent::MouseButtonRelease, QPoint(9, 5));
    // The press itself already feeds its point to the new tracker, hence "continue 5". The release
    // goes straight to endTracking, with no "continue 9" before it.
    EXPECT_EQ(log, (Log{"continue 5", "continue 7", "end 9"}));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(view.currentTracker(), nullptr);
    // The view is declared before the handler and so is destroyed after it. Removing the handler
    // keeps the view from holding a pointer to a dead object.
    view.removeMouseHandler(&handler);
}

TEST(ViewMouse, OnlyAPlainLeftPressStartsATracker)
{
    QTarvolinWidget view(nullptr);
    Log log;
    int deleted = 0;
    PressHandler handler(&log, &deleted);
    view.addMouseHandler(&handler);

    // The handler would answer this press, so only the button can be the reason that no tracker
    // appears.
    sendMouse(&view, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(view.currentTracker(), nullptr);

    // Now the button is right but the handler declines. The release that follows finds no tracker
    // and must pass without effect.
    handler.answer = false;
    sendMouse(&view, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(view.currentTracker(), nullptr);
    sendMouse(&view, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_TRUE(log.empty());
    view.removeMouseHandler(&handler);
}

TEST(ViewMouse, DoubleClickWithACommandDropsTheTracker)
{
    QTarvolinWidget view(nullptr);
    Log log;
    int deleted = 0;
    PressHandler handler(&log, &deleted);
    view.addMouseHandler(&handler);
    // No selection either, so only the handler can answer the double click.
    view.setSelection(boost::shared_ptr<ESelection>(), true);

    // No release is sent between the press and the double click, so the tracker is still active
    // when the double click arrives.
    sendMouse(&view, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(&view, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_NE(view.currentTracker(), nullptr) << "no command: the tracker stays";

    handler.doubleClick = true;
    sendMouse(&view, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(view.currentTracker(), nullptr);
    // The tracker was really deleted, not just forgotten by the view.
    EXPECT_EQ(deleted, 1);
    view.removeMouseHandler(&handler);
}

TEST(ViewMouse, CursorIsOnlySetWhenItsKindChanges)
{
    QTarvolinWidget view(nullptr);
    ASSERT_EQ(view.currentCursor(), TCursor::textCursor());
    // Something else set the widget's cursor; the document still answers the
    // text kind, which the view already shows, so the view leaves it alone.
    view.setCursor(Qt::WaitCursor);
    // Qt::NoButton makes this a hover, the kind of move on which the view looks up the cursor for
    // the point.
    sendMouse(&view, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(view.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(view.currentCursor(), TCursor::textCursor());
}

TEST(ViewMouse, ContextMenuRequestsAskTheContextStackWithTheScreenPoint)
{
    struct MenuHandler : TEventHandler {
        QPoint asked;
        TTarvolinCommand* reactToContextMenu(TView*, const QPoint& global) override
        {
            // The event's local point (3, 4) and its screen point (300, 400) differ, so passing
            // the wrong one would show in the check.
            asked = global;
            // Being undoable, the command stays on the stack, where the count shows that the view
            // posted it.
            return new FakeCommand(true, 19);
        }
    } handler;
    QTarvolinWidget view(nullptr);
    view.addContextMenuHandler(&handler);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(300, 400));
    QApplication::sendEvent(&view, &event);
    EXPECT_EQ(handler.asked, QPoint(300, 400));
    EXPECT_EQ(view.getUndoStack()->count(), 1);
    view.removeContextMenuHandler(&handler);
}

TEST(ViewBlink, CaretsBlinkRangesNever)
{
    Log log; // outlives the view, which removes its selection last
    QTarvolinWidget view(nullptr);
    // The test is the only one to toggle the caret.
    view.stopBlinking();
    boost::shared_ptr<ESelection> caret(new FakeSelection(&log, "caret", false));
    view.setSelection(caret, true);
    // The starting state is stored, not assumed: one toggle must differ from it and two must
    // restore it.
    const bool before = caret->isVisible();
    view.changeCursorVisible();
    EXPECT_NE(caret->isVisible(), before);
    view.changeCursorVisible();
    EXPECT_EQ(caret->isVisible(), before);

    boost::shared_ptr<ESelection> range(new FakeSelection(&log, "range", true));
    view.setSelection(range, true);
    // One call is enough here, since a range that blinked would now be hidden.
    view.changeCursorVisible();
    EXPECT_TRUE(range->isVisible());
}

// A second thread slows every allocation of the start-up; the caret has nothing
// to blink on before the view is first painted.
TEST(ViewBlink, TheCaretStartsBlinkingAfterTheFirstPaint)
{
    QTarvolinWidget view(nullptr);
    // QThread's own isRunning: whether the thread has been started.
    const QThread* thread = view.findChild<ECursorBlinkThread*>();
    ASSERT_TRUE(thread);
    EXPECT_FALSE(thread->isRunning());
    QApplication::processEvents();
    EXPECT_FALSE(thread->isRunning()) << "a view never shown never paints";
    view.resize(300, 200);
    view.show();
    QElapsedTimer clock;
    clock.start();
    // The first paint comes when the window system allows, so the loop polls and stops as soon as
    // the thread runs. The limit of 60000 ms is used up only when the test is going to fail.
    while (!thread->isRunning() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(thread->isRunning());
}

// The blink thread reads the selection under the view's mutex; emptying the
// view or giving it another document must change the selection under it too.
TEST(ViewBlink, TheCaretBlinksWhileTheDocumentIsClearedAndReplaced)
{
    QTarvolinWidget view(nullptr);
    view.stopBlinking();
    std::atomic<bool> done{false};
    // This thread stands in for the stopped blink thread and toggles without pause, to make an
    // overlap with the changes below likely. It captures the view and the flag by reference, so it
    // must be joined before either goes out of scope.
    std::thread blinker([&] {
        while (!done)
            view.changeCursorVisible();
    });
    // Even rounds replace the document and odd ones clear it, 100 times each. The last round, 199,
    // is a clear.
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            view.clear();
        else
            view.replaceDocument(std::make_unique<EDocument>(), std::make_unique<ESlideShow>(),
                                 std::make_unique<EWebExportPrefs>());
    }
    done = true;
    blinker.join();
    // Calls that the blinker posted to this thread are delivered now, while the view still exists.
    QCoreApplication::processEvents();
    // Clearing leaves the view with a selection, not a null pointer.
    EXPECT_TRUE(view.getSelection());
}

TEST(ViewBlink, ABlinkRepaintsTheCaretWhereALaterLayoutPutIt)
{
    // Collects the areas painted while it is installed. Returning false lets each event go on to
    // the view, so painting is not disturbed.
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } paints;
    Log log;
    QTarvolinWidget view(nullptr);
    view.stopBlinking();
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    // The shared pointer owns the fake; the raw one is kept to change its region later without the
    // view being told.
    auto* fake = new FakeSelection(&log, "caret", false);
    boost::shared_ptr<ESelection> caret(fake);
    view.setSelection(caret, true);
    QApplication::processEvents(); // paints and scrolls: the caret's region is known
    // The document is laid out anew and the caret moves without a new selection.
    const QRect moved(200, 12, 2, 16);
    // A rectangle outside the view could never be painted, whatever region the view asked for.
    ASSERT_TRUE(view.rect().contains(moved));
    fake->region = QRegion(moved);
    // Installed only now, so the paints from showing the view and setting the selection are not
    // counted.
    view.installEventFilter(&paints);
    view.changeCursorVisible();
    // The repaint request travels as a posted call, which then asks for a paint.
    QApplication::processEvents();
    QApplication::processEvents();
    // QRegion::contains with a rectangle is true as soon as any part of it overlaps the region.
    EXPECT_TRUE(paints.painted.contains(moved)) << "the caret must blink where it is now";
    view.removeEventFilter(&paints);
}

TEST(ViewSelection, SettingASelectionMovesItBetweenTheStacks)
{
    Log log; // outlives the view, which removes its selection last
    QTarvolinWidget view(nullptr);
    boost::shared_ptr<ESelection> first(new FakeSelection(&log, "first"));
    boost::shared_ptr<ESelection> second(new FakeSelection(&log, "second"));
    view.setSelection(first, false);
    view.setSelection(second, true);
    // The old selection is removed before the new one is installed. The second argument of
    // setSelection decides between "install" and "install(final)".
    EXPECT_EQ(log, (Log{"first:install", "first:remove", "second:install(final)"}));
    EXPECT_FALSE(view.keyStack().contains(first.get()));
    EXPECT_FALSE(view.commandStack().contains(first.get()));
    EXPECT_FALSE(view.contextMenuStack().contains(first.get()));
    EXPECT_TRUE(view.keyStack().contains(second.get()));
    EXPECT_TRUE(view.commandStack().contains(second.get()));
    EXPECT_TRUE(view.contextMenuStack().contains(second.get()));
    EXPECT_FALSE(view.mouseStack().contains(second.get())) << "a plain selection never takes presses";
    EXPECT_EQ(second->getView(), &view);
}

TEST(ModifiedMark, FollowsTheDocumentNotTheUndoStack)
{
    QTarvolinWindow window;
    QTarvolinWidget* view = window.getView();
    QUndoStack* stack = view->getUndoStack();
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_FALSE(window.saveAction()->isEnabled());

    // An undo step that changes nothing in the document marks nothing.
    view->postCommand(new FakeCommand(true, 23));
    EXPECT_FALSE(stack->isClean());
    EXPECT_FALSE(window.isWindowModified());

    view->getDocument()->markChanged(true);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(window.saveAction()->isEnabled());
    EXPECT_FALSE(window.isCloseAllowed());

    // A beep cleans the undo stack; the document is still modified.
    view->postCommand(new ABeep);
    EXPECT_TRUE(stack->isClean());
    EXPECT_TRUE(window.isWindowModified());
    // Cleaning the stack directly must not reach the window's mark either.
    stack->setClean();
    EXPECT_TRUE(window.isWindowModified());

    // A layout-only change does not mark the document modified.
    window.setCurrentFile(QString());
    // The mark has to be off before this call, or the checks below could not tell whether a layout
    // change sets it.
    view->getDocument()->markChanged(false);
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(window.isCloseAllowed());
}

// Every key marks the document modified; only the first may change the
// window's mark, whose title the window system is sent each time.
TEST(ModifiedMark, KeysAfterTheFirstLeaveTheWindowsMarkAlone)
{
    struct ModifiedChanges : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            // QWidget sends this event on each setWindowModified call, even when the value stays
            // the same. Five changes passed straight on would therefore count 5, not 1.
            if (event->type() == QEvent::ModifiedChange)
                ++count;
            return false;
        }
        int count = 0;
    };
    QTarvolinWindow window;
    ModifiedChanges changes;
    window.installEventFilter(&changes);
    for (int i = 0; i < 5; ++i)
        window.getView()->getDocument()->markChanged(true);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(changes.count, 1);
}
