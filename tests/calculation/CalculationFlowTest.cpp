// The whole road of a calculation with the project's rule file and a fake
// engine on its worker thread: a selection in an equation offers its rules,
// a chosen rule places its answer as a new equation, a drag across "="
// moves a term, a drop substitutes, and Undo takes each result away; once the
// engine has ended, no rule of it applies.
#include "FakeMaxima.h"

#include "../edit/EditSupport.h"
#include "../support/MessageBoxes.h"

#include "calculation/CalculationSetup.h"
#include "calculation/GRule.h"
#include "calculation/MathRuleFilter.h"
#include "calculation/MathTracker.h"
#include "document/ECompList.h"
#include "document/ETextRange.h"
#include "document/TextStream.h"
#include "math/ECalculationPlaceholder.h"
#include "math/Fraction.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPosition.h"
#include "parsers/PMathParser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

using namespace faketest;
using K = EParFormat;

namespace {

class CalculationFlow : public edittest::EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        CalculationSetup::registerAll();
        gateway_ = new FakeMaxima();
        FakeGateway::install(gateway_);
        // x + 3 = 5 solved for x.
        gateway_->table.handlers["kx_solve"] = [](ScriptNode*) -> ScriptNode* {
            return new ScriptComparisonObject("=", new ScriptSymbolObject("x"), new ScriptNumberObject("2"));
        };
        // Simplifying hands the expression back as it is.
        gateway_->table.handlers["kx_simplify"] = [](ScriptNode* e) -> ScriptNode* {
            return static_cast<ScriptFunctionObject*>(e)->secondArg();
        };
        ASSERT_TRUE(gateway_->open(view.get()));
    }
    void TearDown() override
    {
        MathRuleFilter::setMenuRunner(nullptr);
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        GGateway::setEngine(QStringLiteral("None"));
        EditView::TearDown();
    }

    MathRuleFilter* filter() const
    {
        auto* range = dynamic_cast<ETextRange*>(view->getSelection().get());
        return range ? dynamic_cast<MathRuleFilter*>(range->getFilter()) : nullptr;
    }

    std::vector<std::string> tags() const
    {
        std::vector<std::string> out;
        if (filter())
            for (GEvalRule* rule : filter()->getRules())
                out.push_back(rule->getTag());
        return out;
    }

    void chooseFromMenu(const std::string& tag)
    {
        MathRuleFilter::setMenuRunner([tag](TView*, const QStringList& entries, const QPoint&) {
            return entries.indexOf(QString::fromStdString(tag));
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.get(), &event);
        layout();
    }

    // The view point in the middle of components [from, to) of paragraph i.
    QPoint pointOver(int i, int from, int to) { return par(i)->rangeToSelection(from, to)->interiorPoint(); }

    void mouse(QEvent::Type type, const QPoint& point)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }

    void drag(const QPoint& from, const QPoint& to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
        layout();
    }

    ECalculationPlaceholder* placeholderIn(int paragraph) const
    {
        if (paragraph >= blocks())
            return nullptr;
        for (ETextComp* component : par(paragraph)->getElements())
            if (auto* placeholder = dynamic_cast<ECalculationPlaceholder*>(component))
                return placeholder;
        return nullptr;
    }

    bool anyPlaceholder() const
    {
        for (int i = 0; i < blocks(); ++i)
            if (placeholderIn(i))
                return true;
        return false;
    }

    // Until the result has replaced the placeholder of the paragraph.
    bool settled(int paragraph)
    {
        return waitFor([&] {
            layout();
            return blocks() > paragraph && !placeholderIn(paragraph);
        });
    }

    // The paragraph as plain text, structured components included.
    QString plain(int paragraph) const
    {
        TextStream out;
        par(paragraph)->writeToText(&out);
        return out.getText().trimmed();
    }

    FakeMaxima* gateway_ = nullptr;
};

} // namespace

TEST_F(CalculationFlow, SolvingTheSelectedSumPlacesTheAnswerAsANewEquation)
{
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    ASSERT_NE(filter(), nullptr);
    std::vector<std::string> offered = tags();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "Simplify");
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Solve for x"), offered.end());

    chooseFromMenu("Solve for x");
    ASSERT_EQ(blocks(), 2);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(text(1), "x = 2");
    EXPECT_EQ(text(0), "x+3=5") << "the equation itself stays";
    EXPECT_EQ(gateway_->computations(), std::vector<std::string>{"kx_solve"});

    undoOnce();
    EXPECT_EQ(blocks(), 1);
    redoOnce();
    ASSERT_EQ(blocks(), 2);
    EXPECT_EQ(text(1), "x = 2");
}

TEST_F(CalculationFlow, ShiftReturnRunsTheFirstRuleAndDismissingTheMenuRunsNone)
{
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    MathRuleFilter::setMenuRunner([](TView*, const QStringList&, const QPoint&) { return -1; });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.get(), &event);
    EXPECT_EQ(blocks(), 1);

    key(Qt::Key_Return);
    EXPECT_FALSE(anyPlaceholder()) << "Return without Shift runs nothing";
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    key(Qt::Key_Enter, QString(), Qt::ShiftModifier);
    EXPECT_FALSE(anyPlaceholder()) << "the keypad's Enter is not Return";
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    key(Qt::Key_Return, QString(), Qt::ShiftModifier);
    ASSERT_EQ(blocks(), 2);
    ASSERT_TRUE(settled(1));
    // Simplify swaps the simplified part into the whole equation; the fake
    // engine hands the sum back unchanged.
    EXPECT_EQ(text(1), "x + 3 = 5");
}

// Keys typed while the engine works go where the caret is: after the
// placeholder they stay after the answer, which arrives whole in the
// placeholder's place; in another equation they stay there, and so do the
// keys typed after the answer has arrived.
TEST_F(CalculationFlow, KeysTypedWhileTheEngineWorksGoWhereTheCaretIs)
{
    // Shared with the engine's thread, which may still wait when a check fails.
    auto answer = std::make_shared<QSemaphore>();
    gateway_->table.handlers["kx_solve"] = [answer](ScriptNode*) -> ScriptNode* {
        // The test lets each answer go once it has typed.
        answer->tryAcquire(1, 120000);
        return new ScriptComparisonObject("=", new ScriptSymbolObject("x"), new ScriptNumberObject("2"));
    };
    const struct {
        const char* what;
        bool inOtherEquation;
        std::vector<std::string> shown;
    } cases[] = {
        {"after the placeholder", false, {"x+3=5", "x = 2zzq"}},
        {"in the equation above", true, {"x+3=5zzq", "x = 2"}},
    };
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setParagraphs({{K::kDisplayed, "x+3=5"}});
        range(0, 0, 3);
        chooseFromMenu("Solve for x");
        ASSERT_EQ(blocks(), 2);
        ASSERT_TRUE(waitFor([&] { return gateway_->computations().size() == asked + 1; }));
        ++asked;
        ASSERT_NE(placeholderIn(1), nullptr);
        if (c.inOtherEquation)
            caret(0, 5);
        type("zz");
        answer->release();
        ASSERT_TRUE(settled(1));
        type("q");
        std::vector<std::string> shown;
        for (const QString& paragraph : texts())
            shown.push_back(paragraph.toStdString());
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(CalculationFlow, DraggingATermAcrossTheEqualsSignMovesItToTheOtherSide)
{
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 2, 3);
    drag(pointOver(0, 2, 3), pointOver(0, 4, 5));
    ASSERT_EQ(blocks(), 2);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(text(1), "x = 5 - 3");
    EXPECT_EQ(text(0), "x+3=5");
    undoOnce();
    EXPECT_EQ(blocks(), 1);
}

TEST_F(CalculationFlow, ReleasingOnTheSelectionItselfPostsNothing)
{
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 2, 3);
    drag(pointOver(0, 2, 3), pointOver(0, 2, 3));
    EXPECT_EQ(blocks(), 1);
}

TEST_F(CalculationFlow, DroppingAnEquationOntoAVariableSubstitutesIt)
{
    setParagraphs({{K::kDisplayed, "y=x+1"}, {K::kText, "so"}, {K::kDisplayed, "2y=4"}});
    range(0, 0, 5);
    drag(pointOver(0, 0, 5), pointOver(2, 1, 2));
    ASSERT_EQ(blocks(), 4);
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(plain(3), "2 (x + 1) = 4");
    undoOnce();
    EXPECT_EQ(blocks(), 3);
}

TEST_F(CalculationFlow, ClosingTheEngineDuringASlowCalculationCancelsIt)
{
    gateway_->table.delayMs = 60000;
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    chooseFromMenu("Solve for x");
    ASSERT_EQ(blocks(), 2);
    ASSERT_TRUE(waitFor([&] { return gateway_->computations().size() == 1; }));
    view->setSelection(boost::shared_ptr<ESelection>(), true);
    ECalculationPlaceholder* placeholder = placeholderIn(1);
    ASSERT_NE(placeholder, nullptr);
    gateway_->close();
    layout();
    EXPECT_EQ(placeholder->message(), "Canceled");
}

TEST_F(CalculationFlow, ClosingTheViewDuringASlowCalculationNeitherHangsNorCrashes)
{
    gateway_->table.delayMs = 60000;
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    chooseFromMenu("Solve for x");
    ASSERT_TRUE(waitFor([&] { return gateway_->computations().size() == 1; }));
    view.reset();
    GGateway::setEngine(QStringLiteral("None"));
    EXPECT_EQ(GGateway::getInstance(), nullptr);
    view.reset(new QTarvolinWidget(nullptr));
}

TEST_F(CalculationFlow, TheThirdMenuEntryRunsTheThirdRule)
{
    setParagraphs({{K::kDisplayed, "x+3=5"}});
    range(0, 0, 3);
    std::vector<std::string> offered = tags();
    ASSERT_GE(offered.size(), 3u);
    QStringList shown;
    MathRuleFilter::setMenuRunner([&shown](TView*, const QStringList& entries, const QPoint&) {
        shown = entries;
        return 2;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.get(), &event);
    ASSERT_EQ(static_cast<std::size_t>(shown.size()), offered.size());
    EXPECT_EQ(shown[2].toStdString(), offered[2]);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(offered[2], "Factor");
    EXPECT_EQ(gateway_->computations(), std::vector<std::string>{"factor"});
}

TEST_F(CalculationFlow, TwoAdjacentTermsBecomeOneMoverGroup)
{
    setParagraphs({{K::kDisplayed, "a+b+c=0"}});
    range(0, 0, 3);
    ASSERT_NE(filter(), nullptr);
    ScriptObject* selected = filter()->getSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isMover());
    auto* group = dynamic_cast<ScriptCompositeObject*>(selected);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->argCount(), 2) << "the group holds a and b";
}

TEST_F(CalculationFlow, ASelectionInsideANumeratorNarrowsToTheNumerator)
{
    setParagraphs({{K::kDisplayed, "y="}});
    auto* numerator = new ECompList(QStringLiteral("x+1"));
    par(0)->appendElement(new Fraction(numerator, new ECompList(QStringLiteral("2"))));
    par(0)->markChanged(true);
    layout();
    view->setSelection(numerator->rangeToSelection(0, 3), true);
    ASSERT_NE(filter(), nullptr);
    auto* selected = dynamic_cast<ScriptCompositeObject*>(filter()->getSelected());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getClass(), "plus");
    ScriptPosition* position = selected->getPosition();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getStart().getContainer(), numerator);
}

// The equation typed and its term selected with the keys, as in the window:
// a press on the selection starts the drag, a press away from it still
// places the caret.
TEST_F(CalculationFlow, APressOnAKeyboardMadeSelectionStartsTheDrag)
{
    setParagraphs({{K::kDisplayed, ""}});
    caret(0, 0);
    type(QStringLiteral("x+3=5"));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left, QString(), Qt::ShiftModifier);
    ASSERT_NE(filter(), nullptr);
    ASSERT_NE(filter()->getSelected(), nullptr);

    mouse(QEvent::MouseButtonPress, pointOver(0, 2, 3));
    EXPECT_NE(dynamic_cast<MathTracker*>(view->currentTracker()), nullptr);
    mouse(QEvent::MouseMove, pointOver(0, 4, 5));
    mouse(QEvent::MouseButtonRelease, pointOver(0, 4, 5));
    layout();
    ASSERT_EQ(blocks(), 2);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(text(1), "x = 5 - 3");
}

TEST_F(CalculationFlow, APressBesideAKeyboardMadeSelectionPlacesTheCaret)
{
    setParagraphs({{K::kDisplayed, ""}});
    caret(0, 0);
    type(QStringLiteral("x+3=5"));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left, QString(), Qt::ShiftModifier);
    ASSERT_NE(filter(), nullptr);

    const QPoint beside = par(0)->positionToInsertion(5)->interiorPoint();
    mouse(QEvent::MouseButtonPress, beside);
    EXPECT_EQ(dynamic_cast<MathTracker*>(view->currentTracker()), nullptr);
    mouse(QEvent::MouseButtonRelease, beside);
    ASSERT_NE(selection(), nullptr);
    EXPECT_FALSE(selection()->isExtended()) << "the press placed a caret";
    EXPECT_EQ(blocks(), 1);
}

// The rule filter and the drag tracker hold the equation's trees and the
// engine's rules, which go when the engine ends. A rule menu open at that
// moment, a selection that stays, and a drag under way then apply nothing.
TEST_F(CalculationFlow, AfterTheEngineEndsTheSelectionsRulesApplyNothing)
{
    enum class Use { MenuOpenAtTheEnd, ShiftReturnAfter, ContextMenuAfter, DragAcrossTheEnd };
    struct Case {
        const char* what;
        Use use;
    };
    const Case cases[] = {
        {"a rule chosen from a menu open while the engine ends", Use::MenuOpenAtTheEnd},
        {"Shift+Return after the end", Use::ShiftReturnAfter},
        {"the context menu after the end", Use::ContextMenuAfter},
        {"a drag released after the end", Use::DragAcrossTheEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!gateway_->isOpen())
            ASSERT_TRUE(gateway_->open(view.get()));
        setParagraphs({{K::kDisplayed, "x+3=5"}});
        range(0, c.use == Use::DragAcrossTheEnd ? 2 : 0, 3);
        ASSERT_NE(filter(), nullptr);
        int menus = 0;
        MathRuleFilter::setMenuRunner([&](TView*, const QStringList& entries, const QPoint&) {
            ++menus;
            if (c.use == Use::MenuOpenAtTheEnd)
                gateway_->close();
            return entries.indexOf(QStringLiteral("Solve for x"));
        });
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        switch (c.use) {
        case Use::MenuOpenAtTheEnd: QApplication::sendEvent(view.get(), &menu); break;
        case Use::ShiftReturnAfter:
            gateway_->close();
            key(Qt::Key_Return, QString(), Qt::ShiftModifier);
            break;
        case Use::ContextMenuAfter:
            gateway_->close();
            QApplication::sendEvent(view.get(), &menu);
            break;
        case Use::DragAcrossTheEnd:
            mouse(QEvent::MouseButtonPress, pointOver(0, 2, 3));
            mouse(QEvent::MouseMove, pointOver(0, 3, 4));
            gateway_->close();
            mouse(QEvent::MouseMove, pointOver(0, 4, 5));
            mouse(QEvent::MouseButtonRelease, pointOver(0, 4, 5));
            break;
        }
        layout();
        EXPECT_FALSE(gateway_->isOpen());
        EXPECT_EQ(menus, c.use == Use::MenuOpenAtTheEnd ? 1 : 0);
        // Shift+Return without a rule is the range's own key.
        if (c.use != Use::ShiftReturnAfter)
            EXPECT_EQ(blocks(), 1) << "no rule was applied";
        EXPECT_FALSE(anyPlaceholder()) << "no rule was applied";
        EXPECT_TRUE(gateway_->computations().empty());
        view->setSelection(boost::shared_ptr<ESelection>(), true);
    }
}

namespace {

// The calculation messages open now.
int visibleCalculationMessages()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->objectName() == QLatin1String("calculationMessage");
    return count;
}

QStringList takeCalculationMessages()
{
    return testsupport::takeMessageBoxes(QStringLiteral("calculationMessage"));
}

} // namespace

// An engine that ends by itself tells the user once, in its own message: a
// calculation it takes along adds no box of its own, whether its failure
// comes before the gateway noticed the end or after.
TEST_F(CalculationFlow, AnEngineThatEndsTellsOnceForTheCalculationItTookAlong)
{
    const QString reason = QStringLiteral("The connection to the engine was lost.");
    for (bool failsFirst : {true, false}) {
        SCOPED_TRACE(failsFirst ? "the calculation fails first" : "the engine's end is noticed first");
        if (!gateway_->isOpen())
            ASSERT_TRUE(gateway_->open(view.get()));
        std::atomic<bool> lost{failsFirst};
        gateway_->table.handlers["kx_simplify"] = [&lost, reason](ScriptNode*) -> ScriptNode* {
            while (!lost)
                QThread::msleep(5);
            throw std::runtime_error(reason.toStdString());
        };
        setParagraphs({{K::kDisplayed, "x+3=5"}});
        range(0, 0, 3);
        chooseFromMenu("Simplify");
        if (failsFirst) {
            ASSERT_TRUE(waitFor([&] { return !anyPlaceholder() && visibleCalculationMessages() == 1; }));
            gateway_->loseEngine(reason);
            QCoreApplication::processEvents();
            EXPECT_EQ(visibleCalculationMessages(), 0) << "the engine's own message takes its place";
        } else {
            ASSERT_TRUE(waitFor([&] { return !gateway_->computations().empty(); }));
            gateway_->loseEngine(reason);
            lost = true;
            ASSERT_TRUE(waitFor([&] {
                layout();
                return !anyPlaceholder();
            }));
            QCoreApplication::processEvents();
            EXPECT_EQ(visibleCalculationMessages(), 0);
        }
        EXPECT_EQ(texts(), std::vector<QString>{"x+3=5"});
        takeCalculationMessages();
    }
}

// A request the engine refuses, or any error it reports, leaves nothing of
// the calculation in the document: the placeholder goes, with the paragraph
// made for it, or the content it replaced comes back; the reason shows in a
// message, and Undo and Redo bring no placeholder back. Once the user has
// done something else meanwhile, the document stays as it is (later undo
// steps refer to it) and the placeholder shows the reason.
TEST_F(CalculationFlow, AFailedCalculationTakesItsPlaceholderAwayAndSaysWhy)
{
    const QString reason = QStringLiteral("\"load\" is not sent to the engine.");
    for (const char* head : {"kx_solve", "kx_simplify"})
        gateway_->table.handlers[head] = [reason](ScriptNode*) -> ScriptNode* {
            throw std::runtime_error(reason.toStdString());
        };
    enum class Then { Nothing, TypeBelow, UndoAtOnce };
    struct Case {
        const char* what;
        std::string rule;
        int from, to; // the selection in x+3=5
        Then then;
        std::vector<QString> after;
        bool stays; // the placeholder stays, showing the reason
    };
    const Case cases[] = {
        {"a rule that adds its answer below", "Solve for x", 0, 5, Then::Nothing, {"x+3=5"}, false},
        {"a rule that swaps a part", "Simplify", 0, 3, Then::Nothing, {"x+3=5"}, false},
        {"a rule that replaces the equation",
         "Simplify both sides in place",
         0,
         5,
         Then::Nothing,
         {"x+3=5"},
         false},
        {"undone while the engine worked", "Solve for x", 0, 5, Then::UndoAtOnce, {"x+3=5"}, false},
        {"typed below while the engine worked", "Solve for x", 0, 5, Then::TypeBelow, {"x+3=5", "ok"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setParagraphs({{K::kDisplayed, "x+3=5"}});
        range(0, c.from, c.to);
        chooseFromMenu(c.rule);
        // The answer arrives only once the event loop runs.
        int workingWidth = 0;
        if (c.then == Then::TypeBelow) {
            type(QStringLiteral("ok"));
            ASSERT_NE(placeholderIn(1), nullptr);
            workingWidth = placeholderIn(1)->getWidth();
        }
        if (c.then == Then::UndoAtOnce)
            undoOnce();
        QStringList shown;
        ASSERT_TRUE(waitFor([&] {
            shown += takeCalculationMessages();
            return !shown.isEmpty();
        }));
        layout();
        EXPECT_EQ(shown, QStringList{reason});
        EXPECT_EQ(texts(), c.after);
        if (c.stays) {
            ASSERT_NE(placeholderIn(1), nullptr);
            EXPECT_EQ(placeholderIn(1)->message(), reason);
            // Laid out anew: the reason is longer than "Working...".
            EXPECT_GT(placeholderIn(1)->getWidth(), workingWidth);
        } else {
            EXPECT_FALSE(anyPlaceholder());
        }
        ASSERT_NE(selection(), nullptr);
        EParagraph* selected = selection()->getContainer()->getParagraph();
        ASSERT_NE(selected, nullptr);
        EXPECT_GE(flow()->indexOf(selected), 0) << "the selection stays in the document";
        while (undo()->canRedo())
            redoOnce();
        EXPECT_EQ(anyPlaceholder(), c.stays);
        while (undo()->canUndo())
            undoOnce();
        EXPECT_FALSE(anyPlaceholder());
        EXPECT_EQ(texts(), std::vector<QString>{"x+3=5"});
    }
}

// A calculation that fails, or that the engine does not answer in time,
// leaves the undo history as it was before it: Edit offers the step made
// before it, or none, and never a step that does nothing; Redo offers none
// either. A calculation that is answered is one step, as any edit.
TEST_F(CalculationFlow, AFailedOrTimedOutCalculationLeavesTheUndoHistoryAsItWas)
{
    const QString timeOut = QStringLiteral("Maxima did not answer in time.");
    std::unique_ptr<QAction> undoAction(undo()->createUndoAction(nullptr));
    std::unique_ptr<QAction> redoAction(undo()->createRedoAction(nullptr));
    enum class Answer { Result, TimeOut, EngineStops };
    struct Case {
        const char* what;
        std::string rule;
        Answer answer;
        bool stepBefore; // "s" typed into the note before the calculation
        bool undoAtOnce; // undone while the engine works
    };
    const Case cases[] = {
        {"answered", "Solve for x", Answer::Result, false, false},
        {"not answered in time, answer below", "Solve for x", Answer::TimeOut, false, false},
        {"not answered in time, answer in place", "Simplify both sides in place", Answer::TimeOut, false,
         false},
        {"not answered in time after a step of typing", "Solve for x", Answer::TimeOut, true, false},
        {"not answered in time, undone meanwhile", "Solve for x", Answer::TimeOut, true, true},
        {"the engine stopped at its time limit", "Solve for x", Answer::EngineStops, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!gateway_->isOpen())
            ASSERT_TRUE(gateway_->open(view.get()));
        std::atomic<bool> stopped{c.answer != Answer::EngineStops};
        if (c.answer != Answer::Result)
            for (const char* head : {"kx_solve", "kx_simplify"})
                gateway_->table.handlers[head] = [&stopped, timeOut](ScriptNode*) -> ScriptNode* {
                    while (!stopped)
                        QThread::msleep(5);
                    throw std::runtime_error(timeOut.toStdString());
                };
        setParagraphs({{K::kText, "Note"}, {K::kDisplayed, "x+3=5"}});
        if (c.stepBefore) {
            caret(0, 4);
            type(QStringLiteral("s"));
        }
        const std::vector<QString> before = texts();
        const int count = undo()->count();
        const QString undoText = undoAction->text();
        ASSERT_EQ(count, c.stepBefore ? 1 : 0);
        range(1, 0, 5);
        chooseFromMenu(c.rule);
        if (c.undoAtOnce)
            undoOnce();
        if (c.answer == Answer::Result) {
            ASSERT_TRUE(settled(2));
            EXPECT_EQ(texts().back(), "x = 2");
            EXPECT_EQ(undo()->count(), count + 1);
            EXPECT_EQ(undoAction->text().toStdString(), "Undo Calculation");
            undoOnce();
            EXPECT_EQ(texts(), before);
            EXPECT_TRUE(redoAction->isEnabled());
            continue;
        }
        if (c.answer == Answer::EngineStops) {
            ASSERT_TRUE(waitFor([&] { return !gateway_->computations().empty(); }));
            gateway_->loseEngine(timeOut + QStringLiteral(" The Maxima engine was stopped."));
            stopped = true;
        }
        // An undone calculation shows no placeholder even before its failure
        // arrives: its message tells that it has.
        QStringList shown;
        ASSERT_TRUE(waitFor([&] {
            layout();
            shown += takeCalculationMessages();
            return !anyPlaceholder() && (c.answer == Answer::EngineStops || !shown.isEmpty());
        }));
        QCoreApplication::processEvents();
        testsupport::takeMessageBoxes();
        if (c.answer == Answer::TimeOut)
            EXPECT_EQ(shown.join('|').toStdString(), timeOut.toStdString());
        EXPECT_EQ(texts(), before);
        EXPECT_EQ(undo()->count(), count);
        EXPECT_EQ(undo()->index(), count);
        EXPECT_EQ(undoAction->isEnabled(), c.stepBefore);
        EXPECT_EQ(undoAction->text().toStdString(), undoText.toStdString());
        EXPECT_FALSE(redoAction->isEnabled()) << redoAction->text().toStdString();
        if (c.stepBefore) {
            undoOnce();
            EXPECT_EQ(text(0).toStdString(), "Note") << "the step before the calculation is the one undone";
        }
    }
}

// A calculation that fails once steps stand after its own in the undo
// history, done or undone, keeps its step: those steps were made on the
// document with its paragraph in it. Redo goes on through every step, and
// the placeholder shows the reason when its paragraph is back.
TEST_F(CalculationFlow, AFailureAfterLaterStepsLeavesEveryStepToRedo)
{
    const QString reason = QStringLiteral("The engine refused the request.");
    struct Case {
        const char* what;
        bool typeInNote; // or else the caret moves Home in the new paragraph
        int undos;       // steps undone before the failure
    };
    const Case cases[] = {
        {"typed into the note, both steps undone", true, 2},
        {"the caret moved Home in the new paragraph, the move undone", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> fail{false};
        gateway_->table.handlers["kx_solve"] = [&fail, reason](ScriptNode*) -> ScriptNode* {
            while (!fail)
                QThread::msleep(5);
            throw std::runtime_error(reason.toStdString());
        };
        setParagraphs({{K::kText, "Note"}, {K::kDisplayed, "x+3=5"}});
        range(1, 0, 5);
        chooseFromMenu("Solve for x");
        ASSERT_EQ(blocks(), 3);
        if (c.typeInNote) {
            caret(0, 4);
            type(QStringLiteral("s"));
        } else {
            key(Qt::Key_Home);
        }
        ASSERT_EQ(undo()->count(), 2);
        for (int i = 0; i < c.undos; ++i)
            undoOnce();
        fail = true;
        ASSERT_TRUE(waitFor([&] {
            layout();
            return !takeCalculationMessages().isEmpty();
        }));
        QCoreApplication::processEvents();
        testsupport::takeMessageBoxes();
        EXPECT_EQ(undo()->count(), 2) << "the failure took a step out of the history";
        while (undo()->canRedo()) {
            const int before = undo()->index();
            redoOnce();
            ASSERT_EQ(undo()->index(), before + 1) << "Redo at step " << before << " did nothing";
            ASSERT_NE(selection(), nullptr);
            EParagraph* selected = selection()->getContainer()->getParagraph();
            ASSERT_NE(selected, nullptr);
            EXPECT_GE(flow()->indexOf(selected), 0) << "Redo at step " << before << " left the selection out";
        }
        ASSERT_EQ(blocks(), 3);
        ASSERT_NE(placeholderIn(2), nullptr);
        EXPECT_EQ(placeholderIn(2)->message(), reason);
        while (undo()->canUndo())
            undoOnce();
        EXPECT_EQ(texts(), (std::vector<QString>{"Note", "x+3=5"}));
    }
}
