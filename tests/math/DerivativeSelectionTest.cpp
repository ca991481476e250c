// Whole deltas of a partial derivative edited through the view: inserting an
// empty delta and undoing it, replacing a run of deltas, the refusal to leave
// a derivative without a delta, and deltas moved through the clipboard into
// another derivative or into running text.
#include "../edit/EditSupport.h"

#include "document/ECompList.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "math/Delta.h"
#include "math/EDerivClipData.h"
#include "math/EDerivativeInsertion.h"
#include "math/PartialDerivative.h"

#include <boost/make_shared.hpp>

using namespace edittest;

namespace {

// The deltas as "x y^2": each variable, with its power when it has one.
QString deltasOf(PartialDerivative* d)
{
    QStringList out;
    for (int i = 0; i < d->getDerivCount(); ++i) {
        QString one = d->getDelta(i)->getVariable()->stringForm();
        if (d->getDelta(i)->getPower()->getCount() > 0)
            one += "^" + d->getDelta(i)->getPower()->stringForm();
        // A delta without variable and power would vanish in the joined text, so it is written as
        // "_". The list x, empty, y^2 reads "x _ y^2".
        out << (one.isEmpty() ? QStringLiteral("_") : one);
    }
    return out.join(' ');
}

// Puts a partial derivative into a paragraph of the view and selects inside it, laying out after
// both steps so that commands and keys meet a current layout.
class DeltaEditing : public EditView {
protected:
    // The list must hold at least one pair, since the first goes to the constructor and the rest
    // are added behind it by index. An empty second string means a delta without a power. The
    // paragraph takes the derivative, so the returned pointer is only borrowed.
    PartialDerivative* placeDerivative(std::vector<std::pair<QString, QString>> const& deltas,
                                       int paragraph = 0)
    {
        auto* d =
            new PartialDerivative(new ECompList("f"), new PartialDelta(new ECompList(deltas[0].first),
                                                                       new ECompList(deltas[0].second)));
        for (size_t i = 1; i < deltas.size(); ++i)
            d->addDerivative(
                int(i), new PartialDelta(new ECompList(deltas[i].first), new ECompList(deltas[i].second)));
        par(paragraph)->appendComponent(d);
        // The paragraph is changed here directly and not through a command, so it has to be marked
        // by hand before the layout.
        par(paragraph)->markChanged(true);
        layout();
        return d;
    }
    // Sets the selection without a mouse or keyboard, which lets a test start from an exact caret
    // or run of deltas.
    void select(EEditorSelectionPtr s)
    {
        view->setSelection(s, true);
        layout();
    }
};

} // namespace

TEST_F(DeltaEditing, InsertDerivativeAddsOrReplacesAndUndoRestoresExactly)
{
    // Ranges are half open: 0 to 2 covers both deltas, and 1 to 2 covers only y^2. A caret index
    // counts the gaps, so in a derivative of two deltas 2 is the place after the last one.
    struct Case {
        const char* what;
        int first, last; // last < 0: a caret at first
        QString after;
    } cases[] = {
        {"caret between deltas", 1, -1, "x _ y^2"},
        {"caret after the last delta", 2, -1, "x y^2 _"},
        {"two deltas replaced", 0, 2, "_"},
        {"one delta replaced", 1, 2, "x _"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a new paragraph and derivative, so neither deltas nor undo steps
        // of the case before can help it pass.
        setParagraphs({{K::kDisplayed, ""}});
        PartialDerivative* d = placeDerivative({{"x", ""}, {"y", "2"}});
        if (c.last < 0)
            select(boost::make_shared<EDerivativeInsertion>(d, c.first));
        else
            select(boost::make_shared<EDerivativeRange>(d, c.first, c.last));
        ASSERT_TRUE(enabled(CommandId::InsertDerivative));
        command(CommandId::InsertDerivative);
        EXPECT_EQ(deltasOf(d), c.after);
        auto* caret = dynamic_cast<EDerivativeInsertion*>(selection());
        ASSERT_NE(caret, nullptr);
        // The index stays at the first selected position whether the delta was added or replaced a
        // run. Replacing 0 to 2, for instance, leaves the caret at 0 before the single "_".
        EXPECT_EQ(caret->getIndex(), c.first) << "the caret stands before the new delta";
        // Undoing a second time after the redo shows that redo leaves a state which can be undone
        // again, with the removed deltas and their powers intact.
        undoOnce();
        EXPECT_EQ(deltasOf(d), "x y^2");
        redoOnce();
        EXPECT_EQ(deltasOf(d), c.after);
        undoOnce();
        EXPECT_EQ(deltasOf(d), "x y^2");
    }
}

TEST_F(DeltaEditing, ControlTabInsertsAndBackspaceSelectsThenDeletes)
{
    setParagraphs({{K::kDisplayed, ""}});
    PartialDerivative* d = placeDerivative({{"x", ""}, {"y", "2"}});
    select(boost::make_shared<EDerivativeInsertion>(d, 2));
    // Ctrl+Tab goes through the key handling of the view, whereas the test above sends the command
    // directly. Both have to add the empty delta at the caret.
    key(Qt::Key_Tab, "\t", Qt::ControlModifier);
    EXPECT_EQ(deltasOf(d), "x y^2 _");
    undoOnce();
    // The first Backspace behind a delta only selects it, and the second removes it. From the
    // caret after y^2 the text therefore stays whole for one key press and then becomes "x".
    key(Qt::Key_Backspace);
    ASSERT_NE(dynamic_cast<EDerivativeRange*>(selection()), nullptr);
    key(Qt::Key_Backspace);
    EXPECT_EQ(deltasOf(d), "x");
    undoOnce();
    EXPECT_EQ(deltasOf(d), "x y^2");
}

TEST_F(DeltaEditing, ADerivativeKeepsOneDeltaAndACaretOffersNothingToCopy)
{
    setParagraphs({{K::kDisplayed, ""}});
    PartialDerivative* d = placeDerivative({{"x", ""}, {"y", "2"}});
    select(boost::make_shared<EDerivativeInsertion>(d, 1));
    EXPECT_FALSE(enabled(CommandId::Cut));
    EXPECT_FALSE(enabled(CommandId::Copy));

    // The range covers both deltas, so removing it would leave the derivative with none. Copying
    // takes nothing away and stays allowed.
    select(boost::make_shared<EDerivativeRange>(d, 0, 2));
    EXPECT_FALSE(enabled(CommandId::Cut));
    EXPECT_TRUE(enabled(CommandId::Copy));
    key(Qt::Key_Backspace);
    EXPECT_EQ(deltasOf(d), "x y^2");
    // Calling cut() on the selection itself goes past the disabled command. The refusal has to
    // hold there too, giving back an empty clipping and leaving both deltas in place.
    EXPECT_TRUE(selection()->cut().first.isEmpty());
    EXPECT_EQ(d->getDerivCount(), 2);

    // An empty payload is never offered to a derivative or to text.
    TClipping empty(new EDerivClipData());
    EXPECT_FALSE(EDerivativeInsertion(d, 0).canPaste(empty));
    EXPECT_FALSE(empty.canConvertTo(gTagText));
    EXPECT_EQ(empty.convertTo(gTagText).peek(), nullptr);
}

TEST_F(DeltaEditing, CopiedDeltasPasteIntoAnotherDerivativeOrAsANewOne)
{
    setParagraphs({{K::kDisplayed, ""}, {K::kDisplayed, "t"}});
    PartialDerivative* source = placeDerivative({{"x", ""}, {"y", "2"}});
    // The target is appended to the second paragraph, so it stands behind the "t" already there.
    PartialDerivative* target = placeDerivative({{"z", ""}}, 1);
    select(boost::make_shared<EDerivativeRange>(source, 0, 2));
    command(CommandId::Copy);
    select(boost::make_shared<EDerivativeInsertion>(target, 1));
    ASSERT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    EXPECT_EQ(deltasOf(target), "z x y^2");
    auto* after = dynamic_cast<EDerivativeInsertion*>(selection());
    ASSERT_NE(after, nullptr);
    // The caret ends up behind what was pasted: it stood at 1 and two deltas came in, which makes
    // 3.
    EXPECT_EQ(after->getIndex(), 3);
    undoOnce();
    EXPECT_EQ(deltasOf(target), "z");

    // In running text there is no derivative to take the deltas, so the same clipboard content has
    // to be turned into a new one.
    caret(1, 1);
    ASSERT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    // The new derivative takes index 1, between "t" and the target. The text compared below tells
    // the two apart, since the target reads "z".
    auto* made = dynamic_cast<PartialDerivative*>(par(1)->getComponent(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(deltasOf(made), "x y^2");
    // The clipboard held deltas only, so the new derivative has an argument slot with nothing in
    // it, ready to be filled in.
    EXPECT_EQ(made->getArgument()->getCount(), 0);
}
