// The creation dialogs as the constructs use them: the fixed field names, the
// counts they give when accepted, and the refusal of counts that would make a
// grid without rows or columns.
#include "math/MakeEqnSetDialog.h"
#include "math/MakeMatrixDialog.h"
#include "math/MakeOverscriptDialog.h"
#include "math/MakeSplitFunctionDialog.h"
#include "math/MakeTableDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives null when the dialog has no line edit of that name. The test of the forms uses this to
// tell dialogs with a column field from those without.
QLineEdit* field(QDialog& dialog, char const* name)
{
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The box must have an Ok button, because button() gives null for one that is not there.
bool okEnabled(QDialogButtonBox* box)
{
    return box->button(QDialogButtonBox::Ok)->isEnabled();
}

} // namespace

TEST(CreationDialogs, FormsCarryTheirNamesTitlesAndDefaultCounts)
{
    MakeEqnSetDialog eqn(nullptr);
    MakeSplitFunctionDialog split(nullptr);
    MakeMatrixDialog matrix(nullptr);
    MakeTableDialog table(nullptr);
    // The last field says whether the form asks for columns. Equation sets and split functions ask
    // only for rows.
    struct Case {
        QDialog* dialog;
        char const* form;
        char const* title;
        bool columns;
    } cases[] = {
        {&eqn, "MakeEqnSet", "Create Equation Set", false},
        {&split, "MakeSplitFunction", "Create Split Function", false},
        {&matrix, "MakeMatrix", "Create Matrix", true},
        {&table, "MakeTable", "Create Table", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.dialog->objectName(), QString::fromLatin1(c.form));
        EXPECT_EQ(c.dialog->windowTitle(), QString::fromLatin1(c.title));
        // This has to be an assertion that stops the test, as the next line reads through the
        // pointer.
        ASSERT_NE(field(*c.dialog, "rowsEdit"), nullptr);
        EXPECT_EQ(field(*c.dialog, "rowsEdit")->text(), "2");
        EXPECT_EQ(field(*c.dialog, "colsEdit") != nullptr, c.columns);
        auto* box = c.dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(okEnabled(box));
    }
    EXPECT_EQ(matrix.rows(), 2);
    EXPECT_EQ(matrix.columns(), 2);
    EXPECT_EQ(eqn.rows(), 2);
}

TEST(CreationDialogs, CountsBelowOneOrNotWholeNumbersAreRefused)
{
    // The count is what rows() reports even when the text is refused. A whole number comes back as
    // it is, so "-2" gives -2 and "1001" gives 1001, while text that is no int, such as "2.5" or a
    // number too large, gives 0. Counts from 1 to 1000 are accepted, and a leading space is
    // allowed.
    struct Case {
        char const* text;
        bool accepted;
        int count;
    } cases[] = {
        {"3", true, 3},        {" 7", true, 7},           {"1", true, 1},
        {"0", false, 0},       {"-2", false, -2},         {"abc", false, 0},
        {"", false, 0},        {"2.5", false, 0},         {"1000", true, 1000},
        {"1001", false, 1001}, {"99999999999", false, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // A new dialog for each text keeps the result of one accept() from carrying over into the
        // next case.
        MakeMatrixDialog dialog(nullptr);
        dialog.rowsEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.rows(), c.count);
        EXPECT_EQ(dialog.countsAreValid(), c.accepted);
        EXPECT_EQ(okEnabled(dialog.buttonBox()), c.accepted);
        // Calling accept() directly goes past the disabled Ok button, so the dialog has to check
        // the counts again itself and stay unaccepted when they are bad.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    }
}

// The row field keeps its default of 2 throughout, so the column field alone must turn the Ok
// button off and on again.
TEST(CreationDialogs, EitherCountFieldBlocksTheMatrixAndTable)
{
    MakeTableDialog table(nullptr);
    table.colsEdit()->setText("0");
    EXPECT_FALSE(okEnabled(table.buttonBox()));
    table.colsEdit()->setText("4");
    EXPECT_TRUE(okEnabled(table.buttonBox()));
    // A real click is used here instead of accept(), which also covers the connection from the
    // button to the dialog.
    table.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(table.result(), QDialog::Accepted);
    EXPECT_EQ(table.columns(), 4);
    EXPECT_EQ(table.rows(), 2);
}

TEST(CreationDialogs, OverscriptAccentFollowsTheCheckedButton)
{
    // A null button leaves the dialog as it opens. That case and the bar button give the same
    // accent, a space, so the bar is the default choice.
    struct Case {
        char const* button;
        ushort accent;
    } cases[] = {
        {nullptr, 0x0020},     {"barButton", 0x0020}, {"dotButton", '.'},       {"doubleDotButton", 0x2025},
        {"hatButton", 0x2038}, {"tildeButton", '~'},  {"vectorButton", 0x21C0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "untouched");
        MakeOverscriptDialog dialog(QStringLiteral("a+b"), nullptr);
        EXPECT_EQ(dialog.objectName(), "MakeOverscript");
        EXPECT_EQ(dialog.windowTitle(), "Create Overscript");
        // Read before a button is checked, this fixes the starting accent, so a later match comes
        // from the choice made below.
        EXPECT_EQ(dialog.accent(), QChar(0x0020));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("textEdit")->text(), "a+b");
        if (c.button)
            dialog.findChild<QRadioButton*>(c.button)->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.accent(), QChar(c.accent));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}
