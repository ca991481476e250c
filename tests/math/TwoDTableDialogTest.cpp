// The two-dimensional table dialog: identifiers for the variable names, whole
// numbers for the ranges, no empty range, and the editing mode whose end
// fields are never read back.
#include "math/MIdentifier.h"
#include "math/MakeTwoDTableDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fills seven fields by object name; the constraint field is left as it is. Each name must belong
// to a line edit of the dialog, since the result of the lookup is used directly.
void fill(MakeTwoDTableDialog& d, char const* var, char const* rowVar, char const* rowStart,
          char const* rowEnd, char const* colVar, char const* colStart, char const* colEnd)
{
    auto set = [&](char const* name, char const* text) {
        d.findChild<QLineEdit*>(name)->setText(QString::fromUtf8(text));
    };
    set("varEdit", var);
    set("rowVarEdit", rowVar);
    set("rowStartEdit", rowStart);
    set("rowEndEdit", rowEnd);
    set("colVarEdit", colVar);
    set("colStartEdit", colStart);
    set("colEndEdit", colEnd);
}

} // namespace

// An underscore may also come first, as _k shows, while a digit may not. The names pass through
// fromUtf8, so the case written as bytes tests a character outside ASCII, which is refused.
TEST(MIdentifier, AcceptsLettersDigitsAndUnderscoresFromALetter)
{
    struct Case {
        char const* name;
        bool ok;
    } cases[] = {
        {"i", true},    {"row_2", true}, {"_k", true},   {"Ab9", true},       {"", false},   {"2i", false},
        {"a b", false}, {"a-b", false},  {"x<y", false}, {"\xce\xb1", false}, {"a&", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(MIdentifier::isIdentifier(QString::fromUtf8(c.name)), c.ok) << c.name;
}

TEST(MakeTwoDTableDialog, FormHasItsFieldsWithoutInitialText)
{
    MakeTwoDTableDialog d(nullptr);
    EXPECT_EQ(d.objectName(), "MakeTwoDTable");
    EXPECT_EQ(d.windowTitle(), "Make Two D Table");
    for (char const* name : {"varEdit", "rowVarEdit", "rowStartEdit", "rowEndEdit", "colVarEdit",
                             "colStartEdit", "colEndEdit", "constraintEdit"}) {
        auto* edit = d.findChild<QLineEdit*>(name);
        // Ends the test on a missing field, before the next line uses the pointer.
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_TRUE(edit->text().isEmpty()) << name;
    }
    // Empty fields name no row variable and no range: not acceptable.
    EXPECT_FALSE(d.problem().isEmpty());
    EXPECT_FALSE(d.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
}

// A range includes both ends: 1 to 5 makes 5 rows, and -2 to -2 makes one column. The counts of
// refused cases are fillers that are not compared. 5000 columns are refused although the range is
// in order, and so is the widest int range, whose 4294967296 rows would not fit a 32-bit int.
TEST(MakeTwoDTableDialog, RefusesBadNamesNumbersAndRanges)
{
    struct Case {
        char const* var;
        char const* rowVar;
        char const* rs;
        char const* re;
        char const* colVar;
        char const* cs;
        char const* ce;
        bool ok;
        int rows;
        int cols;
    } cases[] = {
        {"a", "i", "1", "5", "j", "1", "3", true, 5, 3},
        {"", "i", "0", "2", "j", "1", "3", true, 3, 3}, // no expression variable: allowed
        {"a", "i", "4", "4", "j", "-2", "-2", true, 1, 1},
        {"a b", "i", "1", "2", "j", "1", "2", false, 0, 0},
        {"a", "", "1", "2", "j", "1", "2", false, 0, 0},
        {"a", "i", "1", "2", "1j", "1", "2", false, 0, 0},
        {"a", "i", "x", "2", "j", "1", "2", false, 0, 0},
        {"a", "i", "1", "2.5", "j", "1", "2", false, 0, 0},
        {"a", "i", "3", "2", "j", "1", "2", false, 0, 0}, // end below start
        {"a", "i", "1", "2", "j", "1", "5000", false, 0, 0},
        {"a", "i", "-2147483648", "2147483647", "j", "1", "2", false, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.var) + "|" + c.rowVar + "|" + c.rs + ".." + c.re + "|" + c.colVar + "|"
                     + c.cs + ".." + c.ce);
        // A new dialog for each case, so that neither field texts nor an accepted result carry
        // over.
        MakeTwoDTableDialog d(nullptr);
        fill(d, c.var, c.rowVar, c.rs, c.re, c.colVar, c.cs, c.ce);
        EXPECT_EQ(d.problem().isEmpty(), c.ok) << d.problem().toStdString();
        EXPECT_EQ(d.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled(), c.ok);
        // Calls accept directly, which a disabled OK button does not prevent, so the dialog itself
        // has to turn bad input down. A refused dialog keeps its initial result, which is not
        // Accepted.
        d.accept();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.ok);
        if (c.ok) {
            EXPECT_EQ(d.parameters().rows, c.rows);
            EXPECT_EQ(d.parameters().columns, c.cols);
        }
    }
}

// The end fields are worked out from start and count: 1 + 5 - 1 = 5 for the rows and 0 + 2 - 1 = 1
// for the columns.
TEST(MakeTwoDTableDialog, EditingShowsTheExtentButNeverReadsTheEnds)
{
    MakeTwoDTableDialog d(nullptr);
    MakeTwoDTableDialog::Parameters p;
    p.variable = "a";
    p.rowVariable = "i";
    p.rowStart = 1;
    p.rows = 5;
    p.columnVariable = "j";
    p.columnStart = 0;
    p.columns = 2;
    p.constraint = "i<j";
    // The second argument turns the editing mode on.
    d.setParameters(p, true);
    EXPECT_EQ(d.findChild<QLineEdit*>("rowEndEdit")->text(), "5");
    EXPECT_EQ(d.findChild<QLineEdit*>("colEndEdit")->text(), "1");
    // Text that is no number would be a problem in a new table; here problem() must stay empty,
    // while the changed start is still read back as 3.
    d.findChild<QLineEdit*>("rowEndEdit")->setText("garbage");
    d.findChild<QLineEdit*>("rowStartEdit")->setText("3");
    EXPECT_TRUE(d.problem().isEmpty());
    auto back = d.parameters();
    EXPECT_EQ(back.rowStart, 3);
    EXPECT_EQ(back.constraint, "i<j");
}
