// Handler stacks (asking order, first answer wins, add/remove rules), locus
// forwarding (and what it must not forward), and the trivial commands.
#include "AppTestDoubles.h"

#include "app/QTarvolinWidget.h"
#include "framework/ABeep.h"
#include "framework/ANothing.h"
#include "framework/TCommandIds.h"
#include "framework/TEventHandlerStack.h"

#include <gtest/gtest.h>
#include <memory>

using namespace apptest;

// Checks how key, mouse, menu and command questions travel through a stack of handlers and along a
// chain of loci. The fakes write each question they get to a shared Log, so comparing it with an
// expected list shows both who was asked and in which order. An answer is a command that the
// caller owns, and null means not handled. Stacks and chains refer to handlers that are local
// variables of the tests, so they must not delete them. The last tests cover palette requests and
// two simple commands.
TEST(HandlerStack, EmptyStackAnswersNothing)
{
    TEventHandlerStack stack;
    EXPECT_EQ(stack.reactToKey('a', "a", false, false), nullptr);
    EXPECT_EQ(stack.reactToMouse(nullptr, QPoint(), false, false), nullptr);
    EXPECT_EQ(stack.reactToDoubleClick(nullptr, QPoint()), nullptr);
    EXPECT_EQ(stack.reactToContextMenu(nullptr, QPoint()), nullptr);
    EXPECT_EQ(stack.reactToCommand(100), nullptr);
    EXPECT_FALSE(stack.respondsToCommand(100));
}

TEST(HandlerStack, AsksFromTheTopAndTheFirstAnswerWins)
{
    struct Case {
        bool aAnswers, bAnswers;
        Log expectedAsks;
        bool answered;
    };
    const Case cases[] = {
        {true, true, {"B:key"}, true},            // B answers: A is never asked
        {true, false, {"B:key", "A:key"}, true},  // B passes: A answers
        {false, false, {"B:key", "A:key"}, false} // nobody answers
    };
    for (const Case& c : cases) {
        Log log;
        FakeHandler a("A", &log), b("B", &log);
        a.answerKeys = c.aAnswers;
        b.answerKeys = c.bAnswers;
        TEventHandlerStack stack;
        // Added first, so A lies at the bottom and B, added next, is asked before it.
        stack.addHandler(&a);
        stack.addHandler(&b);
        std::unique_ptr<TTarvolinCommand> command(stack.reactToKey(Qt::Key_X, "x", true, false));
        EXPECT_EQ(log, c.expectedAsks);
        EXPECT_EQ(command != nullptr, c.answered);
        // Either flag is enough, because a handler that is never asked, such as A in the first
        // row, has no arguments to remember.
        EXPECT_EQ(a.lastShift || b.lastShift, true) << "arguments are passed unchanged";
    }
}

TEST(HandlerStack, RespondsAndSuspendFollowTheSameOrder)
{
    Log log;
    FakeHandler a("A", &log), b("B", &log);
    // B is given no commands, so the question has to pass it to reach A.
    a.commands = {101};
    TEventHandlerStack stack;
    stack.addHandler(&a);
    stack.addHandler(&b);
    EXPECT_TRUE(stack.respondsToCommand(101));
    EXPECT_EQ(log, (Log{"B:responds", "A:responds"}));

    log.clear();
    // Resume runs from the top down just like suspend, not in reverse.
    stack.suspend();
    stack.resume();
    EXPECT_EQ(log, (Log{"B:suspend", "A:suspend", "B:resume", "A:resume"}));
}

TEST(HandlerStack, RemovingTakesTheLowestOccurrenceAndIgnoresStrangers)
{
    Log log;
    FakeHandler a("A", &log), b("B", &log), stranger("S", &log);
    TEventHandlerStack stack;
    stack.addHandler(&a);
    stack.addHandler(&b);
    stack.addHandler(&a);
    // Removing a handler that was never added must leave all three entries in place.
    stack.removeHandler(&stranger);
    ASSERT_EQ(stack.size(), 3);

    // From the bottom up the stack goes from A, B, A to B, A. Index 0 is the bottom.
    stack.removeHandler(&a);
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(stack.at(0), &b);
    EXPECT_EQ(stack.at(1), &a) << "the upper occurrence stays";

    stack.removeHandler(&a);
    // The call before removed the last A, so this one finds nothing and B remains.
    stack.removeHandler(&a);
    EXPECT_EQ(stack.size(), 1);
}

TEST(HandlerStack, HandlerLeavingTheStackWhileAnsweringDoesNotBreakTheQuery)
{
    // A handler that takes itself and the one below it off the stack.
    struct Leaver : TEventHandler {
        TEventHandlerStack* stack = nullptr;
        TEventHandler* below = nullptr;
        TTarvolinCommand* reactToKey(int, const QString&, bool, bool) override
        {
            // The stack shrinks from three entries to one while it is still being walked. The
            // query must go on to the bottom handler without asking the removed middle one, so the
            // log holds only "bottom:key".
            stack->removeHandler(this);
            stack->removeHandler(below);
            return nullptr;
        }
    };
    Log log;
    FakeHandler bottom("bottom", &log), middle("middle", &log);
    bottom.answerKeys = true;
    TEventHandlerStack stack;
    Leaver leaver;
    leaver.stack = &stack;
    leaver.below = &middle;
    stack.addHandler(&bottom);
    stack.addHandler(&middle);
    stack.addHandler(&leaver);
    std::unique_ptr<TTarvolinCommand> command(stack.reactToKey('a', "a", false, false));
    EXPECT_NE(command, nullptr);
    EXPECT_EQ(log, (Log{"bottom:key"}));
}

TEST(EventLocus, ForwardsQuestionsAlongTheChain)
{
    Log log;
    FakeHandler end("end", &log);
    end.answerKeys = true;
    end.commands = {104};
    FakeLocus inner, outer;
    // The chain runs from inner through outer to end, so an answer from end has crossed two loci.
    inner.next = &outer;
    outer.next = &end;

    std::unique_ptr<TTarvolinCommand> key(inner.reactToKey(Qt::Key_A, "a", false, true));
    EXPECT_NE(key, nullptr);
    EXPECT_TRUE(end.lastControl);
    EXPECT_TRUE(inner.respondsToCommand(104));
    EXPECT_FALSE(inner.respondsToCommand(105));
    std::unique_ptr<TTarvolinCommand> command(inner.reactToCommand(104));
    EXPECT_NE(command, nullptr);
    inner.suspend();
    // Only the last entry is compared, since the earlier questions are in the same log.
    EXPECT_EQ(log.back(), "end:suspend");
}

TEST(EventLocus, NeverForwardsPressesOrDoubleClicks)
{
    Log log;
    FakeHandler end("end", &log);
    FakeLocus locus;
    locus.next = &end;
    // A null answer could also come from a handler that was asked and passed, so the empty log
    // below is the actual proof.
    EXPECT_EQ(locus.reactToMouse(nullptr, QPoint(3, 4), false, false), nullptr);
    EXPECT_EQ(locus.reactToDoubleClick(nullptr, QPoint(3, 4)), nullptr);
    EXPECT_TRUE(log.empty()) << "a press must not travel outward";
}

TEST(EventLocus, EndOfChainAnswersNotHandled)
{
    FakeLocus locus;
    EXPECT_EQ(locus.reactToKey(Qt::Key_A, "a", false, false), nullptr);
    EXPECT_EQ(locus.reactToContextMenu(nullptr, QPoint()), nullptr);
    EXPECT_EQ(locus.reactToCommand(100), nullptr);
    EXPECT_FALSE(locus.respondsToCommand(100));
    EXPECT_FALSE(locus.wantsToRecord());
    // Nothing is returned to compare: the test is that both calls come back when no handler
    // follows and the pointers are null.
    locus.recordComputation(1, "text", nullptr, nullptr);
    locus.recordResult(nullptr);
}

TEST(EventLocus, EndOfChainSettlesThePaletteRequests)
{
    QTarvolinWidget view(nullptr);
    // A made-up address that serves only for comparing pointers. It must never be dereferenced, as
    // no object lives there.
    auto* drawing = reinterpret_cast<DDrawingEnvironment*>(0x10);
    FakeLocus locus;
    view.requestDrawingPalettes(drawing);
    locus.install(&view, true);
    EXPECT_EQ(view.drawingPaletteRequest(), drawing) << "install keeps what the chain asked for";
    // With nobody further along the chain to take over the palettes, removing the locus has to
    // clear the request that install kept.
    locus.remove(&view);
    EXPECT_EQ(view.drawingPaletteRequest(), nullptr);
    EXPECT_EQ(view.recordingPaletteRequest(), nullptr);
}

TEST(TrivialCommands, BeepAndNothingRunOnceAndAreNeverUndoSteps)
{
    ABeep beep;
    ANothing nothing;
    EXPECT_FALSE(beep.canUndo());
    EXPECT_FALSE(nothing.canUndo());
    EXPECT_EQ(beep.id(), UndoId::Beep);
    EXPECT_EQ(nothing.id(), UndoId::Nothing);
    EXPECT_TRUE(beep.text().isEmpty());
    // The command was built without a view, so null is the expected answer here.
    EXPECT_EQ(beep.getView(), nullptr);
}
