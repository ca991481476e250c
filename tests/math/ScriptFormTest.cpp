// The expression tree of every construct, written in a compact form: symbols
// by name, numbers as #text, atoms by name, lists as (a, b) and composites as
// class[args]. Each construct parses its slots with nested parses; empty grid
// cells become kxEmpty and an empty derivative power the number 1.
#include "MathTestSupport.h"

#include "document/ECompList.h"
#include "document/MissingMarker.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MGrid.h"
#include "math/MMatrix.h"
#include "math/MathMarker.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptValueObject.h"

#include <functional>

using namespace mathtest;

namespace {

// Turns a tree into text by recursion, so that a whole expected tree can be compared as one
// string. The casts are tried from top to bottom and the first match decides, so a branch for a
// class derived from one already listed must go above it.
std::string form(ScriptNode* node)
{
    // A null node gets a word of its own, so a tree or child that was not built shows up as a
    // mismatch in the comparison.
    if (!node)
        return "null";
    if (auto* atom = dynamic_cast<ScriptAtom*>(node))
        return atom->getName()->getText();
    // The # keeps a number apart from a symbol spelled the same way: the exponent 2 gives
    // power[#2], not power[2].
    if (auto* number = dynamic_cast<ScriptNumberObject*>(node))
        return "#" + number->getValue()->getText();
    if (auto* value = dynamic_cast<ScriptValueObject*>(node))
        return value->getValue()->getText();
    // Calls form on each child and puts the separator before all but the first, so two nodes give
    // "a, b" and no nodes give an empty string.
    auto join = [](std::vector<ScriptNode*> const& nodes) {
        std::string out;
        for (size_t i = 0; i < nodes.size(); ++i)
            out += (i ? ", " : "") + form(nodes[i]);
        return out;
    };
    if (auto* list = dynamic_cast<ScriptList*>(node))
        return "(" + join(list->elements()) + ")";
    if (auto* composite = dynamic_cast<ScriptCompositeObject*>(node)) {
        std::string name = composite->getClass();
        // The operator is joined to the class name without a space: class compare with operator <
        // reads compare<[...].
        if (auto* comparison = dynamic_cast<ScriptComparisonObject*>(node))
            name += comparison->getOperator();
        return name + "[" + join(composite->getArgs()->elements()) + "]";
    }
    // A node of a kind not handled above yields its type and a question mark, which makes the
    // comparison fail with a readable hint.
    return node->getType() + "?";
}

// Builds grid columns from rows written as strings, one character per cell and _ for an empty
// cell. The rows {"a_", "cd"} give a first column of a, c and a second of an empty cell, d. There
// must be at least one row, and no row may be shorter than the first, whose length sets the number
// of columns.
std::vector<Column*> columnsOf(std::vector<QString> const& rows)
{
    std::vector<Column*> columns;
    for (int c = 0; c < rows.front().size(); ++c) {
        auto* column = new Column();
        for (QString const& row : rows)
            column->appendEntry(new ECompList(row.at(c) == '_' ? QString() : QString(row.at(c))));
        columns.push_back(column);
    }
    return columns;
}

// Sets the node system up before each test and shuts it down afterwards, so nodes may be made and
// read only inside a test body. What form returns is plain text and does not depend on the nodes.
class ScriptForms : public MathFixture {
protected:
    void SetUp() override { ScriptNode::init(); }
    void TearDown() override { ScriptNode::shutDown(); }
};

} // namespace

TEST_F(ScriptForms, EachConstructDescribesItselfFromItsSlots)
{
    // The construct is given as a function, so each one is built only when the loop reaches its
    // case and belongs to that round alone.
    struct Case {
        const char* what;
        std::function<EStructComp*()> make;
        std::string tree;
    } cases[] = {
        {"fraction", [] { return new Fraction(L("a+b"), L("2")); }, "fraction[plus[a, b], #2]"},
        {"exponent", [] { return new Exponent(L("2")); }, "power[#2]"},
        {"subscript", [] { return new Subscript(L("i")); }, "subscript[i]"},
        {"subscript pair", [] { return new Subscript(L("i,j")); }, "subscript[i, j]"},
        {"prime", [] { return new PrimeMarker(QChar(0x2032)); }, "prime[#1]"},
        {"double prime", [] { return new PrimeMarker(QChar(0x2033)); }, "prime[#2]"},
        {"marker", [] { return new MathMarker(L("x")); }, "mark[x]"},
        {"square root", [] { return new SquareRoot(L("x"), new ECompList()); }, "sqrt[x]"},
        {"root with index", [] { return new SquareRoot(L("x"), L("3")); }, "root[x, #3]"},
        {"indefinite integral", [] { return new Integral(L("x"), L("x")); }, "integral[x, x]"},
        {"definite integral", [] { return new Integral(L("x"), L("x"), L("1"), L("0")); },
         "integral[x, x, #0, #1]"},
        {"summation", [] { return new Summation(L("n"), L("k=1")); }, "summation[k, #1, n]"},
        {"product", [] { return new Product(L("n"), L("k=1")); }, "unknown"},
        {"overscript", [] { return new Overscript(L("x"), QChar('~')); }, "unknown"},
        {"missing element", [] { return new MissingMarker(); }, "unknown"},
        {"total derivative operator",
         [] { return new TotalDerivative(new TotalDelta(L("x"), new ECompList())); }, "derivative[x, #1]"},
        {"total derivative of f", [] { return new TotalDerivative(L("f"), new TotalDelta(L("x"), L("2"))); },
         "derivative[f, x, #2]"},
        {"partial derivative",
         [] {
             // The delta given to the constructor comes first in the tree and the one added at 1
             // follows it. The empty power of x reads as #1, the power of y as #2.
             auto* d = new PartialDerivative(L("f"), new PartialDelta(L("x"), new ECompList()));
             d->addDerivative(1, new PartialDelta(L("y"), L("2")));
             return d;
         },
         "partial[f, (x, #1), (y, #2)]"},
        // An empty matrix cell is parsed like any slot, and so reads as an error.
        {"matrix with an empty cell",
         [] {
             // The slots go in by column, yet the expected tree lists them by row: a with the
             // empty cell, then c with d.
             return new MMatrix(columnsOf({"a_", "cd"}));
         },
         "matrix[list[a, Error], list[c, d]]"},
        {"table with an empty cell",
         [] {
             return new Table(columnsOf({"a_", "cd"}));
         },
         "table[list[a, kxEmpty], list[c, d]]"},
        {"equation set",
         [] {
             // Rows of one character give a single column, which front() picks out: an entry a and
             // an empty one.
             return new EqnSet(columnsOf({"a", "_"}).front());
         },
         "eqnset[a, kxEmpty]"},
        {"split definition",
         [] {
             // Column 0 holds a and b, column 1 holds x and an empty cell; the tree pairs them row
             // by row.
             std::vector<Column*> c = columnsOf({"ax", "b_"});
             return new SplitFunction(c[0], c[1]);
         },
         "Piecewise[list[a, x], list[b, kxEmpty]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<EStructComp> construct(c.make());
        // The script position needs a list to iterate over, so the construct stands alone in one,
        // at index 0.
        ECompList holder;
        holder.appendElement(construct.get());
        ScriptObject* tree = construct->getScriptForm(new ScriptPosition(PComponentIterator(&holder, 0)));
        EXPECT_EQ(form(tree), c.tree);
        // Takes the construct out before the list goes, leaving it to the unique_ptr. The check
        // above is an EXPECT, which does not return on failure, so this line is still reached.
        holder.removeElement(0);
    }
}

// The numbers after each variable are a start and a count, while the tree shows start and end: i
// with 0, 2 runs from #0 to 0 + 2 - 1 = #1, and j with 1, 2 from #1 to #2. An empty constraint
// reads as true and an empty variable as unknown.
TEST_F(ScriptForms, TwoDTableDescribesVariablesRangesConstraintAndCells)
{
    struct Case {
        QString variable, constraint;
        std::string tree;
    } cases[] = {
        {"f", QString(),
         "table2d[f, list[i, #0, #1], list[j, #1, #2], true, list[list[x, kxEmpty], "
         "list[kxEmpty, kxEmpty]]]"},
        {QString(), "i<j",
         "table2d[unknown, list[i, #0, #1], list[j, #1, #2], compare<[plus[times[i]], plus[times[j]]], "
         "list[list[x, kxEmpty], list[kxEmpty, kxEmpty]]]"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TwoDTable> table(new TwoDTable(c.variable, "i", 0, 2, "j", 1, 2, c.constraint));
        // Fills one of the four cells, so the other three must read as kxEmpty.
        table->getList(0, 0)->appendElement(ECompList(QStringLiteral("x")).getElement(0));
        ECompList holder;
        holder.appendElement(table.get());
        EXPECT_EQ(form(table->getScriptForm(new ScriptPosition(PComponentIterator(&holder, 0)))), c.tree);
        holder.removeElement(0);
    }
}
