// The engine gateway with a fake engine on a real worker thread: choosing
// engines, calculations evaluated in posting order and handed back, the
// one-permit hand-over of queries and questions, errors and cancellation,
// and queries withdrawn when the engine stops while they wait for the user.
#include "FakeEngine.h"

#include "../edit/EditSupport.h"

#include "calculation/CalculationSetup.h"
#include "calculation/GUnavailableGateway.h"
#include "calculation/MathCalculation.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptAssignment.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptCalculationObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPattern.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptQueryObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptVariable.h"
#include "mathmodel/ScriptVerify.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace faketest;

namespace {

// Posts calculations from the test's thread to a gateway whose worker evaluates them, and checks
// what comes back. A request is validated, tied to a placeholder in the document and posted; its
// outcome reaches either results_, through the result command maker the fixture installs, or the
// placeholder's message. The tests open the gateway before posting, unless its being closed is the
// point, and use waitFor for outcomes that arrive later. The current gateway, the command maker,
// the name registry and the script nodes are shared beyond one test, so the fixture sets them up
// and takes them down in a fixed order.
ScriptNode* compute(const std::string& head, ScriptNode* argument)
{
    return new ScriptCalculationObject(new ScriptFunctionObject(new ScriptSymbolObject(head), argument));
}

class Gateway : public edittest::EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        // The script nodes are set up before a test builds its first request, and TearDown shuts
        // them down again after each test.
        ScriptNode::init();
        // One displayed paragraph is enough: placeholder() appends to paragraph 0, so that
        // paragraph has to exist.
        setParagraphs({{EParFormat::kDisplayed, "x"}});
        gateway_ = new FakeGateway();
        // Once installed, the gateway is let go through setEngine("None") in TearDown; the fixture
        // never deletes gateway_ itself.
        FakeGateway::install(gateway_);
        ECalculationPlaceholder::setResultCommandMaker(
            [this](boost::shared_ptr<EEditorSelection>, ScriptNode* result) -> TTarvolinCommand* {
                // The result is only recorded and no command is returned, so the document stays as
                // it was and a test can inspect the very node the engine handed back.
                results_.push_back(result);
                return nullptr;
            });
    }
    void TearDown() override
    {
        // The engine goes first, because its worker may still be using script nodes and a late
        // result would call the maker, which captures this fixture. The name registry follows
        // before the nodes are shut down, since it holds nodes as values.
        GGateway::setEngine(QStringLiteral("None"));
        ECalculationPlaceholder::setResultCommandMaker(nullptr);
        EditView::TearDown();
        ScriptNameRegistry::shutDown();
        ScriptNode::enableCleanUp();
        ScriptNode::shutDown();
    }

    // A placeholder at the end of the first paragraph.
    ECalculationPlaceholder* placeholder()
    {
        auto* p = new ECalculationPlaceholder(view.get());
        par(0)->appendElement(p);
        return p;
    }

    // The calculation gets a handle rather than the pointer, which lets a test delete the
    // placeholder while its request is under way. A null placeholder gives an empty handle.
    MathCalculation* calculation(ScriptNode* request, ECalculationPlaceholder* p)
    {
        request->validate();
        return new MathCalculation(request, p ? p->handle() : ECalculationPlaceholder::Handle());
    }

    FakeGateway* gateway_ = nullptr;
    // Results in the order they were handed back. The pointers are borrowed: the fixture does not
    // delete them.
    std::vector<ScriptNode*> results_;
};

// Kept outside the gateway so that it can still be read after the gateway that raised it has been
// replaced.
int closedCount = 0;

class CountingGateway : public FakeGateway {
public:
    using FakeGateway::FakeGateway;
    void close() override
    {
        // Only calls of close() are counted: the base destructor stops the evaluator directly, so
        // destroying a gateway does not raise the count.
        ++closedCount;
        FakeGateway::close();
    }
};

} // namespace

TEST_F(Gateway, ChoosingAnEngineKeepsTheRunningOneOrClosesItFirst)
{
    GGateway::registerEngine("FakeA", [] { return new CountingGateway("FakeA"); });
    GGateway::registerEngine("FakeB", [] { return new CountingGateway("FakeB"); });
    // The counter is a global, so it is reset here in case the test runs more than once in a
    // process.
    closedCount = 0;
    GGateway::setEngine("FakeA");
    GGateway* first = GGateway::getInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->open(view.get()));

    // Choosing the name already in use must be a no-op: same object, still open, no close counted.
    GGateway::setEngine("FakeA");
    EXPECT_EQ(GGateway::getInstance(), first);
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(closedCount, 0);

    // Exactly one close is expected, that of the open FakeA; the new gateway starts out closed and
    // needs its own open().
    GGateway::setEngine("FakeB");
    EXPECT_EQ(closedCount, 1);
    ASSERT_NE(GGateway::getInstance(), nullptr);
    EXPECT_EQ(GGateway::getInstance()->engineName(), "FakeB");
    EXPECT_FALSE(GGateway::getInstance()->isOpen());

    GGateway::setEngine("None");
    EXPECT_EQ(GGateway::getInstance(), nullptr);
    GGateway::setEngine("fakea");
    EXPECT_EQ(GGateway::getInstance(), nullptr) << "names are compared exactly";
    GGateway::registerEngine("FakeA", nullptr);
    GGateway::registerEngine("FakeB", nullptr);
}

TEST_F(Gateway, AnEngineThatIsNotBuiltRefusesToOpenWithAMessage)
{
    CalculationSetup::registerAll();
    // The program registers the real kernel link over this stand-in; other
    // tests in the same process may have done so already.
    GGateway::registerEngine("Mathematica",
                             [] { return new GUnavailableGateway(QStringLiteral("Mathematica")); });
    GGateway::setEngine("Mathematica");
    // The cast proves that the later registration won, so open() below cannot start a real kernel.
    auto* gateway = dynamic_cast<GUnavailableGateway*>(GGateway::getInstance());
    ASSERT_NE(gateway, nullptr);
    EXPECT_FALSE(gateway->open(nullptr));
    EXPECT_FALSE(gateway->isOpen());
    EXPECT_TRUE(gateway->failureMessage().contains("Mathematica"));
}

TEST_F(Gateway, CalculationsAreEvaluatedOnTheWorkerInPostingOrder)
{
    // The short delay keeps the worker busy while the loop below posts on, so later requests have
    // to queue and their order is really tested.
    gateway_->table.delayMs = 5;
    // The handler runs on the worker and receives the whole application, not just its argument.
    // For the request holding 3 it reads the text "3", doubles it and returns a new number node
    // with the text "6". The static casts hold because this test posts nothing but number
    // arguments under this head.
    gateway_->table.handlers["double"] = [](ScriptNode* e) {
        return new ScriptNumberObject(std::to_string(
            2
            * std::stoi(static_cast<ScriptValueObject*>(static_cast<ScriptFunctionObject*>(e)->secondArg())
                            ->text())));
    };
    ASSERT_TRUE(gateway_->open(view.get()));
    std::vector<ECalculationPlaceholder*> holders;
    for (int i = 1; i <= 4; ++i) {
        holders.push_back(placeholder());
        gateway_->postEvaluation(
            calculation(compute("double", new ScriptNumberObject(std::to_string(i))), holders.back()));
    }
    ASSERT_TRUE(waitFor([&] { return results_.size() == 4; }));
    std::vector<std::string> shown;
    for (ScriptNode* r : results_)
        shown.push_back(static_cast<ScriptValueObject*>(r)->text());
    // Requests 1 to 4 give 2, 4, 6 and 8; a request that overtook another would show up as a
    // swapped pair.
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "4", "6", "8"}));
    EXPECT_EQ(gateway_->pendingCalculations(), 0);
}

TEST_F(Gateway, ACalculationWithNoEngineRunningSaysSoInItsPlaceholder)
{
    ECalculationPlaceholder* p = placeholder();
    gateway_->postEvaluation(calculation(compute("f", new ScriptNumberObject("1")), p));
    // There is no waitFor here: with the gateway never opened, the message must be in place when
    // postEvaluation returns, and nothing may be left pending.
    EXPECT_FALSE(p->isWorking());
    EXPECT_EQ(p->message(), "No engine is running");
    EXPECT_EQ(gateway_->pendingCalculations(), 0);
}

TEST_F(Gateway, WhatTheWorkerThrowsBecomesTheCalculationsErrorText)
{
    // This is thrown on the worker thread, where an exception that nobody catches would end the
    // whole process.
    gateway_->table.handlers["boom"] = [](ScriptNode*) -> ScriptNode* {
        throw std::runtime_error("engine broke");
    };
    ASSERT_TRUE(gateway_->open(view.get()));
    ECalculationPlaceholder* p = placeholder();
    gateway_->postEvaluation(calculation(compute("boom", new ScriptNumberObject("1")), p));
    ASSERT_TRUE(waitFor([&] { return !p->isWorking(); }));
    EXPECT_EQ(p->message(), "engine broke");
    EXPECT_FALSE(ScriptNode::isCleanUpPrevented()) << "the sweep lock is released after a throw";

    // The worker still serves the next calculation.
    ECalculationPlaceholder* next = placeholder();
    // No handler is registered for "echo", so the fake returns the expression unchanged, which
    // still counts as a result.
    gateway_->postEvaluation(calculation(compute("echo", new ScriptNumberObject("2")), next));
    ASSERT_TRUE(waitFor([&] { return results_.size() == 1; }));
}

TEST_F(Gateway, ARequestThatBuildsNoMathematicsIsAnError)
{
    ASSERT_TRUE(gateway_->open(view.get()));
    ECalculationPlaceholder* p = placeholder();
    // The pattern stands alone as the request with nothing bound to it, so there is no mathematics
    // for it to turn into.
    gateway_->postEvaluation(calculation(new ScriptPattern("Unbound"), p));
    ASSERT_TRUE(waitFor([&] { return !p->isWorking(); }));
    EXPECT_EQ(p->message(), "The rule could not build a result");
    EXPECT_TRUE(results_.empty());
}

TEST_F(Gateway, ClosingDuringASlowCalculationCancelsEveryPendingOne)
{
    // A minute's delay makes sure the calculation cannot finish by itself, so only the
    // cancellation can end it.
    gateway_->table.delayMs = 60000;
    ASSERT_TRUE(gateway_->open(view.get()));
    ECalculationPlaceholder* running = placeholder();
    ECalculationPlaceholder* queued = placeholder();
    gateway_->postEvaluation(calculation(compute("slow", new ScriptNumberObject("1")), running));
    gateway_->postEvaluation(calculation(compute("slow", new ScriptNumberObject("2")), queued));
    // The evaluator logs a head before it starts its delay, so one entry means the first
    // calculation is in progress while the second still waits its turn. Closing earlier might
    // catch both in the queue and leave the running case untested.
    ASSERT_TRUE(waitFor([&] { return gateway_->computations().size() == 1; }));

    gateway_->close();
    // Both messages are read straight after close(), so it must settle the running and the queued
    // calculation before it returns.
    EXPECT_EQ(running->message(), "Canceled");
    EXPECT_EQ(queued->message(), "Canceled");
    EXPECT_EQ(gateway_->pendingCalculations(), 0);
    EXPECT_TRUE(results_.empty());
    EXPECT_FALSE(ScriptNode::isCleanUpPrevented());
}

TEST_F(Gateway, AResultMadeOfItsRequestsNodesStaysKept)
{
    // A quoted text evaluates to its own value node, which its request holds:
    // releasing the request must not take the mark the result needs until
    // the show-result command has built it into the document.
    ASSERT_TRUE(gateway_->open(view.get()));
    ECalculationPlaceholder* p = placeholder();
    gateway_->postEvaluation(calculation(new ScriptLiteralObject(new ScriptString("said"), false, false), p));
    ASSERT_TRUE(waitFor([&] { return results_.size() == 1; }));
    // The result is the inner string and not the literal around it, which makes it a node that the
    // request itself held.
    ASSERT_NE(dynamic_cast<ScriptString*>(results_.front()), nullptr);
    EXPECT_TRUE(results_.front()->isKept());
}

TEST_F(Gateway, AValueAssignedFromTheRequestOutlivesTheRequest)
{
    // The quoted text's value is a node of the request and becomes the
    // variable's value: the registry keeps it after the request is released.
    ASSERT_TRUE(gateway_->open(view.get()));
    ECalculationPlaceholder* p = placeholder();
    gateway_->postEvaluation(
        calculation(new ScriptAssignment(new ScriptVariable("said"),
                                         new ScriptLiteralObject(new ScriptString("aloud"), false, false)),
                    p));
    // The wait is on the placeholder and not on results_, because the assignment's effect is
    // looked up in the registry.
    ASSERT_TRUE(waitFor([&] { return !p->isWorking(); }));
    ScriptNode* value = ScriptNameRegistry::getInstance()->get("said");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isKept());
}

TEST_F(Gateway, AResultForAPlaceholderThatIsGoneIsDropped)
{
    ASSERT_TRUE(gateway_->open(view.get()));
    ECalculationPlaceholder* p = placeholder();
    gateway_->postEvaluation(calculation(compute("echo", new ScriptNumberObject("1")), p));
    // The element is taken out of the paragraph before it is deleted, or the paragraph would be
    // left with a dangling pointer.
    par(0)->removeElement(par(0)->indexOf(p));
    delete p;
    // With the placeholder deleted and no result expected, the pending count is the one sign left
    // that the calculation has ended.
    ASSERT_TRUE(waitFor([&] { return gateway_->pendingCalculations() == 0; }));
    EXPECT_TRUE(results_.empty());
}

namespace {
// Answers every query dialog that opens with the next text of the list, and
// every question box with the next button; a dialog is cancelled when the
// text is "<cancel>".
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::vector<QString> answers) : answers_(std::move(answers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOne(); });
        // The timer also fires inside a modal dialog's own event loop, which is how a dialog gets
        // answered while the code that opened it is still blocked.
        timer_.start(5);
    }
    int answered() const { return next_; }

private:
    void answerOne()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Once the answers run out, further dialogs are left alone, so a test must list one answer
        // for each dialog it expects.
        if (!modal || next_ >= int(answers_.size()))
            return;
        // The answer is used up before the dialog's kind is known, so an unexpected modal widget
        // takes one too and shifts those that follow.
        const QString answer = answers_[next_++];
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            if (answer == "<cancel>") {
                input->reject();
            } else {
                input->setTextValue(answer);
                input->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Any text other than "yes" presses No, so a misspelt answer counts as a refusal.
            box->button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        }
    }

    std::vector<QString> answers_;
    int next_ = 0;
    QTimer timer_;
};

std::string shownList(ScriptNode* result)
{
    std::string text;
    // A null result fails this cast as well and is shown as "<not a list>" instead of crashing the
    // test.
    auto* list = dynamic_cast<ScriptListObject*>(result);
    if (!list)
        return "<not a list>";
    for (ScriptNode* element : list->getArgs()->elements()) {
        // Typed answers come back as one-term sums of one-factor products.
        while (dynamic_cast<ScriptSumObject*>(element) || dynamic_cast<ScriptProductObject*>(element)) {
            auto* wrapper = static_cast<ScriptCompositeObject*>(element);
            // Only wrappers with a single element are peeled: a sum holding a product holding 1
            // becomes 1, while a sum of two terms stops here and is shown by its class name in
            // angle brackets.
            if (wrapper->getArgs()->elements().size() != 1)
                break;
            element = wrapper->firstArg();
        }
        if (!text.empty())
            text += ",";
        if (auto* value = dynamic_cast<ScriptValueObject*>(element))
            text += value->text();
        else if (auto* atom = dynamic_cast<ScriptAtom*>(element))
            text += atom->getName()->text();
        else if (auto* object = dynamic_cast<ScriptObject*>(element))
            text += "<" + object->getClass() + ">";
        else
            text += "<" + element->getType() + ">";
    }
    return text;
}
} // namespace

TEST_F(Gateway, EachQueryAndQuestionGetsItsOwnAnswer)
{
    ASSERT_TRUE(gateway_->open(view.get()));
    std::vector<ScriptNode*> asks;
    // All the asks go into one list and so into one calculation, which makes the position of each
    // answer in the result show which ask received it.
    for (int i = 0; i < 6; ++i)
        asks.push_back(
            new ScriptQueryObject(new ScriptString("Value?"), new ScriptSymbolObject("dflt"), false, false));
    asks.push_back(new ScriptVerify(new ScriptString("Sure?")));
    asks.push_back(new ScriptVerify(new ScriptString("Really?")));
    // This prompt is a number and not a text, so it opens no dialog and comes out as false; nine
    // asks therefore need only eight answers.
    asks.push_back(new ScriptVerify(new ScriptNumberObject("3")));
    DialogAnswerer answerer({"1", "2", "", "a", "<cancel>", "b", "yes", "no"});
    gateway_->postEvaluation(calculation(new ScriptListObject(asks), placeholder()));
    ASSERT_TRUE(waitFor([&] { return results_.size() == 1; }));
    // The empty answer falls back to the query's default "dflt", the cancelled dialog gives
    // "undefined", and the two buttons give true and false. The last false belongs to the question
    // that was never shown.
    EXPECT_EQ(shownList(results_[0]), "1,2,dflt,a,undefined,b,true,false,false");
    EXPECT_EQ(answerer.answered(), 8) << "a question without a text prompt asks nothing";
}

// A query or a yes/no question still waiting for the user when the engine
// stops is withdrawn: its dialog closes by itself, and the calculation that
// asked is canceled rather than left waiting.
TEST_F(Gateway, AQueryOrQuestionStillOpenWhenTheEngineStopsIsWithdrawn)
{
    struct Case {
        const char* what;
        // A factory rather than a ready node, so each request is built in its own round, after the
        // gateway has been opened.
        std::function<ScriptNode*()> ask;
        const char* dialogClass;
    };
    const Case cases[] = {
        {"a query",
         [] {
             return new ScriptQueryObject(new ScriptString("Value?"), new ScriptSymbolObject("d"), false,
                                          false);
         },
         "QInputDialog"},
        {"a question", [] { return new ScriptVerify(new ScriptString("Sure?")); }, "QMessageBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second round opens the same gateway that the first one closed, so stopping with a
        // dialog open must leave it fit to start again.
        ASSERT_TRUE(gateway_->open(view.get()));
        std::string shown;
        bool leftOpen = false;
        QElapsedTimer sinceStop;
        // Declared after the variables its callback captures by reference, so it is destroyed
        // before them and cannot fire on dead ones.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // An empty name marks the first sighting of the dialog: its class is recorded and the
            // engine closed once. Later ticks only measure how long the dialog has outlived that
            // stop.
            if (shown.empty()) {
                shown = modal->metaObject()->className();
                sinceStop.start();
                // This runs inside the dialog's own event loop, so close() must return without
                // waiting for the user's answer; the dialog cannot finish until this callback has
                // returned.
                gateway_->close();
            } else if (sinceStop.elapsed() > 5000) {
                // Still open: close it, so that the test ends.
                leftOpen = true;
                static_cast<QDialog*>(modal)->reject();
            }
        });
        poll.start(5);
        ECalculationPlaceholder* p = placeholder();
        gateway_->postEvaluation(calculation(new ScriptListObject(std::vector<ScriptNode*>{c.ask()}), p));
        ASSERT_TRUE(waitFor([&] { return !p->isWorking(); }));
        EXPECT_EQ(shown, c.dialogClass);
        EXPECT_FALSE(leftOpen) << "the dialog stayed open after the engine stopped";
        EXPECT_EQ(p->message(), "Canceled");
        EXPECT_TRUE(results_.empty());
        // No dialog may linger, or the next round's poll would take it for its own.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Stop Engine, and the editor's quit, which closes the engine and drops its
// gateway, answer at once while the engine's thread waits on what no stop
// cuts short: the calculation reads "Canceled" then and there, and what the
// thread still holds is kept until it ends, once the wait is over, and goes
// with it.
TEST_F(Gateway, StopAndQuitAnswerAtOnceWhileTheEnginesThreadWaitsOnWhatAStopCannotCutShort)
{
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "stopping the engine");
        // Shared with the evaluator, because the engine's thread may still be reading from the
        // pipe after the gateway has been closed or dropped.
        auto hold = std::make_shared<Hold>();
        ASSERT_GE(hold->ends[0], 0);
        auto* gateway = new HeldGateway(hold);
        // Each round works on a gateway of its own; the fixture's gateway_ is not used again in
        // this test.
        FakeGateway::install(gateway);
        ASSERT_TRUE(gateway->open(view.get()));
        ECalculationPlaceholder* p = placeholder();
        gateway->postEvaluation(calculation(compute("held", new ScriptNumberObject("1")), p));
        // The stop must come only once the thread has entered its wait; otherwise it could cancel
        // the calculation before there was anything to hold it.
        ASSERT_TRUE(waitFor([&] { return hold->waiting.load(); }));
        // True means the stop returned before the hold was released. If it blocks instead, the
        // safety thread in answersWhileHeld frees the pipe after its time limit, so the test fails
        // rather than hangs.
        const bool heldWhenAnswered = hold->answersWhileHeld([&] {
            if (quitting)
                GGateway::setEngine(QStringLiteral("None"));
            else
                gateway->close();
        });
        EXPECT_TRUE(heldWhenAnswered) << "the stop waited for the engine's thread";
        EXPECT_EQ(p->message(), "Canceled");
        // Read only after a plain stop: quitting has dropped the gateway, so the pointer must not
        // be followed then.
        if (!quitting)
            EXPECT_EQ(gateway->pendingCalculations(), 0);
        EXPECT_TRUE(GGateway::engineEnding());
        // The byte written ends the thread's read; the evaluator then finds itself cancelled and
        // throws, which lets the ending engine finish.
        hold->release();
        EXPECT_TRUE(waitFor([] { return !GGateway::engineEnding(); }));
        EXPECT_FALSE(ScriptNode::isCleanUpPrevented());
        // The error thrown after the release comes from a calculation already reported as
        // canceled, so it must not surface as a late result.
        EXPECT_TRUE(results_.empty());
    }
}
