// Undo and Redo around a calculation. A command that puts its answer in
// place of an equation's content: a style is no undo step, so the content it
// takes out again on Redo may differ from what it took out the first time,
// and Undo must bring back what Redo took out. Typing beside a placeholder
// while the engine works: the answer takes the placeholder's place through no
// undo step, and Undo of the typing must still take out the typed text only.
#include "EditSupport.h"

#include "calculation/AMRuleAction.h"
#include "calculation/CalculationSetup.h"
#include "document/EStyleDictionary.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

namespace {

using edittest::EditView;
using edittest::K;

// The placement of a replacing rule's answer, without a request behind it.
class Replacing final : public AMRuleAction {
public:
    explicit Replacing(const boost::shared_ptr<ESelection>& range) : AMRuleAction(range, true) {}
    void redo() override
    {
        if (firstRun())
            placeInstead(paragraph);
    }
    int id() const override { return 19; }

    EParagraph* paragraph = nullptr;
};

class CalculationUndo : public EditView {};

TEST_F(CalculationUndo, UndoAfterRedoBringsBackWhatTheRedoTookOut)
{
    setParagraphs({{K::kDisplayed, "xy"}});
    range(0, 0, 2);
    auto* placing = new Replacing(view->getSelection());
    placing->paragraph = par(0);
    view->postCommand(placing);
    layout();
    ASSERT_EQ(par(0)->getCount(), 1) << "the placeholder stands for the content";
    undoOnce();
    ASSERT_EQ(text(0), "xy");
    range(0, 0, 2);
    command(CommandId::StyleItalic);
    ASSERT_EQ(par(0)->getStyle(), EStyleDictionary::kItalic);
    redoOnce();
    undoOnce();
    EXPECT_EQ(text(0), "xy");
    EXPECT_EQ(par(0)->getStyle(), EStyleDictionary::kItalic)
        << "the content Redo took out is not what came back";
}

// The typing is one undo step, its range grown key by key while the
// placeholder stood after it.
TEST_F(CalculationUndo, UndoOfTextTypedBeforeAWaitingPlaceholderTakesOutTheTextOnly)
{
    ScriptEnable nodes;
    CalculationSetup::registerAll();
    setParagraphs({{K::kDisplayed, ""}});
    auto* placeholder = new ECalculationPlaceholder(view.get());
    par(0)->appendComponent(placeholder);
    par(0)->markChanged(true);
    layout();
    caret(0, 0);
    type("abc");
    placeholder->handle().calculationDone(PLineParser("x^3-2*x").doParse());
    layout();
    const QString answered = text(0);
    ASSERT_TRUE(answered.startsWith("abc")) << answered.toStdString();
    ASSERT_GT(par(0)->getCount(), 4) << "the answer is more than one component";
    undoOnce();
    EXPECT_EQ(text(0), answered.mid(3));
}

} // namespace
