// Steps run through the real calculation commands (the project's rule file,
// a stand-in engine on its worker thread) inside a recording section: an
// evaluate from the rule menu, a term dragged across "=" and an equation
// dropped onto another are each recorded with their kind, rule name and
// marked parts, and the result joins the entry when it is shown. Steps run
// while the section does not record, or outside it, are not recorded.
#include "RecordingSupport.h"

#include "../calculation/FakeEngine.h"
#include "../support/TestPaths.h"

#include "calculation/CalculationSetup.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/MathRuleFilter.h"
#include "document/EEditorSelection.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNameRegistry.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>

using namespace faketest;
using namespace recordingtest;

namespace {

// The fake engine opened as a back-end opens: the rule file, the definitions
// and the default variable.
class RuleEngine : public FakeGateway {
public:
    // The rule set and the name registry are shared singletons, so old rules are cleared before
    // the file is loaded. Rules, declarations and the variable x are all in place before the base
    // class opens the engine. A rule file that fails to load returns false, which stops the
    // fixture at its ASSERT_TRUE.
    bool open(TView* view) override
    {
        GRuleSet::getInstance()->clearAll();
        QString message;
        if (!GRuleFile::load(tarvolinTestDataPath("../../resources/Calculation/maxima.kxs"),
                             GRuleSet::getInstance(), &message))
            return false;
        GRuleSet::getInstance()->doDeclarations();
        auto* defVar = new ScriptSymbolObject("x");
        defVar->validate();
        ScriptNameRegistry::getInstance()->put("defVar", defVar);
        return FakeGateway::open(view);
    }
    void close() override
    {
        FakeGateway::close();
        releaseEngine();
    }
};

class RecordedCalculation : public RecordingView {
protected:
    void SetUp() override
    {
        RecordingView::SetUp();
        CalculationSetup::registerAll();
        gateway_ = new RuleEngine();
        FakeGateway::install(gateway_);
        // The handlers are in the table before open() is called. Solving ignores its argument and
        // gives the same answer whatever the equation; simplifying hands back the second argument
        // of the call unchanged, so that call must be a function object.
        gateway_->table.handlers["kx_solve"] = [](ScriptNode*) -> ScriptNode* { return answer(); };
        gateway_->table.handlers["kx_simplify"] = [](ScriptNode* e) -> ScriptNode* {
            return static_cast<ScriptFunctionObject*>(e)->secondArg();
        };
        ASSERT_TRUE(gateway_->open(view.get()));
        section_ = insertSection();
    }
    // The menu runner is static and would otherwise carry over into the next test. The selection
    // is dropped and the engine switched to "None" before the base class takes the view down.
    void TearDown() override
    {
        MathRuleFilter::setMenuRunner(nullptr);
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        GGateway::setEngine(QStringLiteral("None"));
        EditView::TearDown();
    }

    // The section's flow holds these equations only.
    void sectionEquations(const std::vector<QString>& texts)
    {
        ETextFlow* own = section_->getOwnFlow();
        // The selection may refer to paragraphs that are about to be freed, so it is dropped
        // first.
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        while (own->getCount() > 0)
            own->removeElement(0)->free();
        for (const QString& t : texts) {
            auto* p = new EParagraph(EParFormat::kDisplayed);
            p->appendPlainText(t);
            own->appendElement(p);
        }
        // over() needs positions on screen, so the new paragraphs are laid out before this
        // returns.
        own->markChanged(true);
        layout();
    }
    EParagraph* own(int i) const { return sectionParagraph(section_, i); }
    // A point inside the given range of equation i. Offsets count single symbols: in "x+3=5", 2 to
    // 3 is the "3" and 4 to 5 is the "5".
    QPoint over(int i, int from, int to) { return own(i)->rangeToSelection(from, to)->interiorPoint(); }

    // Needs the selection to be set already. In place of a real menu, the runner gives back the
    // index of the entry equal to tag, or -1 when the menu does not offer it. The tag is captured
    // by value because the runner stays installed after this returns.
    void chooseFromMenu(const std::string& tag)
    {
        MathRuleFilter::setMenuRunner([tag](TView*, const QStringList& entries, const QPoint&) {
            return entries.indexOf(QString::fromStdString(tag));
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.get(), &event);
        layout();
    }
    void mouse(QEvent::Type type, const QPoint& point)
    {
        // Qt leaves the released button out of the buttons still held, so a release reports none.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    // The press must fall inside the current selection for that selection to be what is dragged.
    // The pointer passes through the midpoint first, so the view sees movement with the button
    // down before it reaches the target.
    void drag(const QPoint& from, const QPoint& to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
        layout();
    }
    // Until no calculation placeholder is left in the section.
    bool settled()
    {
        // The result comes from the worker thread, so each poll lays out again and then looks for
        // placeholders among the direct elements of the paragraphs. A step that never started
        // leaves no placeholder and also counts as settled, so callers still have to check the
        // entries.
        return waitFor([&] {
            layout();
            for (EParagraph* p : section_->getOwnFlow()->getAllParagraphs())
                for (ETextComp* c : p->getElements())
                    if (dynamic_cast<ECalculationPlaceholder*>(c))
                        return false;
            return true;
        });
    }

    // A null selection, or one of another kind, gives an empty string, which is how a step without
    // a target matches the empty QString in its case.
    static QString selected(const boost::shared_ptr<ESelection>& s)
    {
        auto* range = dynamic_cast<EEditorSelection*>(s.get());
        return range ? range->textForm() : QString();
    }

    RuleEngine* gateway_ = nullptr;
    ERecordingSection* section_ = nullptr;
};

} // namespace

TEST_F(RecordedCalculation, EachKindOfStepIsRecordedWithItsMarkedPartsAndResult)
{
    struct Case {
        const char* name;
        std::vector<QString> equations;
        // Run only after the equations of the case are in the section, because each step looks up
        // its paragraphs at that moment.
        std::function<void()> run;
        RecordingType type;
        QString commandName;
        // A step on one equation expects 2, the equation and its result; the drop involves two
        // equations and so expects 3.
        size_t expressions; // once the result is shown
        QString mover;
        QString target;
    };
    const Case cases[] = {
        {"evaluate from the rule menu",
         {"x+3=5"},
         [this] {
             view->setSelection(own(0)->rangeToSelection(0, 3), true);
             chooseFromMenu("Solve for x");
         },
         kRecordEvaluate,
         "Solve for x",
         2,
         "x+3",
         QString()},
        {"a term dragged across the equals sign",
         {"x+3=5"},
         [this] {
             view->setSelection(own(0)->rangeToSelection(2, 3), true);
             drag(over(0, 2, 3), over(0, 4, 5));
         },
         kRecordShuffle,
         QString(),
         2,
         "3",
         "5"},
        {"an equation dropped onto a variable",
         {"y=x+1", "2y=4"},
         [this] {
             view->setSelection(own(0)->rangeToSelection(0, 5), true);
             // In "2y=4" the range 1 to 2 is the "y", so the whole first equation is released on
             // that variable.
             drag(over(0, 0, 5), over(1, 1, 2));
         },
         kRecordDrop,
         QString(),
         3,
         "y=x+1",
         "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        section_->toolbarClicked(CommandId::ClearRecording);
        // One section serves all the cases. The command is a toggle, so sending it while recording
        // is on would switch recording off.
        if (!section_->isRecording())
            section_->toolbarClicked(CommandId::ToggleRecording);
        sectionEquations(c.equations);
        c.run();
        ASSERT_TRUE(settled());
        // Exactly one entry, asserted so that the index on the next line is valid.
        ASSERT_EQ(section_->getEntries().size(), 1u);
        const ERecordingEntry* entry = section_->getEntries()[0];
        EXPECT_EQ(entry->getType(), c.type);
        if (!c.commandName.isEmpty())
            EXPECT_EQ(entry->getCommandName(), c.commandName);
        if (c.type == kRecordDrop)
            EXPECT_TRUE(entry->getCommandName().isEmpty()) << "drops have no rule name";
        else
            EXPECT_FALSE(entry->getCommandName().isEmpty());
        EXPECT_EQ(entry->getExpressions().size(), c.expressions) << "the shown result joined the entry";
        // Spaces are removed because the text form may put them around operators, while the cases
        // are written without any.
        EXPECT_EQ(selected(entry->getMoverSelection()).remove(' '), c.mover);
        EXPECT_EQ(selected(entry->getTargetSelection()).remove(' '), c.target);
    }
}

TEST_F(RecordedCalculation, StepsAreNotRecordedWhileTheSectionDoesNotRecordOrOutsideIt)
{
    sectionEquations({"x+3=5"});
    view->setSelection(own(0)->rangeToSelection(0, 3), true);
    chooseFromMenu("Solve for x");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(section_->getEntries().empty()) << "recording is off";

    // Recording is now on, so the second step can go unrecorded only because of where it runs.
    section_->toolbarClicked(CommandId::ToggleRecording);
    auto* outside = new EParagraph(EParFormat::kDisplayed);
    outside->appendPlainText("x+3=5");
    flow()->appendElement(outside);
    flow()->markChanged(true);
    layout();
    view->setSelection(outside->rangeToSelection(0, 3), true);
    chooseFromMenu("Solve for x");
    // settled() looks only inside the section, so here the wait is for the result itself to appear
    // as the fifth block. The count is tested first, which keeps getElement(4) from being called
    // before that block exists.
    ASSERT_TRUE(waitFor([&] {
        layout();
        return blocks() == 5 && flow()->getElement(4)->getAllParagraphs().front()->stringForm() == "x = 2";
    }));
    EXPECT_TRUE(section_->getEntries().empty()) << "a step outside any section";
}
