// The result builder's structured constructs: fractions, roots, limits,
// derivatives, integrals, summations, grids, equation sets and piecewise
// definitions, each built from lists the builder fills part by part.
#include "calculation/MathCompMaker.h"
#include "calculation/MathCompMakerSupport.h"

#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/EStyleDictionary.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MGrid.h"
#include "math/MMatrix.h"
#include "math/PartialDerivative.h"
#include "math/SquareRoot.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptLimitParametersObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/ScriptTwoDTableObject.h"

namespace {
// Builds the constructs that have a layout of their own: parts are filled into fresh lists, the
// lists go into one element, and the element is appended to target_. A part the layout sets apart,
// such as a numerator or a cell, starts again at slot level, while an expression that follows a
// sign on the line is built at kNegated or kFactor so that a sum gets parentheses. Matrices and
// tables share grid(), which turns the tree's rows into the columns their elements take. The
// two-dimensional table also reads parts back as plain text through textOf().
bool isSymbolNamed(ScriptNode* node, const char* name)
{
    auto* symbol = dynamic_cast<ScriptSymbolObject*>(node);
    return symbol && symbol->text() == name;
}
} // namespace

void MathCompMaker::visitFraction(ScriptFractionObject* node)
{
    PositionBuilder position(target_, node);
    // Built in a statement of its own, because C++ leaves the order in which arguments are
    // evaluated open; this way the numerator is built before the denominator.
    ECompList* numerator = inNewList(node->firstArg(), kSlot);
    append(new Fraction(numerator, inNewList(node->secondArg(), kSlot)));
}

void MathCompMaker::visitSqrt(ScriptSqrtObject* node)
{
    PositionBuilder position(target_, node);
    // Null stands for a root without a degree; visitRoot passes a list in its place.
    append(new SquareRoot(inNewList(node->firstArg(), kSlot), nullptr));
}

void MathCompMaker::visitRoot(ScriptRootObject* node)
{
    PositionBuilder position(target_, node);
    ECompList* radicand = inNewList(node->firstArg(), kSlot);
    append(new SquareRoot(radicand, inNewList(node->secondArg(), kSlot)));
}

void MathCompMaker::visitLimit(ScriptLimitObject* node)
{
    PositionBuilder position(target_, node);
    auto* parameters = dynamic_cast<ScriptLimitParametersObject*>(node->secondArg());
    auto* approach = new ECompList();
    // Without usable parameters the limit is still built, with an empty list beneath it.
    if (parameters) {
        MathCompMaker sub(approach, gStyles->getMathStyle(), kSlot);
        parameters->firstArg()->accept(&sub);
        sub.write(QChar(0x2192));
        parameters->secondArg()->accept(&sub);
        // The side of the approach is a raised sign after the value: x→0 from below ends with a
        // raised minus, from above with a raised plus. Any other direction adds nothing.
        if (parameters->getDirection() == ScriptAtom::belowNode)
            approach->appendElement(new Exponent(QChar('-')));
        else if (parameters->getDirection() == ScriptAtom::aboveNode)
            approach->appendElement(new Exponent(QChar('+')));
    }
    append(new Limit(approach));
    // The expression follows the limit on the same line, so it is built as a factor: a + b gets
    // parentheses and does not seem to end after a.
    part(node->firstArg(), target_, kFactor);
}

void MathCompMaker::visitDerivative(ScriptDerivativeObject* node)
{
    PositionBuilder position(target_, node);
    // The d binds like a factor, as the integral sign does: a sum or a
    // difference stands in parentheses, or the d would seem to belong to
    // its first term alone.
    ECompList* argument = inNewList(node->firstArg(), kNegated);
    ECompList* variable = inNewList(node->secondArg(), kSlot);
    ScriptNode* order = node->thirdArg();
    auto* orderNumber = dynamic_cast<ScriptNumberObject*>(order);
    // A missing order and the order 1 both give an empty list, never null, so a first derivative
    // shows no exponent. The order 2 gives "2", and a symbolic order n passes too, because it is
    // not a number node.
    ECompList* power =
        (order && !(orderNumber && orderNumber->text() == "1")) ? inNewList(order, kSlot) : new ECompList();
    append(new TotalDerivative(argument, new TotalDelta(variable, power)));
}

void MathCompMaker::visitPartial(ScriptPartialDerivativeObject* node)
{
    PositionBuilder position(target_, node);
    // Enclosed as the total derivative's expression is.
    ECompList* argument = inNewList(node->firstArg(), kNegated);
    auto* deltas = dynamic_cast<ScriptList*>(node->secondArg());
    PartialDerivative* derivative = nullptr;
    int k = 0;
    // A second argument that is not a list counts as an empty one, which leads to the "unknown"
    // below.
    for (ScriptNode* entry : deltas ? deltas->elements() : std::vector<ScriptNode*>()) {
        auto* pair = dynamic_cast<ScriptList*>(entry);
        // Each entry is a pair of variable and order; anything shorter or of another kind is
        // passed over.
        if (!pair || pair->elements().size() < 2)
            continue;
        const std::vector<ScriptNode*> parts = pair->elements();
        auto* delta = new PartialDelta(inNewList(parts[0], kSlot), inNewList(parts[1], kSlot));
        // The first usable pair creates the derivative, the later ones are added at 1, 2 and so
        // on. For x and y, x goes into the constructor and y is added at 1. Entries passed over
        // use up no number, as k rises only on adding.
        if (!derivative)
            derivative = new PartialDerivative(argument, delta);
        else
            derivative->addDerivative(++k, delta);
    }
    if (!derivative) {
        // The expression was built before the pairs were looked at and no derivative has taken it
        // over, so it has to be deleted here.
        delete argument;
        writeLatin("unknown");
        return;
    }
    append(derivative);
}

void MathCompMaker::visitIntegral(ScriptIntegralObject* node)
{
    PositionBuilder position(target_, node);
    // The integral sign binds like a factor: a sum or a difference as the
    // integrand stands in parentheses, or "dx" would seem to end its last term.
    ECompList* integrand = inNewList(node->firstArg(), kNegated);
    ECompList* variable = inNewList(node->secondArg(), kSlot);
    // Bounds count only as a pair: with fewer than four arguments the integral is built without
    // any. The tree holds the lower bound before the upper one, while the element takes the upper
    // one first, so the two are easily swapped.
    if (node->argCount() >= 4) {
        ECompList* lower = inNewList(node->thirdArg(), kSlot);
        ECompList* upper = inNewList(node->argAt(3), kSlot);
        append(new Integral(integrand, variable, upper, lower));
    } else {
        append(new Integral(integrand, variable));
    }
}

void MathCompMaker::visitSummation(ScriptSummationObject* node)
{
    PositionBuilder position(target_, node);
    // As a factor or a base the whole summation is enclosed; otherwise a factor written after it
    // would seem to belong to the summand.
    GroupScope group(target_, level_ >= kFactor);
    auto* lower = new ECompList();
    MathCompMaker bound(lower, gStyles->getMathStyle(), kSlot);
    node->secondArg()->accept(&bound);
    // The variable and its start share one list below the sign, as in "k = 1".
    bound.writeLatin(" = ");
    node->thirdArg()->accept(&bound);
    ECompList* upper = inNewList(node->argAt(3), kSlot);
    group.list()->appendElement(new Summation(upper, lower));
    // Goes into the group's list, after the sign. At kFactor both a sum and a product as the
    // summand are enclosed.
    part(node->firstArg(), group.list(), kFactor);
}

// Turns rows into columns: the rows (1, 2) and (3, 4) give the columns (1, 3) and (2, 4). The
// caller passes an empty vector, which grows when a row reaches a new column. A column gets
// entries only from rows that reach it, so the rows must be equally long for the cells to stay in
// line.
void MathCompMaker::grid(ScriptCompositeObject* rows, bool blankCells, std::vector<Column*>& columns) const
{
    for (ScriptNode* rowNode : rows->getArgs()->elements()) {
        auto* row = dynamic_cast<ScriptCompositeObject*>(rowNode);
        if (!row)
            continue;
        std::size_t i = 0;
        for (ScriptNode* cell : row->getArgs()->elements()) {
            if (i >= columns.size())
                columns.push_back(new Column());
            // Only with blankCells does the symbol kxEmpty become an empty cell. The cell must
            // still get a list, or the entries below it in this column would move up by one row.
            if (blankCells && isSymbolNamed(cell, "kxEmpty"))
                columns[i]->appendEntry(new ECompList());
            else
                columns[i]->appendEntry(inNewList(cell, kSlot));
            ++i;
        }
    }
}

void MathCompMaker::visitMatrix(ScriptMatrixObject* node)
{
    PositionBuilder position(target_, node);
    std::vector<Column*> columns;
    // A matrix asks for no blank cells, so kxEmpty would be written there like any other symbol;
    // both kinds of table ask for them.
    grid(node, false, columns);
    append(new MMatrix(columns));
}

void MathCompMaker::visitTable(ScriptTableObject* node)
{
    PositionBuilder position(target_, node);
    std::vector<Column*> columns;
    grid(node, true, columns);
    append(new Table(columns));
}

namespace {
// The characters of a part built into a scratch list.
QString textOf(ScriptNode* node, int level)
{
    // Lets visitTwoDTable pass on whatever itemOf() returns: a missing item becomes an empty text.
    if (!node)
        return QString();
    ECompList scratch;
    MathCompMaker maker(&scratch, gStyles->getMathStyle(), level);
    node->accept(&maker);
    return scratch.stringForm();
}

ScriptNode* itemOf(ScriptNode* node, int index)
{
    auto* list = dynamic_cast<ScriptCompositeObject*>(node);
    return list ? list->argAt(index) : nullptr;
}
} // namespace

void MathCompMaker::visitTwoDTable(ScriptTwoDTableObject* node)
{
    PositionBuilder position(target_, node);
    const QString variable = textOf(node->firstArg(), kSlot);
    const QString rowVariable = textOf(itemOf(node->secondArg(), 0), kSlot);
    const QString rowStart = textOf(itemOf(node->secondArg(), 1), kSlot);
    const QString columnVariable = textOf(itemOf(node->thirdArg(), 0), kSlot);
    const QString columnStart = textOf(itemOf(node->thirdArg(), 1), kSlot);
    // The plain text level makes visitComparison write the operator as it is stored instead of
    // translating it.
    const QString constraint = textOf(node->argAt(3), kPlainText);
    std::vector<Column*> columns;
    // Without cells the table is still built, with no columns.
    if (auto* cells = dynamic_cast<ScriptCompositeObject*>(node->argAt(4)))
        grid(cells, true, columns);
    auto* table = new TwoDTable(columns);
    table->variable = variable;
    table->rowVariable = rowVariable;
    // A text that is no whole number, or an empty one, gives 0, and the null pointer means the
    // failure is not reported. The slot level matters here: a negated 2 comes out as "-2" and
    // reads as -2, while the term level would put a space after the sign.
    table->rowStart = rowStart.toInt(nullptr, 10);
    table->columnVariable = columnVariable;
    table->columnStart = columnStart.toInt(nullptr, 10);
    table->constraint = constraint;
    append(table);
}

void MathCompMaker::visitEqnSet(ScriptEqnSetObject* node)
{
    PositionBuilder position(target_, node);
    auto* column = new Column();
    for (ScriptNode* equation : node->getArgs()->elements())
        column->appendEntry(inNewList(equation, kSlot));
    append(new EqnSet(column));
}

void MathCompMaker::visitPiecewise(ScriptPiecewiseObject* node)
{
    PositionBuilder position(target_, node);
    // The two columns are matched by position, so every piece has to add exactly one entry to
    // each. That is why an unusable piece is passed over before either column is touched.
    auto* values = new Column();
    auto* conditions = new Column();
    for (ScriptNode* pieceNode : node->getArgs()->elements()) {
        auto* piece = dynamic_cast<ScriptCompositeObject*>(pieceNode);
        if (!piece)
            continue;
        values->appendEntry(inNewList(piece->firstArg(), kSlot));
        ScriptNode* condition = piece->secondArg();
        // The test is for a symbol with this name, not for the atom visitAtom knows. A null
        // condition fails it and gets an empty entry below, which keeps the columns equally long.
        if (isSymbolNamed(condition, "true"))
            conditions->appendEntry(new ECompList(QStringLiteral("otherwise")));
        else
            conditions->appendEntry(condition ? inNewList(condition, kSlot) : new ECompList());
    }
    append(new SplitFunction(values, conditions));
}
