// Inserting a multi-column section through menu command 181 and its creation
// dialog, with undo; the recording and HTML sections stay unavailable.
#include "EditSupport.h"

#include "document/EDocSection.h"
#include "document/MakeDocSectionDialog.h"
#include "framework/TCommandIds.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <functional>

using namespace edittest;

namespace {

// Answers the section dialog once it is shown (it runs modally inside the
// command), with the given column count, or cancels it with 0.
void answerDialog(int columns)
{
    // The timer fires only once an event loop runs, which here is the dialog's own modal loop. So
    // this must be called before the command, which would otherwise wait for an answer. The count
    // is captured by value because this function has returned by then.
    QTimer::singleShot(0, [columns] {
        // The command creates the dialog itself and hands out no pointer, so it is looked up among
        // the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<MakeDocSectionDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            // 0 is free to mean cancel because the spinner starts at 2.
            if (columns == 0) {
                dialog->reject();
            } else {
                dialog->spinner()->setValue(columns);
                dialog->accept();
            }
            // Leaves after the first match, which also skips the failure below.
            return;
        }
        ADD_FAILURE() << "no section dialog shown";
    });
}

} // namespace

// Looks the children up by object name, so renaming one in the dialog breaks this test.
TEST(SectionDialog, FormHasFixedNamesAndLimits)
{
    MakeDocSectionDialog dialog;
    EXPECT_EQ(dialog.objectName(), "MakeDocSection");
    EXPECT_EQ(dialog.windowTitle(), "Create Section");
    auto* spinner = dialog.findChild<QSpinBox*>("columnSpinner");
    // ASSERT, since the lines after it dereference the pointer.
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->minimum(), 2);
    EXPECT_EQ(spinner->maximum(), 4);
    EXPECT_EQ(spinner->value(), 2);
    auto* label = dialog.findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Columns");
    EXPECT_EQ(label->buddy(), spinner);
    EXPECT_NE(dialog.findChild<QDialogButtonBox*>("buttonBox"), nullptr);
    // QSpinBox clamps to its range, so 9 becomes 4 and columnCount() reports the clamped value.
    spinner->setValue(9);
    EXPECT_EQ(dialog.columnCount(), 4);
}

// With the caret in paragraph 2 ("three"), the section lands at index 3 and "four" moves to 4,
// which makes five blocks.
TEST_F(EditView, InsertSectionAfterTheCaretsParagraphAndUndo)
{
    setParagraphs({{K::kText, "one"}, {K::kText, "two"}, {K::kText, "three"}, {K::kText, "four"}});
    caret(2, 1);
    EXPECT_TRUE(enabled(CommandId::InsertSection));
    EXPECT_FALSE(enabled(CommandId::InsertRecording));
    EXPECT_FALSE(enabled(CommandId::InsertHTML));
    answerDialog(3);
    command(CommandId::InsertSection);
    ASSERT_EQ(blocks(), 5);
    auto* section = dynamic_cast<EDocSection*>(flow()->getElement(3));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getCount(), 3);
    for (ETextFlow* column : section->getElements())
        EXPECT_FLOAT_EQ(column->getFraction(), 100.0f / 3.0f);
    // The caret waits in the first column's empty paragraph.
    auto* first = static_cast<EParagraph*>(section->getElement(0)->getElement(0));
    EXPECT_EQ(selection()->getAllParagraphs(), std::vector<EParagraph*>{first});
    type("x");
    EXPECT_EQ(first->stringForm(), "x");

    undoOnce(); // the typing
    undoOnce(); // the section
    EXPECT_EQ(blocks(), 4);
    EXPECT_EQ(texts(), (std::vector<QString>{"one", "two", "three", "four"}));
    // Undo also returns the caret to the paragraph it was in before the command.
    EXPECT_EQ(selection()->getAllParagraphs(), std::vector<EParagraph*>{par(2)});
    redoOnce();
    // Compares pointers: redo puts the same section object back rather than building a new one,
    // which is why first can still be compared below.
    EXPECT_EQ(flow()->getElement(3), section);
    EXPECT_EQ(selection()->getAllParagraphs(), std::vector<EParagraph*>{first});
}

TEST_F(EditView, CancelledSectionDialogMakesNoCommand)
{
    setParagraphs({{K::kText, "one"}});
    caret(0, 0);
    // Counted after the caret is placed, so only the cancelled command could change it.
    const int steps = undo()->count();
    answerDialog(0);
    command(CommandId::InsertSection);
    EXPECT_EQ(undo()->count(), steps);
    EXPECT_EQ(blocks(), 1);
}

TEST_F(EditView, RecordingAndHtmlSectionsAreRefused)
{
    setParagraphs({{K::kText, "one"}});
    // No answer is queued for these ids, as neither is expected to open the section dialog.
    for (int id : {CommandId::InsertRecording, CommandId::InsertHTML}) {
        command(id);
        EXPECT_EQ(blocks(), 1) << id;
        EXPECT_EQ(undo()->count(), 0) << id;
    }
}
