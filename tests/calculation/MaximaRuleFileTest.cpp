// The project's Maxima rule file against the real Maxima, rule by rule as the
// user applies them: numeric cells, an equation without solution or with
// every value a solution, definitions that replace each other and never break
// a later rule, a failed definition told to the user, the point a value was
// taken at, and the solve rule named after the default variable.
#include "RealMaximaView.h"

#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSummationObject.h"
#include "mathmodel/ScriptTableObject.h"

using namespace realmaxima;

namespace {

ScriptNode* line(const char* text)
{
    return GGateway::parseTextLine(QString::fromUtf8(text));
}

class MaximaRuleFile : public RealMaximaView {};

class MaximaRuleFileWithT : public RealMaximaView {
protected:
    QString defaultVariable() const override { return QStringLiteral("t"); }
};

// The message a rule without a place in the document shows, once it shows.
QString reportedFailure()
{
    QString shown;
    testsupport::waitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box->objectName() == QLatin1String("calculationMessage")) {
                    shown = box->text();
                    box->close();
                    return true;
                }
            }
            return false;
        },
        60000);
    return shown;
}

} // namespace

TEST_F(MaximaRuleFile, NumericValuesOfTheCellsAreDecimals)
{
    auto row = [](std::vector<ScriptNode*> cells) { return new ScriptListObject(cells); };
    place(new ScriptTableObject(
        std::vector<ScriptNode*>{row({new ScriptFractionObject(line("1"), line("3")), line("2")})}));
    const QString answer = apply(QStringLiteral("Numeric values of the cells"));
    EXPECT_TRUE(answer.contains(QLatin1String("0.3333333333333333"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QLatin1String("2.0"))) << answer.toStdString();
}

TEST_F(MaximaRuleFile, SolvingSaysInWordsWhenNoValueOrEveryValueSolves)
{
    const struct {
        const char* equation;
        const char* answer;
    } cases[] = {
        {"x = x + 1", "\"no solution\""},
        {"x = x", "\"every x is a solution\""},
        {"x + 3 = 5", "x = 2"},
        {"x^2 = 4", "x = -2 or x = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        place(line(c.equation));
        EXPECT_EQ(apply(QStringLiteral("Solve for x")).toStdString(), c.answer);
    }
}

TEST_F(MaximaRuleFile, ASecondDefinitionReplacesTheFirst)
{
    place(line("a = 5"));
    ASSERT_TRUE(choose(QStringLiteral("Define in the engine")));
    place(line("a = 6"));
    ASSERT_TRUE(choose(QStringLiteral("Define in the engine")));
    place(line("a + 1"));
    EXPECT_EQ(apply(QStringLiteral("Simplify")).toStdString(), "7");
}

// Defining the default variable gives it a value in the engine; the rules
// that work with the default variable as their unknown still treat it as one.
TEST_F(MaximaRuleFile, DefiningTheDefaultVariableBreaksNoLaterRule)
{
    place(line("x = 3"));
    ASSERT_TRUE(choose(QStringLiteral("Define in the engine")));
    place(line("x + 1"));
    EXPECT_EQ(apply(QStringLiteral("Simplify")).toStdString(), "4") << "the definition holds";

    ScriptNode* equation = line("x + 3 = 5");
    place(equation, static_cast<ScriptComparisonObject*>(equation)->firstArg());
    EXPECT_EQ(apply(QStringLiteral("Solve for x")).toStdString(), "x = 2");
    place(line("x^3"));
    EXPECT_TRUE(apply(QStringLiteral("Differentiate")).endsWith(QLatin1String("= 3 x^2")));
    place(line("x"));
    EXPECT_TRUE(apply(QStringLiteral("Integrate")).endsWith(QLatin1String("dx = x^2/2")));
    place(new ScriptIntegralObject(line("x"), line("x"), line("0"), line("1")));
    EXPECT_EQ(apply(QStringLiteral("Evaluate")).toStdString(), "1/2");
    place(new ScriptLimitObject(line("x + 1"), line("x"), line("0"), ScriptAtom::aboveNode));
    EXPECT_EQ(apply(QStringLiteral("Evaluate")).toStdString(), "1");
    place(new ScriptSummationObject(line("x"), line("x"), line("1"), line("4")));
    EXPECT_EQ(apply(QStringLiteral("Evaluate")).toStdString(), "10");
    DialogAnswerer answerer;
    answerer.value = QStringLiteral("2");
    place(line("x^2 + 1"));
    EXPECT_TRUE(apply(QStringLiteral("Value at...")).endsWith(QLatin1String("= 5")));
}

TEST_F(MaximaRuleFile, AFailedDefinitionIsToldToTheUser)
{
    place(line("a = 1/0"));
    ASSERT_TRUE(choose(QStringLiteral("Define in the engine")));
    const QString shown = reportedFailure();
    EXPECT_FALSE(shown.isEmpty()) << "the failure went unreported";
    EXPECT_TRUE(shown.contains(QLatin1String("0"))) << shown.toStdString();
}

// A definition Maxima refuses is told in the user's words: the rule and the
// equation as the document shows it, then Maxima's reason, never the
// program's own helper call or its parameters.
TEST_F(MaximaRuleFile, ARefusedDefinitionNamesTheUsersEquation)
{
    place(line("a = 1/0"));
    ASSERT_TRUE(choose(QStringLiteral("Define in the engine")));
    const QString shown = reportedFailure();
    EXPECT_TRUE(shown.startsWith(QLatin1String("Define in the engine a = 1/0: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("undefined"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("kx_"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("#0"))) << shown.toStdString();

    // e is the constant while e and i are translated, so defining it would
    // change nothing the document shows: it is refused, in the same words.
    place(line("e = 5"));
    ASSERT_TRUE(choose(QStringLiteral("Define in the engine")));
    const QString constant = reportedFailure();
    EXPECT_TRUE(constant.startsWith(QLatin1String("Define in the engine e = 5: "))) << constant.toStdString();
    EXPECT_TRUE(constant.contains(QLatin1String("stands for the constant"))) << constant.toStdString();
    place(line("e - 5"));
    EXPECT_NE(apply(QStringLiteral("Simplify")).toStdString(), "0") << "e was defined";
}

// A decimal value and a check are of what the document shows: an integral,
// sum or derivative in the expression is worked out, never left standing
// unevaluated inside the answer or the comparison.
TEST_F(MaximaRuleFile, NumericValueAndCheckWorkOutWhatTheDocumentShows)
{
    place(new ScriptIntegralObject(line("x^2"), line("x"), line("0"), line("1")));
    EXPECT_TRUE(apply(QStringLiteral("Numeric value")).endsWith(QLatin1String("= 0.3333333333333333")));
    place(new ScriptSummationObject(line("i^2"), line("i"), line("1"), line("3")));
    EXPECT_TRUE(apply(QStringLiteral("Numeric value")).endsWith(QLatin1String("= 14.0")));
    place(new ScriptComparisonObject("=", new ScriptDerivativeObject(line("x^2"), line("x"), line("1")),
                                     line("2 x")));
    EXPECT_EQ(apply(QStringLiteral("Check the equation")).toStdString(), "true");
    place(new ScriptComparisonObject(
        "=", new ScriptIntegralObject(line("x"), line("x"), line("0"), line("2")), line("3")));
    EXPECT_EQ(apply(QStringLiteral("Check the equation")).toStdString(), "false");
}

// The value of an expression at a point shows the point: an equation between
// the expression and its value would read as one to solve.
TEST_F(MaximaRuleFile, AValueShowsWhereItWasTaken)
{
    DialogAnswerer answerer;
    answerer.value = QStringLiteral("3");
    place(line("x^2 + 2 x + 1"));
    EXPECT_EQ(apply(QStringLiteral("Value at...")).toStdString(), "at[x^2 + 2 x + 1,x = 3] = 16");
    EXPECT_EQ(answerer.queries, 1);
}

TEST_F(MaximaRuleFile, AnIntegralOfASumShowsItInParentheses)
{
    place(line("x^2 + 2 x + 1"));
    const QString answer = apply(QStringLiteral("Integrate"));
    EXPECT_TRUE(answer.contains(QLatin1String("(x^2 + 2 x + 1)"))) << answer.toStdString();
}

TEST_F(MaximaRuleFileWithT, TheSolveRuleIsNamedAfterTheDefaultVariable)
{
    ScriptNode* equation = line("t + 3 = 5");
    place(equation, static_cast<ScriptComparisonObject*>(equation)->firstArg());
    const QStringList tags = offered();
    EXPECT_TRUE(tags.contains(QStringLiteral("Solve for t"))) << tags.join(", ").toStdString();
    EXPECT_FALSE(tags.contains(QStringLiteral("Solve for x"))) << tags.join(", ").toStdString();
    EXPECT_EQ(apply(QStringLiteral("Solve for t")).toStdString(), "t = 2");
}
