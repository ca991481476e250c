// The Recording Controls palette in a real window: hidden until the caret
// enters a recording section, its buttons' states outside and during
// recording and playback, the comment dialog, a section that goes while
// connected, and the palette following the caret from one section straight
// into another.
#include "RecordingSupport.h"

#include "../support/WaitFor.h"

#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EInlineModel.h"
#include "features/RecordingPalette.h"

#include <QElapsedTimer>
#include <QInputDialog>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace recordingtest;

namespace {

// Serves both as the state read from the palette and as the state a test expects. The brace lists
// in the tests follow this order: record, comment, clear, back, play, forward.
struct Enabled {
    bool record, comment, clear, back, play, forward;
};

Enabled enabledButtons(const RecordingPalette* p)
{
    // Filled by position. Since all six members are bool, two swapped entries would still compile
    // and would only show up as wrong expectations.
    return {p->recordButton()->isEnabled(), p->commentButton()->isEnabled(), p->clearButton()->isEnabled(),
            p->backButton()->isEnabled(),   p->playButton()->isEnabled(),    p->forwardButton()->isEnabled()};
}

void expectEnabled(const RecordingPalette* p, Enabled want)
{
    // Uses EXPECT for each button, so one call reports every button that differs and the test goes
    // on.
    const Enabled got = enabledButtons(p);
    EXPECT_EQ(got.record, want.record);
    EXPECT_EQ(got.comment, want.comment);
    EXPECT_EQ(got.clear, want.clear);
    EXPECT_EQ(got.back, want.back);
    EXPECT_EQ(got.play, want.play);
    EXPECT_EQ(got.forward, want.forward);
}

// Gives each test a window of its own, whose document is cut down to two text paragraphs, so that
// block numbers in the tests are known.
class PaletteWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        ScriptNode::init();
        window_ = std::make_unique<QTarvolinWindow>();
        window_->show();
        view_ = window_->getView();
        palette_ = window_->recordingPalette();
        ETextFlow* flow = view_->getDocument()->getFlow();
        // The selection goes first: the loop below frees the elements it may refer to.
        view_->setSelection(boost::shared_ptr<ESelection>(), true);
        // Removing an element hands it back to the caller, who has to free it. Index 0 is right
        // each time because the rest move up.
        while (flow->getCount() > 0)
            flow->removeElement(0)->free();
        for (const char* text : {"first", "second"}) {
            auto* p = new EParagraph(EParFormat::kText);
            p->appendPlainText(text);
            flow->appendElement(p);
        }
        layout();
    }
    void TearDown() override
    {
        // Drops the selection while the window, its view and its document still exist; only then
        // is the window destroyed.
        view_->setSelection(boost::shared_ptr<ESelection>(), true);
        window_.reset();
    }

    ETextFlow* flow() const { return view_->getDocument()->getFlow(); }
    void layout() { docmodel::layOut(view_->getDocument()); }
    void caretIn(EParagraph* p) { view_->setSelection(p->positionToInsertion(0), true); }
    // Gives null when block i is not a paragraph, for example when it is a recording section.
    EParagraph* par(int i) const { return dynamic_cast<EParagraph*>(flow()->getElement(i)); }
    // A section with one empty equation after block i, made by the command.
    ERecordingSection* insertAfter(int i)
    {
        // The command inserts at the caret, so block i has to be a paragraph. The new section is
        // then expected at i + 1, and the result is null if something else stands there.
        caretIn(par(i));
        view_->getActionRegistry()->actionTriggered(CommandId::InsertRecording);
        layout();
        return dynamic_cast<ERecordingSection*>(flow()->getElement(i + 1));
    }
    static EParagraph* inside(ERecordingSection* s)
    {
        // A static cast is enough for a section the command has just made, which holds one
        // equation paragraph. A section starting with another kind of element must not be passed
        // here.
        return static_cast<EParagraph*>(s->getOwnFlow()->getElement(0));
    }
    void key(int code)
    {
        // The event is sent straight to the view, so it does not matter which widget has the
        // focus, for instance after a palette button was clicked.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(view_, &press);
        layout();
    }

    std::unique_ptr<QTarvolinWindow> window_;
    // Both pointers are borrowed from the window and must not be used once window_ is reset.
    QTarvolinWidget* view_ = nullptr;
    RecordingPalette* palette_ = nullptr;
};

} // namespace

TEST_F(PaletteWindow, HiddenUntilTheCaretEntersASectionAndHiddenAgainWhenItLeaves)
{
    ASSERT_NE(palette_, nullptr);
    EXPECT_FALSE(window_->recordingFloaterVisible());
    EXPECT_EQ(palette_->windowTitle(), "Recording Controls");
    ERecordingSection* section = insertAfter(0);
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(window_->recordingFloaterVisible());
    EXPECT_EQ(palette_->getSection(), section);
    // A stopped section without steps: record, clear and play are offered. Commenting waits for
    // recording, stepping back and forward for playback.
    expectEnabled(palette_, {true, false, true, false, true, false});
    EXPECT_EQ(palette_->recordButton()->toolTip(), "Start recording");
    caretIn(par(0));
    EXPECT_FALSE(window_->recordingFloaterVisible());
}

TEST(PaletteStartUp, AWindowMakesThePaletteWhenASectionFirstAsks)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    ScriptNode::init();
    // Runs the event loop until the condition holds or 30 seconds are over. It gives up silently,
    // so what was waited for is checked again by the caller.
    const auto spin = [](const std::function<bool()>& done) {
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    for (bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "asked for after the first paint" : "asked for before any paint");
        // Built inside the loop, so each pass starts with a window that has not been asked for its
        // palette yet.
        QTarvolinWindow window;
        QTarvolinWidget* view = window.getView();
        // Not there while the window is built.
        EXPECT_EQ(window.findChild<RecordingPalette*>(), nullptr);
        if (painted) {
            // Nor once the window has painted and done what waited for that
            // (it then sets its icon).
            window.show();
            spin([&] { return !window.windowIcon().isNull(); });
            ASSERT_FALSE(window.windowIcon().isNull());
            EXPECT_EQ(window.findChild<RecordingPalette*>(), nullptr);
            EXPECT_FALSE(window.recordingFloaterVisible());
        }
        // The caret enters a new section; the palette follows it once the
        // change is over.
        view->getActionRegistry()->actionTriggered(CommandId::InsertRecording);
        // In the second pass the window was never shown, so the palette has to appear without a
        // paint having come first.
        spin([&] { return window.recordingFloaterVisible(); });
        EXPECT_TRUE(window.recordingFloaterVisible());
        ASSERT_NE(window.recordingFloaterSection(), nullptr);
        view->setSelection(boost::shared_ptr<ESelection>(), true);
    }
}

TEST_F(PaletteWindow, RecordAndPlayButtonsShowTheSectionsState)
{
    ERecordingSection* section = insertAfter(0);
    palette_->recordButton()->click();
    EXPECT_TRUE(section->isRecording());
    EXPECT_EQ(palette_->recordButton()->toolTip(), "Stop recording");
    // Recording adds the comment button and nothing else; the lists before and after this one
    // differ in that single place.
    expectEnabled(palette_, {true, true, true, false, true, false});
    palette_->recordButton()->click();
    EXPECT_FALSE(section->isRecording());
    EXPECT_EQ(palette_->recordButton()->toolTip(), "Start recording");
    expectEnabled(palette_, {true, false, true, false, true, false});

    // Recording was switched off just above, yet the step still goes in: the helper adds entries
    // whatever the recording state is.
    recordSteps(section, 1);
    palette_->playButton()->click();
    ASSERT_TRUE(section->isDisplaying());
    EXPECT_EQ(palette_->playButton()->toolTip(), "Stop playback");
    // During playback the two halves change places: the recording buttons are off, and back, play
    // and forward are on.
    expectEnabled(palette_, {false, false, false, true, true, true});
    EXPECT_TRUE(window_->recordingFloaterVisible()) << "the playback selection keeps the palette";
    palette_->forwardButton()->click();
    EXPECT_EQ(section->getStage(), 1);
    key(Qt::Key_Right); // the keys reach the view after a click
    // One step has three pictures. The click above led to stage 1, the first key to stage 2, and
    // this one goes past the last picture, which ends playback.
    key(Qt::Key_Right);
    EXPECT_FALSE(section->isDisplaying());
    EXPECT_EQ(palette_->playButton()->toolTip(), "Start playback");
    expectEnabled(palette_, {true, false, true, false, true, false});
}

// Play shows every picture of the recording in turn by itself and holds
// the last one; a step of the user's own stops it stepping.
TEST_F(PaletteWindow, PlayStepsThroughTheWholeRecording)
{
    ERecordingSection* section = insertAfter(0);
    recordSteps(section, 3);
    // A short interval, since nine pictures (three entries of three stages) have to go by.
    section->setStepInterval(10);
    // Pairs of entry and stage compare by entry first, so (0, 2) < (1, 0). That is playback order,
    // and the loop further down can test it with a plain less-than.
    std::vector<std::pair<int, int>> shown;
    const auto picture = [section] {
        return std::make_pair(section->getCurrentEntry(), section->getStage());
    };
    palette_->playButton()->click();
    ASSERT_TRUE(section->isDisplaying());
    // The first picture is stored before the wait begins, as the condition below calls back() on
    // the list.
    shown.push_back(picture());
    // The condition also does the collecting: at each poll it adds the picture if it has changed,
    // and it ends the wait once the section stops stepping by itself.
    ASSERT_TRUE(testsupport::waitFor([&] {
        if (shown.back() != picture())
            shown.push_back(picture());
        return !section->isStepping();
    }));
    EXPECT_EQ(picture(), std::make_pair(2, 2));
    EXPECT_TRUE(section->isDisplaying()) << "the last picture stays";
    EXPECT_EQ(palette_->playButton()->toolTip(), "Stop playback");
    // Every step was shown, in order, and only forward.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i - 1], shown[i]);
    palette_->forwardButton()->click();
    EXPECT_FALSE(section->isDisplaying());

    palette_->playButton()->click();
    // Waits until playback has left the first picture by itself, so the click on back interrupts
    // stepping that is really under way.
    ASSERT_TRUE(testsupport::waitFor([&] { return picture() != std::make_pair(0, 0); }));
    palette_->backButton()->click();
    const auto stopped = picture();
    EXPECT_FALSE(section->isStepping());
    QElapsedTimer clock;
    clock.start();
    // Keeps the event loop running for a while. A step timer that was still active would have the
    // chance to move the picture on.
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(picture(), stopped);
    palette_->playButton()->click();
    EXPECT_FALSE(section->isDisplaying());
    EXPECT_FALSE(section->isStepping());
}

TEST_F(PaletteWindow, TheCommentGoesToTheLatestStepOnlyWhenGiven)
{
    struct Case {
        const char* name;
        int steps;
        QString typed;
        bool accept;
        QString comment; // of the last entry afterwards
    };
    // The first case records two steps, so it can also show that the earlier one stays without a
    // comment.
    const Case cases[] = {
        {"accepted", 2, "subtract 3", true, "subtract 3"},
        {"cancelled", 1, "ignored", false, QString()},
        {"accepted empty", 1, QString(), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ERecordingSection* section = insertAfter(0);
        palette_->recordButton()->click();
        recordSteps(section, c.steps);
        QString title, label;
        // The dialog is modal and holds up the click that opens it. The answer is therefore queued
        // beforehand and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            label = dialog->labelText();
            // The text is entered in the cancelled case too, which shows that rejecting the dialog
            // discards what was typed.
            dialog->setTextValue(c.typed);
            c.accept ? dialog->accept() : dialog->reject();
        });
        palette_->commentButton()->click();
        EXPECT_EQ(title, "Enter Comment");
        EXPECT_EQ(label, "Enter a comment:");
        EXPECT_EQ(section->getEntries().back()->getComment(), c.comment);
        if (c.steps > 1)
            EXPECT_TRUE(section->getEntries().front()->getComment().isEmpty());
        // The caret leaves the section before it is freed, and the next case again starts from the
        // two plain paragraphs.
        caretIn(par(0));
        flow()->removeElement(1)->free();
        layout();
    }
}

TEST_F(PaletteWindow, ThePaletteFollowsTheCaretFromOneSectionIntoAnother)
{
    ERecordingSection* first = insertAfter(0);
    // The blocks are now "first", the section and "second", so index 2 puts the new section after
    // "second", at 3.
    ERecordingSection* second = insertAfter(2);
    ASSERT_NE(second, nullptr);
    caretIn(inside(first));
    EXPECT_EQ(palette_->getSection(), first);
    palette_->recordButton()->click();
    ASSERT_TRUE(first->isRecording());
    caretIn(inside(second)); // straight from one section into the other
    EXPECT_TRUE(window_->recordingFloaterVisible());
    EXPECT_EQ(palette_->getSection(), second);
    EXPECT_EQ(palette_->recordButton()->toolTip(), "Start recording") << "the second one's state";
    palette_->recordButton()->click();
    EXPECT_TRUE(second->isRecording());
    EXPECT_TRUE(first->isRecording()) << "the first keeps its own state";

    // A connected section that goes leaves the palette acting on nothing.
    caretIn(par(0));
    flow()->removeElement(flow()->indexOf(second))->free();
    EXPECT_EQ(palette_->getSection(), nullptr);
    // The first section is still recording. A click that reached it would switch that off, so an
    // unchanged state shows that the button acted on nothing.
    palette_->recordButton()->click();
    EXPECT_TRUE(first->isRecording());
}
