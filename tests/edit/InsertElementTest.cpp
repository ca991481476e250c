// Inserting a structured component over a selection: what the construct takes
// into its slot, what it leaves out, and that Undo and Redo give back exactly
// the text that was there.
#include "EditSupport.h"

#include "document/EBlockSpanRange.h"
#include "document/ECompList.h"
#include "document/EStructComp.h"
#include "framework/ABeep.h"
#include "framework/TCommandIds.h"

#include <memory>

using namespace edittest;

namespace {

EStructComp* structureAt(EParagraph* p, int i)
{
    return i < p->getCount() ? dynamic_cast<EStructComp*>(p->getComponent(i)) : nullptr;
}

} // namespace

TEST_F(EditView, FractionOverAWordGrabsItAndUndoPutsItBack)
{
    setParagraphs({{K::kEquation, "ab+cd"}});
    range(0, 0, 2);
    command(CommandId::Fraction);
    ASSERT_EQ(par(0)->getCount(), 4);
    EStructComp* fraction = structureAt(par(0), 0);
    ASSERT_NE(fraction, nullptr);
    EXPECT_EQ(fraction->getComponentList(0)->stringForm(), "ab");
    undoOnce();
    EXPECT_EQ(text(0), "ab+cd");
    ASSERT_TRUE(selection()->isExtended());
    redoOnce();
    ASSERT_NE(structureAt(par(0), 0), nullptr);
    EXPECT_EQ(structureAt(par(0), 0)->getComponentList(0)->stringForm(), "ab");
}

// A range across paragraphs cuts blocks, which no math slot can hold: the
// construct goes in empty, and the cut paragraphs must come back on Undo
// (and again after Redo and Undo) rather than vanish.
TEST_F(EditView, ConstructOverARangeAcrossParagraphsKeepsTheCutContent)
{
    const std::vector<QString> before{"first line", "middle", "last one"};
    for (int id : {int(CommandId::Fraction), int(CommandId::Radical), int(CommandId::Exponent)}) {
        SCOPED_TRACE(id);
        setParagraphs({{K::kText, before[0]}, {K::kEquation, before[1]}, {K::kText, before[2]}});
        view->setSelection(EBlockSpanRange::make(flow(), EBlockSpanRange::End::inParagraph(par(0), 5),
                                                 EBlockSpanRange::End::inParagraph(par(2), 4)),
                           true);
        command(id);
        ASSERT_EQ(blocks(), 1);
        EXPECT_EQ(text(0), "first one");
        undoOnce();
        EXPECT_EQ(texts(), before);
        EXPECT_EQ(par(1)->getParKind(), K::kEquation);
        redoOnce();
        EXPECT_EQ(blocks(), 1);
        undoOnce();
        EXPECT_EQ(texts(), before);
    }
}

// Tab and Return inside a construct step to its next slot, and out of it
// after the last one; they are never typed into a slot.
TEST_F(EditView, TabAndReturnStepThroughTheSlotsOfAConstruct)
{
    for (int step : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
        SCOPED_TRACE(step);
        setParagraphs({{K::kEquation, "x"}});
        caret(0, 1);
        command(CommandId::Fraction);
        EStructComp* fraction = structureAt(par(0), 1);
        ASSERT_NE(fraction, nullptr);
        type("a");
        key(step, step == Qt::Key_Tab ? "\t" : "\r");
        type("b");
        key(step, step == Qt::Key_Tab ? "\t" : "\r");
        type("c");
        EXPECT_EQ(fraction->getComponentList(0)->stringForm(), "a");
        EXPECT_EQ(fraction->getComponentList(1)->stringForm(), "b");
        EXPECT_EQ(text(0), "xc");
        // Each step is an undoable move of the caret.
        undoOnce(); // typing c
        undoOnce(); // the step out
        ASSERT_NE(selection(), nullptr);
        EXPECT_EQ(selection()->getContainer(), fraction->getComponentList(1));
    }
}

// Shift+Tab (Qt's Backtab) steps back as Tab steps on: the previous slot
// with its content selected, a caret in an empty one, and out before the
// construct from its first slot. The keys typed next land there.
TEST_F(EditView, ShiftTabStepsBackThroughTheSlotsOfAConstruct)
{
    struct Case {
        const char* name;
        const char* numerator;   // typed before Tab
        const char* denominator; // typed after Tab
        int backtabs;
        bool caret;        // else the slot's content is selected
        const char* typed; // after the Shift+Tabs
        const char* wantNumerator;
        const char* wantDenominator;
        const char* wantText; // the paragraph's own characters
    };
    const Case cases[] = {
        {"back to a filled numerator", "1", "2", 1, false, "zq", "zq", "2", "x"},
        // An empty range would show nothing where the keys go.
        {"back to an empty numerator", "", "2", 1, true, "zq", "zq", "2", "x"},
        {"out before the fraction", "1", "2", 2, true, "zq", "1", "2", "xzq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setParagraphs({{K::kEquation, "x"}});
        caret(0, 1);
        command(CommandId::Fraction);
        EStructComp* fraction = structureAt(par(0), 1);
        ASSERT_NE(fraction, nullptr);
        type(QString::fromLatin1(c.numerator));
        key(Qt::Key_Tab, "\t");
        type(QString::fromLatin1(c.denominator));
        for (int i = 0; i < c.backtabs; ++i)
            key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        ASSERT_NE(selection(), nullptr);
        EXPECT_EQ(!selection()->isExtended(), c.caret);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(fraction->getComponentList(0)->stringForm(), c.wantNumerator);
        EXPECT_EQ(fraction->getComponentList(1)->stringForm(), c.wantDenominator);
        EXPECT_EQ(text(0), c.wantText);
    }
}

// Tab with Shift, as some platforms report Shift+Tab, is the same key.
TEST_F(EditView, TabWithShiftIsShiftTab)
{
    setParagraphs({{K::kEquation, ""}});
    command(CommandId::Fraction);
    EStructComp* fraction = structureAt(par(0), 0);
    ASSERT_NE(fraction, nullptr);
    type("a");
    key(Qt::Key_Tab, "\t");
    key(Qt::Key_Tab, "\t", Qt::ShiftModifier);
    type("b");
    EXPECT_EQ(fraction->getComponentList(0)->stringForm(), "b");
    EXPECT_EQ(fraction->getComponentList(1)->stringForm(), "");
}

TEST_F(EditView, OtherKeysHandedToAConstructBeep)
{
    setParagraphs({{K::kEquation, "x"}});
    caret(0, 1);
    command(CommandId::Fraction);
    EStructComp* fraction = structureAt(par(0), 1);
    ASSERT_NE(fraction, nullptr);
    EEditorSelectionPtr inside = fraction->getComponentList(0)->positionToInsertion(0);
    for (int code : {int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_Backspace)}) {
        std::unique_ptr<TTarvolinCommand> c(fraction->reactToInternalKey(inside, code, false, false));
        EXPECT_NE(dynamic_cast<ABeep*>(c.get()), nullptr) << code;
    }
}
