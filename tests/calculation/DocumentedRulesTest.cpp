// Every example of the calculation help pages, run as the page says with the
// real Maxima and the project's rule file: the documented rule applied to the
// documented input gives the documented result. The table below holds each
// page's example text as the page writes it, so a page and this test cannot
// drift apart: a row of a page without a case here fails, and so does a case
// whose text no page holds.
#include "RealMaximaView.h"

#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptMatrixObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"

#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>

#include <functional>
#include <set>
#include <utility>

using namespace realmaxima;

namespace {

// The text is the typed one-line notation, not the page's: a power is x^2 and a function call is
// sin[x]. It is read as UTF-8 and goes through the gateway's own parser, so the tests work on the
// nodes this parser makes.
ScriptNode* line(const char* text)
{
    return GGateway::parseTextLine(QString::fromUtf8(text));
}

// One row of a grid is a list node. The matrix and table cases use it for a row of cells, the
// piecewise case for a pair of value and condition.
ScriptNode* row(std::vector<ScriptNode*> cells)
{
    return new ScriptListObject(cells);
}

// The fraction node is built here and only its two parts are parsed, so a case can hold the
// fraction as one node and select it inside a larger expression.
ScriptNode* fraction(const char* numerator, const char* denominator)
{
    return new ScriptFractionObject(line(numerator), line(denominator));
}

// What a page shows of an example: the cell's text with the tags left out
// and the few entities the pages use written as their characters.
QString pageText(QString html)
{
    // Tags go before the entities are decoded. The other way round, a decoded less-than sign and a
    // later greater-than sign would look like a tag, and the text between them would be deleted.
    // Nothing is put in a tag's place, so the texts on both sides of it run together.
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // The ampersand entity must stay last. Were it decoded first, an escaped ampersand followed by
    // "lt;" would turn into the less-than entity and then be decoded a second time. An entity that
    // is not listed stays as written, so a page that starts to use a new one needs an entry here
    // to match its case.
    const std::pair<const char*, const char*> entities[] = {
        {"&sup2;", "\xC2\xB2"},
        {"&sup3;", "\xC2\xB3"},
        {"&minus;", "\xE2\x88\x92"},
        {"&int;", "\xE2\x88\xAB"},
        {"&gt;", ">"},
        {"&lt;", "<"},
        {"&amp;", "&"},
    };
    for (const auto& entity : entities)
        html.replace(QString::fromLatin1(entity.first), QString::fromUtf8(entity.second));
    // Line breaks and runs of spaces in the page's source shrink to one space, so how the HTML is
    // wrapped does not matter to the comparison.
    return html.simplified();
}

// The rule and example cells of every row of a page's table.
std::set<std::pair<QString, QString>> pageExamples(const QString& page)
{
    QFile file(tarvolinTestDataPath("../../resources/Documentation/" + page));
    // ASSERT_TRUE cannot be used in a function that returns a value. A page that does not open is
    // reported here and yields no rows, so its cases are then also reported as shown by no page.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    std::set<std::pair<QString, QString>> rows;
    // A row matches when its cells are plain td tags with nothing between them. The first and
    // third cells are captured, the second is skipped. The dot also matches line breaks, so a cell
    // may run over several lines of source; the lazy quantifiers end each cell at the first place
    // where the rest of the pattern fits.
    static const QRegularExpression rowPattern(
        QStringLiteral("<tr><td>(.*?)</td><td>.*?</td><td>(.*?)</td></tr>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto match = rowPattern.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        rows.insert({pageText(found.captured(1)), pageText(found.captured(2))});
    }
    return rows;
}

// The cases in the table are lambdas outside the class that get the fixture by reference, so
// whatever they call has to be public here. That is why choose and place are brought in again by
// using declarations.
class DocumentedRules : public RealMaximaView {
public:
    // Places the expression with its part selected and applies the rule;
    // answers the text that shows the answer.
    QString run(const QString& rule, ScriptNode* whole, ScriptNode* part = nullptr, bool replaces = false)
    {
        // The part must be a node inside the whole, not a copy of it, because it marks the place
        // of the selection in the placed expression.
        place(whole, part);
        return apply(rule, replaces);
    }
    using RealMaximaView::choose;
    using RealMaximaView::place;

    // Appends a displayed paragraph of typed characters; answers its index.
    int typed(const char* text)
    {
        // The paragraph holds typed characters instead of a parsed expression, since the dragging
        // cases address their terms by character offsets.
        auto* paragraph = new EParagraph(K::kDisplayed);
        flow()->appendElement(paragraph);
        paragraph->appendPlainText(QString::fromUtf8(text));
        // The layout must be up to date before dragged asks this paragraph for points on the
        // screen.
        layout();
        return blocks() - 1;
    }

    // Selects characters [from, to) of a paragraph, drags them onto the middle
    // of characters [onFrom, onTo) of another (or the same) paragraph, and
    // answers the text of the paragraph the rule adds at the end.
    QString dragged(int paragraph, int from, int to, int onParagraph, int onFrom, int onTo)
    {
        // The selection has to stand before the button goes down: the press point is taken from
        // the interior of the same range, so the drag begins on the selected term.
        view->setSelection(par(paragraph)->rangeToSelection(from, to), true);
        const QPoint start = par(paragraph)->rangeToSelection(from, to)->interiorPoint();
        const QPoint end = par(onParagraph)->rangeToSelection(onFrom, onTo)->interiorPoint();
        // Counted before the drag, so that a paragraph added by the rule can be told from those
        // already there.
        const int before = blocks();
        mouse(QEvent::MouseButtonPress, start);
        // The pointer stops halfway before it reaches the target, so the view gets two moves with
        // the button held down, not a single jump.
        mouse(QEvent::MouseMove, (start + end) / 2);
        mouse(QEvent::MouseMove, end);
        mouse(QEvent::MouseButtonRelease, end);
        layout();
        // Exactly one new paragraph is expected. Otherwise the answer is a text that equals no
        // documented result, so the case fails with a readable reason instead of comparing some
        // older paragraph.
        if (blocks() != before + 1)
            return QStringLiteral("no rule applied");
        return settledText(blocks() - 1);
    }

private:
    void mouse(QEvent::Type type, const QPoint& point)
    {
        // Qt reports in buttons() the state after the event: the left button is still held during
        // the press and the moves, but no longer at the release.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent delivers at once and returns when the event is handled, so the event may live
        // on the stack and the next step sees its effect.
        QApplication::sendEvent(view.get(), &event);
    }
};

// One documented example. The rule and example texts identify it and must equal the page's cells
// as pageText returns them. The example text is never executed: run builds the input by itself, so
// a change of the page's example needs both changed. The shown text is in the document's notation,
// with x^3 where the page has a superscript.
struct Example {
    const char* page;
    const char* rule;
    const char* example; // the page's example cell
    // Runs the example; answers what the document shows.
    std::function<QString(DocumentedRules&)> run;
    const char* shown; // the documented result as the document's text
    // The answer holds relations (x > 0) that the Maxima reader must read.
    bool needsRelations = false;
};

// The cast is unchecked, so the argument must have parsed to a comparison. The answer is still a
// part of that equation, which is what run needs for its selection.
ScriptNode* leftOf(ScriptNode* equation)
{
    return static_cast<ScriptComparisonObject*>(equation)->firstArg();
}

// The table is built on the first call and shared by the tests. Its entries hold functions, not
// nodes, so every run makes its own expressions.
const std::vector<Example>& examples()
{
    // For cases that place one line and select no part of it. The lambda keeps the two pointers,
    // not the texts, so the arguments must be string literals or live as long as the table.
    auto same = [](const char* rule, const char* input) {
        return [rule, input](DocumentedRules& r) { return r.run(QString::fromUtf8(rule), line(input)); };
    };
    // Some literals are split right after a hex escape because the escape would take in any hex
    // digits that follow: the integral sign followed by 01 has to be two literals, which the
    // compiler joins again.
    static const std::vector<Example> all = {
        // Everyday rules.
        {"calculation-everyday.html", "Simplify",
         "select (x\xC2\xB2 \xE2\x88\x92 1)/(x \xE2\x88\x92 1) in y = (x\xC2\xB2 \xE2\x88\x92 1)/(x "
         "\xE2\x88\x92 1), "
         "get y = x + 1",
         [](DocumentedRules& r) {
             // The equation is kept in a variable so that its right side can be passed as the
             // part. Only the fraction is selected, and (x^2 - 1)/(x - 1) becomes x + 1 while "y
             // =" stays.
             ScriptNode* equation = new ScriptComparisonObject("=", line("y"), fraction("x^2 - 1", "x - 1"));
             return r.run("Simplify", equation, static_cast<ScriptComparisonObject*>(equation)->secondArg());
         },
         "y = x + 1"},
        {"calculation-everyday.html", "Simplify", "sin(x)\xC2\xB2 + cos(x)\xC2\xB2 becomes 1",
         same("Simplify", "sin[x]^2 + cos[x]^2"), "1"},
        {"calculation-everyday.html", "Simplify", "0.5 x + 0.25 x becomes 0.75 x",
         same("Simplify", "0.5 x + 0.25 x"), "0.75 x"},
        {"calculation-everyday.html", "Expand", "(x + 1)\xC2\xB3 becomes x\xC2\xB3 + 3 x\xC2\xB2 + 3 x + 1",
         same("Expand", "(x + 1)^3"), "x^3 + 3 x^2 + 3 x + 1"},
        {"calculation-everyday.html", "Factor", "x\xC2\xB2 \xE2\x88\x92 1 becomes (x \xE2\x88\x92 1) (x + 1)",
         same("Factor", "x^2 - 1"), "(x - 1) (x + 1)"},
        {"calculation-everyday.html", "Multiply out", "2 (x + 1) becomes 2 x + 2",
         [](DocumentedRules& r) {
             // The answerer must be in scope while the rule runs, so it is declared before the
             // call and lives until the return.
             DialogAnswerer answerer;
             return r.run("Multiply out", line("2 (x + 1)"));
         },
         "2 x + 2"},
        {"calculation-everyday.html", "Numeric value", "select 2/3, get 2/3 = 0.6666666666666666",
         [](DocumentedRules& r) { return r.run("Numeric value", fraction("2", "3")); },
         "2/3 = 0.6666666666666666"},
        // Calculus.
        {"calculation-calculus.html", "Differentiate", "select x\xC2\xB3, get d/dx x\xC2\xB3 = 3 x\xC2\xB2",
         same("Differentiate", "x^3"), "d x^3/d x = 3 x^2"},
        {"calculation-calculus.html", "Integrate",
         "select x\xC2\xB2, get \xE2\x88\xAB x\xC2\xB2 dx = x\xC2\xB3/3", same("Integrate", "x^2"),
         "I x^2 dx = x^3/3"},
        {"calculation-calculus.html", "Evaluate",
         "select the typed integral \xE2\x88\xAB"
         "01 x dx, it becomes 1/2",
         [](DocumentedRules& r) {
             // The last two arguments are the bounds 0 and 1: x^2/2 taken between them is 1/2.
             return r.run("Evaluate", new ScriptIntegralObject(line("x"), line("x"), line("0"), line("1")));
         },
         "1/2"},
        {"calculation-calculus.html", "Evaluate",
         "select lim x\xE2\x86\x92"
         "0+ |x|/x, it becomes 1",
         [](DocumentedRules& r) {
             // The direction matters here: from above, |x|/x is x/x = 1, while from below it would
             // be -1. The aboveNode argument stands for the page's 0+.
             return r.run(
                 "Evaluate",
                 new ScriptLimitObject(new ScriptFractionObject(
                                           new ScriptAbsoluteValueObject(line("x"), false, false), line("x")),
                                       line("x"), line("0"), ScriptAtom::aboveNode));
         },
         "1"},
        {"calculation-calculus.html", "Evaluate",
         "select factor[x\xC2\xB2 \xE2\x88\x92 1], it becomes (x \xE2\x88\x92 1) (x + 1)",
         [](DocumentedRules& r) {
             // Here factor is the name of a function in the document and x^2 - 1 its argument; the
             // rule under test is Evaluate, not Factor.
             return r.run("Evaluate", new ScriptFunctionObject(new ScriptSymbolObject(std::string("factor")),
                                                               std::vector<ScriptNode*>{line("x^2 - 1")}));
         },
         "(x - 1) (x + 1)"},
        // Equations.
        {"calculation-equations.html", "Solve for x",
         "select x + 3 in x + 3 = 5, get x = 2; for x\xC2\xB2 = 4 get x = \xE2\x88\x92"
         "2 or x = 2",
         [](DocumentedRules& r) {
             ScriptNode* first = line("x + 3 = 5");
             // The first answer is stored before the second run starts, because the operands of +
             // may be evaluated in either order. The "; " between the answers comes from this
             // case, not from the document.
             const QString one = r.run("Solve for x", first, leftOf(first));
             return one + "; " + r.run("Solve for x", line("x^2 = 4"));
         },
         "x = 2; x = -2 or x = 2"},
        {"calculation-equations.html", "Solve for this variable",
         "select y in x + y = 1, get y = 1 \xE2\x88\x92 x",
         [](DocumentedRules& r) {
             ScriptNode* equation = line("x + y = 1");
             // The left side x + y is a composite whose operands count from 0, so argAt(1) is y.
             auto* sum = static_cast<ScriptCompositeObject*>(leftOf(equation));
             return r.run("Solve for this variable", equation, sum->argAt(1));
         },
         "y = 1 - x"},
        {"calculation-equations.html", "Solve the system",
         "{x + y = 3, x \xE2\x88\x92 y = 1} gives {x = 2, y = 1}",
         [](DocumentedRules& r) {
             return r.run("Solve the system", new ScriptEqnSetObject(std::vector<ScriptNode*>{
                                                  line("x + y = 3"), line("x - y = 1")}));
         },
         "{ x = 2,y = 1 }"},
        {"calculation-equations.html", "Simplify both sides in place",
         "2 x + x = 6 \xE2\x88\x92 3 becomes 3 x = 3",
         [](DocumentedRules& r) {
             // The null part only fills its position so that replaces can be set to true, which
             // this case alone does. Each side is simplified by itself, giving 3 x = 3; the
             // equation is not solved.
             return r.run("Simplify both sides in place", line("2 x + x = 6 - 3"), nullptr, true);
         },
         "3 x = 3"},
        {"calculation-equations.html", "Check the equation",
         "(x + 1)\xC2\xB2 = x\xC2\xB2 + 2 x + 1 gives true",
         same("Check the equation", "(x + 1)^2 = x^2 + 2 x + 1"), "true"},
        {"calculation-equations.html", "Define in the engine", "y = 3, then Simplify on y + 1 gives 4",
         [](DocumentedRules& r) {
             // Two steps whose order matters: the definition y = 3 must have reached the engine
             // before y + 1 is simplified to 4. If the rule is not offered, the text returned
             // equals no documented result and the case fails.
             r.place(line("y = 3"));
             if (!r.choose("Define in the engine"))
                 return QStringLiteral("not offered");
             return r.run("Simplify", line("y + 1"));
         },
         "4"},
        {"calculation-equations.html", "Value at...",
         "select x\xC2\xB2 + 1, answer 2, get at[x\xC2\xB2 + 1, x = 2] = 5",
         [](DocumentedRules& r) {
             DialogAnswerer answerer;
             // The answer to the dialog has to be set before run, which returns only with the
             // finished text. With x = 2 the expression x^2 + 1 gives 5.
             answerer.value = QStringLiteral("2");
             return r.run("Value at...", line("x^2 + 1"));
         },
         "at[x^2 + 1,x = 2] = 5"},
        // Dragging terms and dropping equations.
        {"calculation-dragging.html", "Move to the other side",
         "drag 3 in x + 3 = 5 onto 5, get x = 5 \xE2\x88\x92 3",
         [](DocumentedRules& r) {
             // Offsets count the typed characters from 0, with the end excluded: in x+3=5 the
             // range 2 to 3 is the 3 and the range 4 to 5 is the 5.
             const int at = r.typed("x+3=5");
             return r.dragged(at, 2, 3, at, 4, 5);
         },
         "x = 5 - 3"},
        {"calculation-dragging.html", "Divide both sides", "drag 3 in 3 x = 6 onto 6, get x = 6/3",
         [](DocumentedRules& r) {
             const int at = r.typed("3x=6");
             return r.dragged(at, 0, 1, at, 3, 4);
         },
         "x = 6/3"},
        {"calculation-dragging.html", "Reorder terms", "drag a onto c in a + b + c, get b + c + a",
         [](DocumentedRules& r) {
             const int at = r.typed("a+b+c");
             return r.dragged(at, 0, 1, at, 4, 5);
         },
         "b + c + a"},
        {"calculation-dragging.html", "Reorder factors", "drag 2 onto y in 2 x y, get x y 2",
         [](DocumentedRules& r) {
             // Spaces count as characters too: in "2 x y" the 2 is at 0 and the y at 4.
             const int at = r.typed("2 x y");
             return r.dragged(at, 0, 1, at, 4, 5);
         },
         "x y 2"},
        {"calculation-dropping.html", "Substitute", "drag y = x + 1 onto y in 2 y = 4, get 2 (x + 1) = 4",
         [](DocumentedRules& r) {
             // Two paragraphs take part: the whole definition, characters 0 to 5, is dragged onto
             // the y at offset 1 of 2y=4. The indexes come from typed, so the case does not depend
             // on what the document already holds.
             const int definition = r.typed("y=x+1");
             const int target = r.typed("2y=4");
             return r.dragged(definition, 0, 5, target, 1, 2);
         },
         "2 (x + 1) = 4"},
        // Matrices, tables and piecewise definitions.
        {"calculation-grids.html", "Determinant",
         "[[1, 2], [3, 4]] gives \xE2\x88\x92"
         "2",
         [](DocumentedRules& r) {
             // 1 times 4 minus 2 times 3 is -2.
             return r.run("Determinant", new ScriptMatrixObject(std::vector<ScriptNode*>{
                                             row({line("1"), line("2")}), row({line("3"), line("4")})}));
         },
         "-2"},
        {"calculation-grids.html", "Inverse", "[[2, 0], [0, 4]] gives [[1/2, 0], [0, 1/4]]",
         [](DocumentedRules& r) {
             return r.run("Inverse", new ScriptMatrixObject(std::vector<ScriptNode*>{
                                         row({line("2"), line("0")}), row({line("0"), line("4")})}));
         },
         "[[1/2,0],[0,1/4]]"},
        {"calculation-grids.html", "Transpose", "[[1, 2], [3, 4]] gives [[1, 3], [2, 4]]",
         [](DocumentedRules& r) {
             return r.run("Transpose", new ScriptMatrixObject(std::vector<ScriptNode*>{
                                           row({line("1"), line("2")}), row({line("3"), line("4")})}));
         },
         "[[1,3],[2,4]]"},
        {"calculation-grids.html", "Simplify each cell",
         "a cell (x\xC2\xB2 \xE2\x88\x92 1)/(x \xE2\x88\x92 1) becomes x + 1",
         [](DocumentedRules& r) {
             // A table of one row and one cell, so the text of the answer is that of the single
             // cell.
             return r.run("Simplify each cell", new ScriptTableObject(std::vector<ScriptNode*>{
                                                    row({fraction("x^2 - 1", "x - 1")})}));
         },
         "x + 1"},
        {"calculation-grids.html", "Numeric values of the cells", "a cell 1/3 becomes 0.3333333333333333",
         [](DocumentedRules& r) {
             return r.run("Numeric values of the cells",
                          new ScriptTableObject(std::vector<ScriptNode*>{row({fraction("1", "3")})}));
         },
         "0.3333333333333333"},
        {"calculation-grids.html", "List the pieces",
         "the pieces x if x > 0, \xE2\x88\x92x otherwise give [x = (x > 0), \xE2\x88\x92x = true]",
         [](DocumentedRules& r) {
             // Each row is a value followed by its condition; the "otherwise" piece has the symbol
             // true as its condition, which is how it appears in the answer.
             return r.run("List the pieces", new ScriptPiecewiseObject(std::vector<ScriptNode*>{
                                                 row({line("x"), line("x > 0")}),
                                                 row({new ScriptNegationObject(line("x"), false, false),
                                                      new ScriptSymbolObject("true")})}));
         },
         "[x = (x > 0), -x = true]", true},
    };
    return all;
}

} // namespace

// The table and the pages hold the same examples, row for row.
TEST(DocumentedRulesPages, EveryExampleOfThePagesHasItsCase)
{
    // The pages to read are collected from the table itself, so a new help page is compared once
    // at least one case names it.
    std::set<QString> pages;
    std::set<std::pair<QString, QString>> tested;
    for (const Example& e : examples()) {
        pages.insert(QString::fromLatin1(e.page));
        tested.insert({QString::fromUtf8(e.rule), QString::fromUtf8(e.example)});
    }
    // Both sides are sets, so a row that occurs twice counts once and the order of rows and cases
    // does not matter.
    std::set<std::pair<QString, QString>> documented;
    for (const QString& page : pages)
        for (const auto& entry : pageExamples(page))
            documented.insert(entry);
    // Compared in both directions, with expectations that do not stop the test, so one run lists
    // all differences.
    for (const auto& entry : documented)
        EXPECT_TRUE(tested.count(entry))
            << "untested example of " << entry.first.toStdString() << ": " << entry.second.toStdString();
    for (const auto& entry : tested)
        EXPECT_TRUE(documented.count(entry))
            << "no page shows " << entry.first.toStdString() << ": " << entry.second.toStdString();
}

TEST_F(DocumentedRules, EveryExampleGivesItsDocumentedResult)
{
    for (const Example& e : examples()) {
        // These cases run in the test below, which first checks that the reader can read
        // relations.
        if (e.needsRelations)
            continue;
        // The document's text alone would not tell which case failed, so the rule and the example
        // go with every failure inside the loop.
        SCOPED_TRACE(std::string(e.rule) + ": " + e.example);
        const QString shown = e.run(*this);
        EXPECT_EQ(shown.toStdString(), e.shown);
    }
}

// The examples whose answers hold relations: Maxima's relations must be read
// back as mathematics, and a reader that stops reading them fails here.
TEST_F(DocumentedRules, TheExamplesWithRelationsGiveTheirDocumentedResults)
{
    // The reader is tried alone on the answer that List the pieces should give, so a failure to
    // read relations shows up apart from any trouble with the engine or the view.
    PMaximaParser reader("[x = (x > 0),-x = true]");
    reader.doParse();
    EXPECT_FALSE(reader.failed()) << "the Maxima reader does not read relations";
    int run = 0;
    for (const Example& e : examples()) {
        if (!e.needsRelations)
            continue;
        SCOPED_TRACE(std::string(e.rule) + ": " + e.example);
        EXPECT_EQ(e.run(*this).toStdString(), e.shown);
        ++run;
    }
    // Without this count the test would pass with nothing checked if no case had needsRelations
    // set.
    EXPECT_GT(run, 0) << "no documented example holds a relation";
}
