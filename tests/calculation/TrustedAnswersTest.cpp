// Answers a student can check against plain Maxima, with the real Maxima and
// the project's rule file, applied as the user applies them: a limit keeps its
// side under every Evaluate item its menu offers, a function called by name
// shows its answer as the function shaped it, and floating-point answers stay
// floating-point, also when simplified. Skipped where maxima is not on PATH.
#include "RealMaximaView.h"

#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"

#include <QContextMenuEvent>
#include <QRegularExpression>

#include <functional>

using namespace realmaxima;

namespace trusted_answers {

ScriptNode* line(const char* text)
{
    return GGateway::parseTextLine(QString::fromUtf8(text));
}

// A call of an engine function by its name, as name[arguments] reads.
ScriptNode* call(const char* name, std::vector<ScriptNode*> arguments)
{
    return new ScriptFunctionObject(new ScriptSymbolObject(std::string(name)), arguments);
}

class TrustedAnswers : public RealMaximaView {
protected:
    // Places the expression, selected whole, and runs the menu's entry at
    // index; answers the paragraph that shows the answer.
    QString applyEntry(ScriptNode* whole, int index)
    {
        place(whole);
        const int at = blocks() - 1;
        MathRuleFilter::setMenuRunner([index](TView*, const QStringList&, const QPoint&) { return index; });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.get(), &event);
        MathRuleFilter::setMenuRunner(nullptr);
        layout();
        return settledText(at + 1);
    }

    // Places the expression, selected whole, and presses Shift+Return.
    QString firstRule(ScriptNode* whole)
    {
        place(whole);
        const int at = blocks() - 1;
        key(Qt::Key_Return, QString(), Qt::ShiftModifier);
        layout();
        return settledText(at + 1);
    }
};

// Each limit offers Evaluate once, and every Evaluate item computes the limit
// from the side the document shows, or the two-sided limit when it shows none.
TEST_F(TrustedAnswers, ALimitIsComputedFromTheSideItIsWrittenWith)
{
    const std::function<ScriptNode*()> absOverX = [] {
        return new ScriptFractionObject(new ScriptAbsoluteValueObject(line("x"), false, false), line("x"));
    };
    const std::function<ScriptNode*()> oneOverX = [] { return line("1/x"); };
    const struct {
        const char* what;
        std::function<ScriptNode*()> body;
        ScriptAtom* side;
        const char* value;
    } cases[] = {
        {"|x|/x from above", absOverX, ScriptAtom::aboveNode, "1"},
        {"|x|/x from below", absOverX, ScriptAtom::belowNode, "-1"},
        {"|x|/x from both sides", absOverX, ScriptAtom::undefinedNode, "und"},
        {"1/x from above", oneOverX, ScriptAtom::aboveNode, "\xE2\x88\x9E"},
        {"1/x from below", oneOverX, ScriptAtom::belowNode, "-\xE2\x88\x9E"},
        {"1/x from both sides", oneOverX, ScriptAtom::undefinedNode, "infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto limit = [&c] { return new ScriptLimitObject(c.body(), line("x"), line("0"), c.side); };
        place(limit());
        const QStringList entries = offered();
        EXPECT_EQ(entries.count(QStringLiteral("Evaluate")), 1) << entries.join(", ").toStdString();
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i] != QLatin1String("Evaluate"))
                continue;
            EXPECT_EQ(applyEntry(limit(), i).toStdString(), c.value) << "entry " << i;
        }
        EXPECT_EQ(firstRule(limit()).toStdString(), c.value) << "Shift+Return";
    }
}

// The first rule a call by name offers (Shift+Return) computes the call and
// shows the answer as the function gave it: a factored form stays factored, a
// series stays a series, floating-point numbers stay floating-point.
TEST_F(TrustedAnswers, ACallByNameShowsTheAnswerAsTheFunctionShapedIt)
{
    const struct {
        const char* what;
        std::function<ScriptNode*()> call;
        const char* shown;
    } cases[] = {
        {"factor", [] { return call("factor", {line("x^2 - 1")}); }, "(x - 1) (x + 1)"},
        {"partfrac",
         [] {
             return call("partfrac", {line("1/(x^2 - 1)"), line("x")});
         },
         "1/(2 (x - 1)) - 1/(2 (x + 1))"},
        // sqrt(2) e^(i pi/4), with the exponent a fraction over 4.
        {"polarform", [] { return call("polarform", {line("1 + i")}); },
         "sqrt(2) \xE2\x84\xAF^(\xE2\x85\x88 \xCF\x80)/4"},
        {"taylor",
         [] {
             return call("taylor", {line("sin(x)"), line("x"), line("0"), line("5")});
         },
         "x - x^3/6 + x^5/120"},
        {"find_root",
         [] {
             return call("find_root", {line("cos(x) - x"), line("x"), line("0"), line("1")});
         },
         "0.7390851332151607"},
        {"allroots", [] { return call("allroots", {line("x^2 - 2")}); },
         "[x = 1.414213562373095, x = -1.414213562373095]"},
        {"quad_qags",
         [] {
             return call("quad_qags", {line("x^2"), line("x"), line("0"), line("1")});
         },
         "[0.3333333333333334, 3.70074341541719E-15, 21, 0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstRule(c.call()).toStdString(), c.shown);
    }
}

// Simplify works out a numeric call and keeps its floating-point answer, and
// keeps floating-point numbers the selection holds, in an expression or in a
// table's cells: no rational number stands in for them. Exact input is still
// simplified as a whole.
TEST_F(TrustedAnswers, SimplifyKeepsFloatingPointNumbers)
{
    const struct {
        const char* what;
        const char* rule;
        std::function<ScriptNode*()> tree;
        const char* shown;
    } cases[] = {
        {"find_root", "Simplify",
         [] {
             return call("find_root", {line("cos(x) - x"), line("x"), line("0"), line("1")});
         },
         "0.7390851332151607"},
        {"allroots", "Simplify", [] { return call("allroots", {line("x^2 - 2")}); },
         "[x = 1.414213562373095, x = -1.414213562373095]"},
        {"quad_qags", "Simplify",
         [] {
             return call("quad_qags", {line("x^2"), line("x"), line("0"), line("1")});
         },
         "[0.3333333333333334, 3.70074341541719E-15, 21, 0]"},
        {"romberg", "Simplify",
         [] {
             return call("romberg", {line("x^2"), line("x"), line("0"), line("1")});
         },
         "0.3333333333333333"},
        {"bessel_j", "Simplify",
         [] {
             return call("bessel_j", {line("0"), line("1.0")});
         },
         "0.7651976865579666"},
        {"a sum with decimals", "Simplify", [] { return line("0.5 x + 0.25 x"); }, "0.75 x"},
        {"a table cell with decimals", "Simplify each cell",
         [] {
             return new ScriptTableObject(std::vector<ScriptNode*>{
                 new ScriptListObject(std::vector<ScriptNode*>{line("0.5 x + 0.25 x")})});
         },
         "0.75 x"},
        {"exact input", "Simplify", [] { return line("(x^2 - 1)/(x - 1)"); }, "x + 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.tree());
        EXPECT_EQ(apply(QString::fromUtf8(c.rule)).toStdString(), c.shown);
    }
}

} // namespace trusted_answers
