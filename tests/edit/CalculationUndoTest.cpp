// Undo and Redo of a calculation that puts its answer in place of an
// equation's content. A style is no undo step, so the content the command
// takes out again on Redo may differ from what it took out the first time:
// Undo must bring back what Redo took out, not what the first run did.
#include "EditSupport.h"

#include "calculation/AMRuleAction.h"
#include "document/EStyleDictionary.h"
#include "framework/TCommandIds.h"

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

} // namespace
