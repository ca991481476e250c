// Selection drags and the bottom mouse handler: which selections a drag sets
// with which final flag, when it extends, and where an ordinary press goes.
#include "AppTestDoubles.h"

#include "app/QTarvolinWidget.h"
#include "document/EMouseHandler.h"
#include "document/SelectionTracker.h"

#include <gtest/gtest.h>
#include <memory>

using namespace apptest;

// Drives selection trackers and the mouse handler directly with points, with no window shown or
// mouse events sent. The fake caret writes each install and removal into a shared log, and an
// extended copy carries the point's x in its name, so a test can read from the log which selection
// was set, in what order and whether as final. The count of extensions is kept on the original
// caret.
class Tracking : public ::testing::Test {
protected:
    Log log_; // outlives the view, which removes its selection last
    QTarvolinWidget view_{nullptr};
    boost::shared_ptr<FakeSelection> caret_{new FakeSelection(&log_, "caret")};
};

// The press installs the caret, the move to the same point logs nothing, and the release removes
// the caret and installs it again as final.
TEST_F(Tracking, ClickWithoutMovingLeavesTheCaretSetTwice)
{
    SelectionTracker tracker(&view_, QPoint(5, 5), caret_, false);
    tracker.continueTracking(QPoint(5, 5));
    tracker.endTracking(QPoint(5, 5));
    EXPECT_EQ(caret_->extensions, 0);
    EXPECT_EQ(view_.getSelection(), caret_);
    EXPECT_EQ(log_, (Log{"caret:install", "caret:remove", "caret:install(final)"}));
}

TEST_F(Tracking, DragExtendsOnlyWhenThePointChanges)
{
    SelectionTracker tracker(&view_, QPoint(5, 5), caret_, false);
    tracker.continueTracking(QPoint(5, 5));
    tracker.continueTracking(QPoint(8, 5));
    tracker.continueTracking(QPoint(8, 5));
    EXPECT_EQ(caret_->extensions, 1);
    tracker.endTracking(QPoint(8, 5));
    EXPECT_EQ(caret_->extensions, 1) << "release at the last point reuses the selection";
    EXPECT_EQ(log_.back(), "caret+8:install(final)");
}

TEST_F(Tracking, ReleaseElsewhereExtendsOnceMore)
{
    SelectionTracker tracker(&view_, QPoint(5, 5), caret_, false);
    tracker.continueTracking(QPoint(8, 5));
    tracker.endTracking(QPoint(12, 5));
    // Both extensions are counted on the original caret: a drag extends from where it began, not
    // from the last extended range, hence "caret+12" and not a name built on "caret+8".
    EXPECT_EQ(caret_->extensions, 2);
    EXPECT_EQ(log_.back(), "caret+12:install(final)");
}

TEST_F(Tracking, ShiftPressExtendsAnExtendableSelection)
{
    view_.setSelection(caret_, true);
    log_.clear();
    EMouseHandler handler;
    std::unique_ptr<TTracker> tracker(handler.reactToMouse(&view_, QPoint(30, 4), true, false));
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(caret_->extensions, 1);
    // Not yet final, since the button is still down.
    EXPECT_EQ(log_.back(), "caret+30:install");
}

TEST_F(Tracking, OtherPressesGoToTheDocument)
{
    struct Case {
        bool shift;
        bool extendable;
    };
    // Each case lacks one of the two conditions for extending: first an extendable selection, then
    // Shift.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        caret_->extendable = c.extendable;
        view_.setSelection(caret_, true);
        EMouseHandler handler;
        // The empty page takes no press, so nothing answers.
        std::unique_ptr<TTracker> tracker(handler.reactToMouse(&view_, QPoint(30, 4), c.shift, false));
        EXPECT_EQ(tracker, nullptr);
        EXPECT_EQ(caret_->extensions, 0);
    }
}

TEST_F(Tracking, NullTrackerLeavesEverythingAlone)
{
    view_.setSelection(caret_, true);
    // Setting the caret has logged an install, which would hide whether the tracker logs anything.
    log_.clear();
    NullTracker tracker(&view_, QPoint(1, 1));
    tracker.continueTracking(QPoint(4, 4));
    tracker.endTracking(QPoint(9, 9));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(view_.getSelection(), caret_);
}
