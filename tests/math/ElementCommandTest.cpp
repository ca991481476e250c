// The math element commands of the Element menu and the toolbar, triggered
// through the view: each is enabled where it can act, inserts its construct
// with undo, and the ones with a creation dialog insert nothing when the
// dialog is cancelled.
#include "../edit/EditSupport.h"

#include "framework/TCommandIds.h"
#include "math/EqnSet.h"
#include "math/MMatrix.h"
#include "math/Table.h"
#include "math/TwoDTable.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

using namespace edittest;

namespace {

// Answers the next modal dialog as soon as it runs, filling the fields the
// two-dimensional table needs before it accepts; a dialog that still
// refuses is cancelled, so a failing case cannot hang the run.
void answerNextDialog(bool accept)
{
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!accept) {
            dialog->reject();
            return;
        }
        const char* fields[][2] = {{"varEdit", "f"},    {"rowVarEdit", "i"}, {"rowStartEdit", "1"},
                                   {"rowEndEdit", "2"}, {"colVarEdit", "j"}, {"colStartEdit", "1"},
                                   {"colEndEdit", "2"}};
        for (auto const& f : fields)
            if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(f[0])))
                if (edit->text().isEmpty())
                    edit->setText(QString::fromLatin1(f[1]));
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST_F(EditView, EveryPlainElementCommandInsertsItsConstructWithUndo)
{
    struct Case {
        int id;
        const char* tag;
    } cases[] = {
        {CommandId::Fraction, "Frac"},        {CommandId::Exponent, "Expo"},
        {CommandId::Subscript, "Subs"},       {CommandId::Radical, "Radi"},
        {CommandId::TotalDerivative, "TDer"}, {CommandId::Prime, "Prim"},
        {CommandId::DoublePrime, "Prim"},     {CommandId::PartialDerivative, "PDer"},
        {CommandId::Integral, "Inte"},        {CommandId::Summation, "Summ"},
        {CommandId::Limit, "Limi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        setParagraphs({{K::kDisplayed, "ab"}});
        caret(0, 1);
        ASSERT_TRUE(enabled(c.id));
        command(c.id);
        ASSERT_EQ(par(0)->getCount(), 3);
        EXPECT_EQ(par(0)->getComponent(1)->variety(), TTypeDescriptor(c.tag));
        undoOnce();
        EXPECT_EQ(text(0), "ab");
        redoOnce();
        EXPECT_EQ(par(0)->getComponent(1)->variety(), TTypeDescriptor(c.tag));
    }
}

TEST_F(EditView, ElementCommandsInsideASlotAndWhereNothingCanBeMade)
{
    setParagraphs({{K::kDisplayed, "ab"}});
    caret(0, 2);
    command(CommandId::Fraction);
    // The caret is now in the numerator: a slot takes constructs too.
    ASSERT_TRUE(enabled(CommandId::Exponent));
    command(CommandId::Exponent);
    EXPECT_NE(selection()->getContainer(), par(0));
    // Plots, links, drawings and queries are not made by the math commands.
    for (int id : {CommandId::Plot2d, CommandId::Link, CommandId::Drawing, CommandId::Query})
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(EditView, DialogElementCommandsInsertOnOkAndNothingOnCancel)
{
    struct Case {
        int id;
        const char* tag;
    } cases[] = {
        {CommandId::Matrix, "Matr"},          {CommandId::Table, "Tabl"},
        {CommandId::TwoDTable, "Tbl2"},       {CommandId::EquationSet, "EqnS"},
        {CommandId::SplitDefinition, "SplF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        setParagraphs({{K::kDisplayed, "ab"}});
        caret(0, 1);
        ASSERT_TRUE(enabled(c.id));
        answerNextDialog(false);
        command(c.id);
        EXPECT_EQ(par(0)->getCount(), 2);
        EXPECT_EQ(undo()->count(), 0);
        answerNextDialog(true);
        command(c.id);
        ASSERT_EQ(par(0)->getCount(), 3);
        EXPECT_EQ(par(0)->getComponent(1)->variety(), TTypeDescriptor(c.tag));
        // The caret starts in the top-left cell.
        auto* grid = dynamic_cast<MGrid*>(par(0)->getComponent(1));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(selection()->getContainer(), grid->getList(0, 0));
        undoOnce();
        EXPECT_EQ(text(0), "ab");
    }
}
