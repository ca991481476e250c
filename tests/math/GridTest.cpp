// Grids: cell numbering and navigation, storage of every kind under its tag,
// the refusal of bodies without rows or columns, padding of ragged bodies,
// row and column surgery that never empties a grid, and the text forms.
#include "MathTestSupport.h"

#include "document/EComponentGroup.h"
#include "framework/TIOException.h"
#include "framework/TResolver.h"
#include "math/EqnSet.h"
#include "math/MMatrix.h"
#include "math/Table.h"
#include "math/TwoDTable.h"

#include <QtEndian>

using namespace mathtest;

namespace {

// Fills cell (c, r) with its own name, "c,r" as letters.
template <class G>
G* filled(G* grid)
{
    // The letters run row by row: the cell at column c and row r gets 'a' + r * columns + c, so a
    // grid of three columns and two rows reads abc, def. The same pointer comes back, so the call
    // can wrap a new expression.
    for (int c = 0; c < grid->getColumnCount(); ++c)
        for (int r = 0; r < grid->getRowCount(); ++r)
            for (QChar ch : QString(QChar('a' + r * grid->getColumnCount() + c)))
                grid->getList(c, r)->appendElement(mathChar(QString(ch)));
    return grid;
}

// A grid body: a short column count, then per column a short cell count and
// that many empty component lists.
QByteArray gridDocument(char const* tag, std::vector<int> const& counts, int columnCount)
{
    // The column count is passed apart from the cell counts so that a body can announce a number
    // that its columns do not match, such as -3 with no columns following.
    QByteArray body;
    auto putShort = [&body](int v) {
        char b[2];
        qToLittleEndian<qint16>(qint16(v), b);
        body.append(b, 2);
    };
    putShort(columnCount);
    for (int n : counts) {
        putShort(n);
        for (int i = 0; i < n; ++i)
            body.append(QByteArray::fromHex("00000000"));
    }
    QByteArray doc = QByteArray::fromHex("1c0c0000");
    doc.append(tag, 4);
    char len[4];
    // The stored length is four more than the body. Two columns of two cells take 2 + 2 * (2 + 2 *
    // 4) = 22 bytes, so 26 is written.
    qToLittleEndian<qint32>(qint32(body.size() + 4), len);
    doc.append(len, 4);
    doc.append(body);
    return doc;
}

} // namespace

class Grids : public MathFixture {};

TEST_F(Grids, CellsAreNumberedRowByRowAndWalkedInCaretOrder)
{
    // The constructor takes columns, then rows. A cell's number is row * columns + column, so
    // column 1 of row 1 in a matrix three wide is number 4.
    MMatrix m(3, 2);
    EXPECT_EQ(m.getComponentListCount(), 6);
    EXPECT_EQ(m.getComponentList(4), m.getList(1, 1));
    EXPECT_EQ(m.getIndexOfList(m.getList(1, 1)), 4);
    // Null stands for the outside: after(nullptr) enters at the first cell, and a walk past either
    // end answers nullptr.
    EXPECT_EQ(m.after(nullptr), m.getList(0, 0));
    EXPECT_EQ(m.after(m.getList(2, 0)), m.getList(0, 1));
    EXPECT_EQ(m.after(m.getList(2, 1)), nullptr);
    EXPECT_EQ(m.before(m.getList(0, 0)), nullptr);
    EXPECT_EQ(m.before(m.getList(0, 1)), m.getList(2, 0));
    EXPECT_EQ(m.above(m.getList(1, 0)), nullptr);
    EXPECT_EQ(m.below(m.getList(1, 1)), nullptr);
    EXPECT_EQ(m.below(m.getList(1, 0)), m.getList(1, 1));
    // A list that does not belong to the grid has no successor, and asking for one must not fail.
    ECompList stranger;
    EXPECT_EQ(m.after(&stranger), nullptr);
}

TEST_F(Grids, EveryKindStoresItsBodyAndReadsItBack)
{
    // Each index is given as a start and a count: i from 0 with 2 rows gives 0 and 1, j from 1
    // with 3 columns gives 1, 2 and 3. These are the labels in the expected text.
    auto* twoD = new TwoDTable("a", "i", 0, 2, "j", 1, 3, "i<j");
    struct Case {
        char const* name;
        MGrid* grid;
        char const* text;
    } cases[] = {
        {"Matr", filled(new MMatrix(2, 2)), "[[a,b],[c,d]]"},
        {"Tabl", filled(new Table(2, 1)), "a\tb\t"},
        {"Tbl2", filled(twoD), "a\t1\t2\t3\r0\ta\tb\tc\r1\td\te\tf"},
        {"EqnS", filled(new EqnSet(2)), "{ a,b }"},
        {"SplF", filled(new SplitFunction(2)), "{a if b , c if d}"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes ownership of the raw pointer from the table for the rest of this pass.
        std::unique_ptr<MGrid> grid(c.grid);
        EXPECT_EQ(text(grid.get()), QString::fromUtf8(c.text));
        QByteArray bytes = store(grid.get());
        expectGolden(bytes, QString::fromLatin1(c.name) + ".bin");
        // Comparing stored bytes checks the reader and clone alike: whatever either of them lost
        // would show up as a difference when its result is stored again.
        std::unique_ptr<EElement> read = load(bytes);
        ASSERT_EQ(read->variety(), grid->variety());
        EXPECT_EQ(store(read.get()), bytes);
        TResolver resolver;
        std::unique_ptr<EElement> copy(grid->clone(&resolver));
        EXPECT_EQ(store(copy.get()), bytes);
    }
}

TEST_F(Grids, BodiesWithoutRowsOrColumnsAreDamageAndRaggedOnesArePadded)
{
    // The first column decides the number of rows. With counts 3 and 1 the second column is filled
    // up to 3 cells; with 1 and 3 it has more cells than there are rows and the body is refused.
    struct Case {
        char const* what;
        int columns;
        std::vector<int> counts;
        bool readable;
        int rows;
    } cases[] = {
        {"no columns", 0, {}, false, 0},
        {"negative column count", -3, {}, false, 0},
        {"first column empty", 2, {0, 2}, false, 0},
        {"second column longer", 2, {1, 3}, false, 0},
        {"second column shorter", 2, {3, 1}, true, 3},
        {"regular", 2, {2, 2}, true, 2},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<EElement> read = load(gridDocument("Matr", c.counts, c.columns));
        if (!c.readable) {
            // The reader turns a refused body into a missing marker.
            EXPECT_EQ(read->variety(), gTagMiss);
            continue;
        }
        ASSERT_EQ(read->variety(), gTagMatr);
        auto* m = static_cast<MMatrix*>(read.get());
        EXPECT_EQ(m->getRowCount(), c.rows);
        for (int col = 0; col < m->getColumnCount(); ++col)
            EXPECT_EQ(m->getColumn(col)->getCellCount(), c.rows);
        EXPECT_EQ(m->getComponentListCount(), c.rows * m->getColumnCount());
        // Placing the grid runs it through layout too, padded cells included.
        Canvas canvas;
        canvas.place(m, QPoint(20, 50));
    }
}

TEST_F(Grids, CreationCountsBelowOneStillGiveOneCell)
{
    // Both counts are raised to 1, so the matrix has a cell that can take the caret.
    MMatrix m(0, -4);
    EXPECT_EQ(m.getColumnCount(), 1);
    EXPECT_EQ(m.getRowCount(), 1);
    EXPECT_NE(m.getPreferredInsertion(), nullptr);
}

TEST_F(Grids, RemovingTheLastRowOrColumnIsRefusedAndRowsComeBack)
{
    std::unique_ptr<MMatrix> m(filled(new MMatrix(3, 2)));
    // The ranges are half-open, so 0 to 2 and 0 to 3 name the whole grid. An empty result reports
    // the refusal, and the counts below show that nothing was removed.
    EXPECT_TRUE(m->removeRows(0, 2).empty());
    EXPECT_TRUE(m->removeColumns(0, 3).empty());
    EXPECT_EQ(m->getRowCount(), 2);
    EXPECT_EQ(m->getColumnCount(), 3);

    // Removed rows come back as one Column for each column of the grid, holding just the removed
    // cells: here three columns of one cell.
    std::vector<Column*> rows = m->removeRows(0, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(m->getRowCount(), 1);
    EXPECT_EQ(text(m.get()), "[[d,e,f]]");
    // The removed columns are handed back to the grid and not deleted here, unlike the duplicates
    // at the end of this test.
    m->insertRows(rows, 0);
    EXPECT_EQ(text(m.get()), "[[a,b,c],[d,e,f]]");
    EXPECT_EQ(m->getComponentListCount(), 6);

    std::vector<Column*> cols = m->removeColumns(1, 3);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(text(m.get()), "[[a],[d]]");
    m->insertColumns(cols, 1);
    EXPECT_EQ(text(m.get()), "[[a,b,c],[d,e,f]]");
    // Cells that were taken out and put back must have the grid as their parent again.
    for (int i = 0; i < m->getComponentListCount(); ++i)
        EXPECT_EQ(m->getComponentList(i)->getParent(), static_cast<EContainer*>(m.get()));

    // The row goes in first, below the two existing ones, so the column then added in front has
    // three cells and the grid is four by three.
    m->createRow(2);
    m->createColumn(0);
    EXPECT_EQ(text(m.get()), "[[,a,b,c],[,d,e,f],[,,,]]");
    TResolver resolver;
    // The end of the range is cut back to the three existing rows, so 1 to 5 copies rows 1 and 2:
    // two cells in each of four columns. The copies belong to the caller.
    std::vector<Column*> dup = m->duplicateRows(1, 5, &resolver);
    ASSERT_EQ(dup.size(), 4u);
    EXPECT_EQ(dup[1]->getCellCount(), 2);
    for (Column* c : dup)
        delete c;
}

TEST_F(Grids, LaTeXFormsOfEveryKind)
{
    std::unique_ptr<MMatrix> m(filled(new MMatrix(3, 2)));
    EXPECT_EQ(tex(m.get()), "\\left[ \\begin{array}{ccc}a & b & c \\\\ d & e & f\\end{array}\\right] ");
    std::unique_ptr<Table> t(filled(new Table(1, 1)));
    EXPECT_EQ(tex(t.get()), "\\begin{tabular}{|c|} \\hline $a$ \\\\ \\hline \\hline \\end{tabular}");
    std::unique_ptr<EqnSet> e(filled(new EqnSet(3)));
    EXPECT_EQ(tex(e.get()), "\\left\\{ \\begin{array}{c}a \\\\ b \\\\ c\\end{array} \\right\\} ");
    std::unique_ptr<SplitFunction> s(filled(new SplitFunction(2)));
    EXPECT_EQ(tex(s.get()), "\\left\\{ \\begin{array}{ll}a & b \\\\ c & d\\end{array} \\right. ");
    // Two value columns need three in the tabular, since the first holds the row labels.
    std::unique_ptr<TwoDTable> two(new TwoDTable("v", "i", 1, 1, "j", 1, 2, ""));
    EXPECT_TRUE(tex(two.get()).startsWith("\\begin{tabular}{|c|c|c|} \\hline "));
}

TEST_F(Grids, SplitDefinitionWritesOtherwiseForItsLastRow)
{
    // Column 0 holds the values and column 1 their conditions. A last condition spelled
    // "otherwise" is written without the "if" that precedes an ordinary one.
    SplitFunction s(2);
    s.getList(0, 0)->appendElement(mathChar("1"));
    for (ETextComp* c : {mathChar("x"), mathChar(">"), mathChar("0")})
        s.getList(1, 0)->appendElement(c);
    s.getList(0, 1)->appendElement(mathChar("0"));
    for (QChar ch : QStringLiteral("otherwise"))
        s.getList(1, 1)->appendElement(mathChar(QString(ch)));
    EXPECT_EQ(text(&s), "{1 if x>0 , 0 otherwise}");
}

TEST_F(Grids, TwoDTableNamesAreIdentifiersWhenReadAndEscapedInHTML)
{
    TwoDTable good("a", "i", 1, 1, "j", 1, 1, "");
    QByteArray bytes = store(&good);
    // Replace the row variable "i" by "<" in the stored body.
    QByteArray bad = bytes;
    // The length is given explicitly so that the terminating zero is part of the search, which
    // finds the whole name and not just some byte equal to 'i'.
    int at = bad.indexOf(QByteArray("i\0", 2));
    ASSERT_GT(at, 0);
    // Swapping one byte for another leaves the lengths as they were, so the name itself is what
    // gets the body refused. The untouched bytes are loaded as a control.
    bad[at] = '<';
    EXPECT_EQ(load(bytes)->variety(), gTagTbl2);
    EXPECT_EQ(load(bad)->variety(), gTagMiss);

    TwoDTable t("", "i", 1, 1, "j", 1, 1, "");
    // The name is assigned directly and so does not pass the check made on reading; the HTML form
    // has to escape it regardless.
    t.variable = QStringLiteral("<b>&");
    QByteArray html = t.HTMLForm();
    EXPECT_TRUE(html.contains("<th>&lt;b&gt;&amp;</th>")) << html.constData();
}

TEST_F(Grids, MatrixDropsItsBracketsOnlyAloneInAbsoluteValueBars)
{
    Canvas canvas;
    MMatrix* m = filled(new MMatrix(2, 2));
    AbsoluteValueGroup bars(L({m}));
    canvas.place(&bars, QPoint(20, 100));
    EXPECT_FALSE(m->getShowBraces());
    EXPECT_FALSE(tex(m).contains("\\left["));
    // With a second component between the bars the matrix is no longer alone. The group is placed
    // again because the brackets are checked after a fresh layout.
    bars.getContent()->appendElement(mathChar("x"));
    canvas.place(&bars, QPoint(20, 200));
    EXPECT_TRUE(m->getShowBraces());
}
