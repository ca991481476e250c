// The range check of the plot dialogs. As pairs of bounds typed: a bound
// must be a number no larger than a plot can draw, the minimum below the
// maximum, by value and not by text, with numbers written as a bound writes
// them (1.5e-3); an empty bound is left for the plot to ask for, and a bound
// only the engine can work out is left to the engine. In the dialogs: OK on a range that
// cannot be drawn is refused, the dialog stays open with every field as
// typed, the settings stay as they were, the line under the axis says why
// and the keyboard is on the field to mend, its text selected.
#include "features/PlotRanges.h"

#include "calculation/GPlotTarget.h"
#include "features/PlotOptionsDialog.h"
#include "mathmodel/ScriptNode.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kBelow = "The minimum must be below the maximum.";
const std::string kNumber = "A bound must be a number, such as -2.5 or pi/2.";
const std::string kSquare = "A function's argument goes in square brackets, such as sqrt[2].";
const std::string kPi = "Pi is written pi, such as pi/2.";
const std::string kE = "Euler's number is written e, such as e^2.";
const std::string kLarge = "A bound must lie between -10^307 and 10^307 to be drawn.";

using Bound = PlotRanges::Fault::Bound;

struct Case {
    const char* minimum;
    const char* maximum;
    Bound bound; // the field to mend; kNone when the range may be sent
    const std::string* message;
};

void expectJudged(const Case& c)
{
    SCOPED_TRACE(std::string("[") + c.minimum + ", " + c.maximum + "]");
    const PlotRanges::Fault fault =
        PlotRanges::check(QString::fromUtf8(c.minimum), QString::fromUtf8(c.maximum));
    EXPECT_EQ(fault.bound, c.bound);
    EXPECT_EQ(fault.message.toStdString(), c.message ? *c.message : std::string());
}

const Case kCases[] = {
    // Reversed and equal, also when only the values tell.
    {"5", "-5", Bound::kMinimum, &kBelow},
    {"1", "1", Bound::kMinimum, &kBelow},
    {"2/2", "1", Bound::kMinimum, &kBelow},
    {"0.5", "1/2", Bound::kMinimum, &kBelow},
    {"pi", "3", Bound::kMinimum, &kBelow},
    {"3", "e", Bound::kMinimum, &kBelow},
    {"sqrt[2]", "1.4", Bound::kMinimum, &kBelow},
    {"-2", "-3", Bound::kMinimum, &kBelow},
    // Letters, and what is no number at all: the bound that holds it.
    {"a", "5", Bound::kMinimum, &kNumber},
    {"0", "b", Bound::kMaximum, &kNumber},
    {"a", "a", Bound::kMinimum, &kNumber},
    {"2a", "5", Bound::kMinimum, &kNumber},
    {"x+1", "5", Bound::kMinimum, &kNumber},
    {"0", "i", Bound::kMaximum, &kNumber},
    {"0", "inf", Bound::kMaximum, &kNumber},
    {"1);system(\"touch f\")", "1", Bound::kMinimum, &kNumber},
    {"2,5", "3", Bound::kMinimum, &kNumber},
    {"x=1", "2", Bound::kMinimum, &kNumber},
    {"true", "2", Bound::kMinimum, &kNumber},
    {"1/0", "1", Bound::kMinimum, &kNumber},
    {"0", "sqrt[-1]", Bound::kMaximum, &kNumber},
    {"log[0]", "1", Bound::kMinimum, &kNumber},
    {"0^-1", "1", Bound::kMinimum, &kNumber},
    {"a", "", Bound::kMinimum, &kNumber},
    // Empty bounds: the plot asks for what it needs.
    {"", "", Bound::kNone, nullptr},
    {"", "5", Bound::kNone, nullptr},
    {"5", "  ", Bound::kNone, nullptr},
    // Ranges that can be drawn: negatives, decimals, blanks, pi, e and the
    // functions worked out here.
    {"-5", "5", Bound::kNone, nullptr},
    {"-2.5", "0.5", Bound::kNone, nullptr},
    {"-10.75", "-10.5", Bound::kNone, nullptr},
    {" -1 ", " 1 ", Bound::kNone, nullptr},
    {"-pi", "pi", Bound::kNone, nullptr},
    {"0", "2*pi", Bound::kNone, nullptr},
    {"pi/2", "3pi/2", Bound::kNone, nullptr},
    {"-e", "e^2", Bound::kNone, nullptr},
    {"sqrt[2]", "2", Bound::kNone, nullptr},
    {"sin[1]", "1", Bound::kNone, nullptr},
    {"0", "exp[1]", Bound::kNone, nullptr},
    {"-1/3", "-1/4", Bound::kNone, nullptr},
    // Factorials, as the engines take them: of a whole number, of a fraction
    // or a decimal (gamma one above it: 0.5! is 0.886...), and none of a
    // negative whole number.
    {"3!", "-5", Bound::kMinimum, &kBelow},
    {"3!", "6", Bound::kMinimum, &kBelow},
    {"0!", "1", Bound::kMinimum, &kBelow},
    {"-3!", "3!", Bound::kNone, nullptr},
    {"3!", "7", Bound::kNone, nullptr},
    {"0.5!", "0.88", Bound::kMinimum, &kBelow},
    {"(1/2)!", "0.89", Bound::kNone, nullptr},
    {"(-1)!", "1", Bound::kMinimum, &kNumber},
    {"0", "a!", Bound::kMaximum, &kNumber},
    // Left to the engine: functions not worked out here, a real root of a
    // negative number that doubles cannot take, huge terms that cancel.
    {"gamma[3]", "1", Bound::kNone, nullptr},
    {"(-8)^(1/3)", "-3", Bound::kNone, nullptr},
    {"2^2000-2^2000", "1", Bound::kNone, nullptr},
    // A number with an exponent, or with its point at one end, is that
    // number: the order tells 1.5e-3 (0.0015) from 1.5 e - 3 (1.08) and
    // 1e-3 from e - 3 (-0.28).
    {"-1.5e-3", "1.5e-3", Bound::kNone, nullptr},
    {"1.5e-3", "0.002", Bound::kNone, nullptr},
    {"-1.5e-3", "-0.002", Bound::kMinimum, &kBelow},
    {"1e-3", "-0.2", Bound::kMinimum, &kBelow},
    {"0", "1e3", Bound::kNone, nullptr},
    {"1e3", "999.9", Bound::kMinimum, &kBelow},
    {"1E+3", "1000", Bound::kMinimum, &kBelow},
    {"2E-3", "0.0021", Bound::kNone, nullptr},
    {".5", "1", Bound::kNone, nullptr},
    {"0.5", ".5", Bound::kMinimum, &kBelow},
    {"0", "5.", Bound::kNone, nullptr},
    {"5.", "5", Bound::kMinimum, &kBelow},
    {"-.5e1", "-4.9", Bound::kNone, nullptr},
    {"1e-400", "0", Bound::kMinimum, &kBelow}, // read as 0, as Maxima reads it
    {"2e", "5.4", Bound::kMinimum, &kBelow},   // 2 times e is 5.44
    {"1.2.3", "2", Bound::kMinimum, &kNumber},
    // A function called with round brackets, and Maxima's constants: the
    // form to write instead. pi(1/2) and e(2) are products.
    {"sqrt(2)", "2", Bound::kMinimum, &kSquare},
    {"0", "sin (1)", Bound::kMaximum, &kSquare},
    {"-log(2", "0", Bound::kMinimum, &kNumber}, // no mathematics: the bracket is not the fault
    {"pi(1/2)", "2", Bound::kNone, nullptr},
    {"e(2)", "5.4", Bound::kMinimum, &kBelow},
    {"%pi", "4", Bound::kMinimum, &kPi},
    {"-%pi/2", "0", Bound::kMinimum, &kPi},
    {"0", "%e", Bound::kMaximum, &kE},
    {"0", "%i", Bound::kMaximum, &kNumber},
    // Too large to draw, however it is written, and only then.
    {"2^2000", "1", Bound::kMinimum, &kLarge},
    {"0", "10^400", Bound::kMaximum, &kLarge},
    {"-10^400", "0", Bound::kMinimum, &kLarge},
    {"0", "1e400", Bound::kMaximum, &kLarge},
    {"0", "1e308", Bound::kMaximum, &kLarge},
    {"0", "10^307+10^300", Bound::kMaximum, &kLarge},
    {"0", "200!", Bound::kMaximum, &kLarge},
    {"0", "exp[1000]", Bound::kMaximum, &kLarge},
    {"0", "(1/2)^-2000", Bound::kMaximum, &kLarge},
    {"0", "sqrt[10^700]", Bound::kMaximum, &kLarge},
    {"-1e307", "10^307", Bound::kNone, nullptr},
    {"2^2000/2^1999", "3", Bound::kNone, nullptr},
    {"0", "10^400/10^100", Bound::kNone, nullptr},
    {"0", "log[10^400]", Bound::kNone, nullptr},
    {"1/10^400", "1", Bound::kNone, nullptr},
    {"0", "1e-300", Bound::kNone, nullptr},
    // Of no value, as Maxima finds: 0^0 in any form, and the tangent at an
    // exact pole, where in floats it takes the tangent's value.
    {"0^0", "1", Bound::kMinimum, &kNumber},
    {"0", "0.0^0", Bound::kMaximum, &kNumber},
    {"0", "tan[pi/2]", Bound::kMaximum, &kNumber},
    {"tan[-3pi/2]", "0", Bound::kMinimum, &kNumber},
    {"0", "tan[0.5pi]", Bound::kNone, nullptr},
    {"tan[pi/4]", "1.1", Bound::kNone, nullptr},
};

using Fields = std::vector<std::pair<const char*, const char*>>;
using Texts = std::vector<std::string>;
using Messages = std::map<std::string, std::string>; // message line -> text, for the lines shown

Texts texts(std::initializer_list<const QString*> fields)
{
    Texts all;
    for (const QString* field : fields)
        all.push_back(field->toStdString());
    return all;
}
Texts texts(const E2dPlotSettings& s)
{
    return texts({&s.xVar, &s.xMin, &s.xMax, &s.yVar, &s.yMin, &s.yMax});
}
Texts texts(const E3dPlotSettings& s)
{
    return texts({&s.xVar, &s.xMin, &s.xMax, &s.yVar, &s.yMin, &s.yMax, &s.zVar, &s.zMin, &s.zMax});
}

// Where a field's text goes in texts(): three per axis, from x on.
int fieldIndex(const char* name)
{
    const QString field = QLatin1String(name);
    const int part = field.endsWith(QLatin1String("VarEdit"))   ? 0
                     : field.endsWith(QLatin1String("MinEdit")) ? 1
                                                                : 2;
    return 3 * (name[0] - 'x') + part;
}

QLineEdit* edit(QDialog& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

void typeInto(QDialog& dialog, const Fields& fields)
{
    for (const auto& f : fields) {
        QLineEdit* field = edit(dialog, f.first);
        ASSERT_NE(field, nullptr) << f.first;
        field->setText(QString::fromUtf8(f.second));
    }
}

// The message lines shown, by name.
Messages shownMessages(QDialog& dialog)
{
    Messages shown;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->objectName().endsWith(QLatin1String("RangeMessage")) && label->isVisibleTo(&dialog))
            shown[label->objectName().toStdString()] = label->text().toStdString();
    return shown;
}

// OK refused: open, the fields as typed, the settings as before, the lines
// and the keyboard where expected.
void expectRefused(QDialog& dialog, const Fields& typed, const Texts& settingsBefore,
                   const Texts& settingsNow, const Messages& messages, const char* focused)
{
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    for (const auto& f : typed)
        EXPECT_EQ(edit(dialog, f.first)->text().toStdString(), f.second) << f.first;
    EXPECT_EQ(settingsNow, settingsBefore);
    EXPECT_EQ(shownMessages(dialog), messages);
    QWidget* focus = dialog.focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName().toStdString(), focused);
    auto* line = qobject_cast<QLineEdit*>(focus);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->selectedText().toStdString(), line->text().toStdString())
        << "typing replaces the text to mend";
}

struct DialogCase {
    const char* what;
    Fields typed;
    Messages messages;   // none: OK is accepted
    const char* focused; // the field to mend
};

template <class Dialog, class Settings>
void runCases(const std::vector<DialogCase>& cases)
{
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        settings.xVar = "x";
        Dialog dialog(&settings, nullptr);
        dialog.show();
        typeInto(dialog, c.typed);
        const Texts before = texts(settings);
        dialog.accept();
        if (c.messages.empty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            Texts expected = before;
            for (const auto& f : c.typed)
                expected[fieldIndex(f.first)] = f.second;
            EXPECT_EQ(texts(settings), expected);
            continue;
        }
        expectRefused(dialog, c.typed, before, texts(settings), c.messages, c.focused);
        // Refused again, not dismissed, by a second OK.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
    }
}

} // namespace

// Each pair is judged as the test program stands and again with the node
// system running, as when an engine runs; the judgement leaves no node.
TEST(PlotRanges, ARangeIsJudgedByItsValues)
{
    for (const Case& c : kCases)
        expectJudged(c);
    ScriptEnable nodes;
    const std::size_t before = ScriptNode::nodeCount();
    for (const Case& c : kCases)
        expectJudged(c);
    EXPECT_EQ(ScriptNode::nodeCount(), before) << "the judgement leaves no node in the arena";
}

TEST(PlotRanges, EveryRangeOfTheSettingsCounts)
{
    E2dPlotSettings flat;
    flat.xMin = "-1";
    flat.xMax = "1";
    EXPECT_TRUE(PlotRanges::drawable(flat));
    flat.yMin = "2";
    flat.yMax = "1";
    EXPECT_FALSE(PlotRanges::drawable(flat));

    E3dPlotSettings solid;
    solid.xMin = solid.yMin = "0";
    solid.xMax = solid.yMax = "1";
    EXPECT_TRUE(PlotRanges::drawable(solid));
    solid.zMax = "c";
    EXPECT_FALSE(PlotRanges::drawable(solid));
    solid.zMax = "1";
    solid.yMax = "0";
    EXPECT_FALSE(PlotRanges::drawable(solid));
}

// Each dialog, one row of the table: its cases run on a dialog of its own.
TEST(PlotRangeDialog, ARangeThatCannotBeDrawnIsRefusedWithTheValuesKept)
{
    const Fields drawable{{"xMinEdit", "0"}, {"xMaxEdit", "1"}, {"yMinEdit", "-1"}, {"yMaxEdit", "1"}};
    auto with = [&drawable](const Fields& more) {
        Fields all = drawable;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const struct {
        const char* dialog;
        void (*run)(const std::vector<DialogCase>&);
        std::vector<DialogCase> cases;
    } dialogs[] = {
        {"2-d",
         runCases<Plot2dOptionsDialog, E2dPlotSettings>,
         {
             {"reversed", {{"xMinEdit", "5"}, {"xMaxEdit", "-5"}}, {{"xRangeMessage", kBelow}}, "xMinEdit"},
             {"equal", {{"xMinEdit", "1"}, {"xMaxEdit", "1"}}, {{"xRangeMessage", kBelow}}, "xMinEdit"},
             {"a factorial above the maximum",
              {{"xMinEdit", "3!"}, {"xMaxEdit", "-5"}},
              {{"xRangeMessage", kBelow}},
              "xMinEdit"},
             {"a letter as the minimum",
              {{"xMinEdit", "a"}, {"xMaxEdit", "5"}},
              {{"xRangeMessage", kNumber}},
              "xMinEdit"},
             {"a letter as the vertical maximum",
              {{"xMinEdit", "0"}, {"xMaxEdit", "1"}, {"yMinEdit", "0"}, {"yMaxEdit", "b"}},
              {{"yRangeMessage", kNumber}},
              "yMaxEdit"},
             {"both axes",
              {{"xMinEdit", "a"}, {"xMaxEdit", "1"}, {"yMinEdit", "2"}, {"yMaxEdit", "1"}},
              {{"xRangeMessage", kNumber}, {"yRangeMessage", kBelow}},
              "xMinEdit"},
             {"text that is no mathematics",
              {{"xMinEdit", "1);system(\"touch f\")"}, {"xMaxEdit", "1"}},
              {{"xRangeMessage", kNumber}},
              "xMinEdit"},
             {"negatives and decimals",
              {{"xMinEdit", "-2.5"}, {"xMaxEdit", "-0.5"}, {"yMinEdit", "-1"}},
              {},
              ""},
             {"pi", {{"xMinEdit", "-pi"}, {"xMaxEdit", "2*pi"}}, {}, ""},
             {"a factorial below the maximum", {{"xMinEdit", "3!"}, {"xMaxEdit", "7"}}, {}, ""},
             {"empty ranges", {{"xMinEdit", ""}, {"xMaxEdit", ""}, {"yMaxEdit", "4"}}, {}, ""},
             {"numbers with exponents", {{"xMinEdit", "-1.5e-3"}, {"xMaxEdit", "1.5e-3"}}, {}, ""},
             {"an exponent's order",
              {{"xMinEdit", "1e-3"}, {"xMaxEdit", "-0.2"}},
              {{"xRangeMessage", kBelow}},
              "xMinEdit"},
             {"a function in round brackets",
              {{"xMinEdit", "sqrt(2)"}, {"xMaxEdit", "2"}},
              {{"xRangeMessage", kSquare}},
              "xMinEdit"},
             {"Maxima's pi",
              {{"xMinEdit", "0"}, {"xMaxEdit", "2*%pi"}},
              {{"xRangeMessage", kPi}},
              "xMaxEdit"},
             {"a vertical bound too large",
              {{"xMinEdit", "0"}, {"xMaxEdit", "1"}, {"yMinEdit", "0"}, {"yMaxEdit", "2^2000"}},
              {{"yRangeMessage", kLarge}},
              "yMaxEdit"},
         }},
        {"3-d",
         runCases<Plot3dOptionsDialog, E3dPlotSettings>,
         {
             {"axis one reversed",
              {{"xMinEdit", "2"}, {"xMaxEdit", "1"}, {"yMinEdit", "0"}, {"yMaxEdit", "1"}},
              {{"xRangeMessage", kBelow}},
              "xMinEdit"},
             {"axis two equal",
              {{"xMinEdit", "0"}, {"xMaxEdit", "1"}, {"yMinEdit", "3"}, {"yMaxEdit", "3"}},
              {{"yRangeMessage", kBelow}},
              "yMinEdit"},
             {"axis two a letter",
              {{"xMinEdit", "0"}, {"xMaxEdit", "1"}, {"yMinEdit", "y"}, {"yMaxEdit", "3"}},
              {{"yRangeMessage", kNumber}},
              "yMinEdit"},
             {"axes one and two",
              {{"xMinEdit", "1"}, {"xMaxEdit", "0"}, {"yMinEdit", "0"}, {"yMaxEdit", "c"}},
              {{"xRangeMessage", kBelow}, {"yRangeMessage", kNumber}},
              "xMinEdit"},
             {"axis three reversed",
              with({{"zMinEdit", "1"}, {"zMaxEdit", "-1"}}),
              {{"zRangeMessage", kBelow}},
              "zMinEdit"},
             {"axis three a letter",
              with({{"zMinEdit", "0"}, {"zMaxEdit", "z"}}),
              {{"zRangeMessage", kNumber}},
              "zMaxEdit"},
             {"both ranges drawn, axis three empty", drawable, {}, ""},
             {"all three", with({{"zMinEdit", "-pi"}, {"zMaxEdit", "0.5"}}), {}, ""},
             {"axis two of no value",
              {{"xMinEdit", "0"}, {"xMaxEdit", "1"}, {"yMinEdit", "0^0"}, {"yMaxEdit", "1"}},
              {{"yRangeMessage", kNumber}},
              "yMinEdit"},
             {"axis three too large",
              with({{"zMinEdit", "-10^400"}, {"zMaxEdit", "0"}}),
              {{"zRangeMessage", kLarge}},
              "zMinEdit"},
             {"all three with exponents",
              with({{"xMinEdit", ".5"}, {"yMaxEdit", "1e3"}, {"zMinEdit", "-2E-3"}, {"zMaxEdit", "5."}}),
              {},
              ""},
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        d.run(d.cases);
    }
}

// Mending one range of two leaves the other's line and moves the keyboard
// to it; mending both accepts.
TEST(PlotRangeDialog, EachOKSaysWhatIsStillWrong)
{
    E2dPlotSettings settings;
    Plot2dOptionsDialog dialog(&settings, nullptr);
    dialog.show();
    typeInto(dialog, {{"xMinEdit", "5"}, {"xMaxEdit", "-5"}, {"yMinEdit", "0"}, {"yMaxEdit", "top"}});
    dialog.accept();
    EXPECT_EQ(shownMessages(dialog), (Messages{{"xRangeMessage", kBelow}, {"yRangeMessage", kNumber}}));
    typeInto(dialog, {{"xMinEdit", "-5"}, {"xMaxEdit", "5"}});
    dialog.accept();
    EXPECT_EQ(shownMessages(dialog), (Messages{{"yRangeMessage", kNumber}}));
    EXPECT_EQ(dialog.focusWidget()->objectName().toStdString(), "yMaxEdit");
    typeInto(dialog, {{"yMaxEdit", "1"}});
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(texts(settings), (Texts{"", "-5", "5", "", "0", "1"}));
}

// Ranges kept from before (an older document's) that cannot be drawn say so
// as the dialog opens, with the keyboard on the field to mend.
TEST(PlotRangeDialog, KeptRangesThatCannotBeDrawnSaySoAtOnce)
{
    E3dPlotSettings settings;
    settings.xMin = "0";
    settings.xMax = "1";
    settings.yMin = "4";
    settings.yMax = "-4";
    Plot3dOptionsDialog dialog(&settings, nullptr);
    dialog.show();
    QApplication::processEvents(); // the keyboard goes to the field once shown
    EXPECT_EQ(shownMessages(dialog), (Messages{{"yRangeMessage", kBelow}}));
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName().toStdString(), "yMinEdit");
}

// A range the engine refused, as it stands, is refused in the dialog with
// the reason in the user's words, on that axis alone (the same bounds on
// another axis were never refused); changed, it is accepted.
TEST(PlotRangeDialog, ARangeTheEngineRefusedIsRefusedUntilItChanges)
{
    const std::string kUnclear = "The bounds must be numbers, the minimum below the maximum.";
    const struct {
        const char* what;
        GRangeRefusal::Reason reason;
        bool atMaximum;
        const std::string* message;
        const char* focused;
    } cases[] = {
        {"not below", GRangeRefusal::kNotBelow, false, &kBelow, "xMinEdit"},
        {"a maximum that is no number", GRangeRefusal::kNoNumber, true, &kNumber, "xMaxEdit"},
        {"either", GRangeRefusal::kUnclear, false, &kUnclear, "xMinEdit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GRangeRefusal engine;
        engine.axis = 0;
        engine.minimum = "gamma[3]";
        engine.maximum = "1";
        engine.reason = c.reason;
        engine.atMaximum = c.atMaximum;
        ASSERT_FALSE(PlotRanges::check(engine.minimum, engine.maximum)) << "only the engine can tell";
        const Fields typed{
            {"xMinEdit", "gamma[3]"}, {"xMaxEdit", "1"}, {"yMinEdit", "gamma[3]"}, {"yMaxEdit", "1"}};
        E2dPlotSettings settings;
        Plot2dOptionsDialog dialog(&settings, nullptr, QString(), {PlotRanges::refusal(engine)});
        dialog.show();
        typeInto(dialog, typed);
        const Texts before = texts(settings);
        dialog.accept();
        expectRefused(dialog, typed, before, texts(settings), {{"xRangeMessage", *c.message}}, c.focused);

        typeInto(dialog, {{"xMaxEdit", "3"}});
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(texts(settings), (Texts{"", "gamma[3]", "3", "", "gamma[3]", "1"}));
    }
}
