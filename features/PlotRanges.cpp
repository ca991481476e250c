// The range check of the plot dialogs: a bound is read with the one-line
// parser as a bound (numbers with exponents) and valued where that is
// certain (ScriptRealValue).
#include "features/PlotRanges.h"

#include "calculation/GPlotTarget.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptRealValue.h"
#include "parsers/PLineParser.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace {

using ScriptRealValue::Value;

// The largest bound drawn, either way. Maxima samples a range and gnuplot
// lays out its axis in doubles, and both fail well inside the doubles'
// range: Maxima cannot sample 0 to 10^308, and gnuplot finds the axis of
// -5*10^307 to 5*10^307 overflowing, while -4*10^307 to 4*10^307 draws.
// Bounds of this size leave a range's width and its steps room.
constexpr double kLargestBound = 1e307;

// A bound as typed, not blank: its value, and whether it read as
// mathematics at all.
struct Reading {
    Value value;
    bool readable;
};

Reading boundValue(const QString& text)
{
    // The nodes go to a registry of their own, which goes with them: the
    // dialog may run with no engine and so no arena, or in the middle of a
    // request whose nodes a sweep must not meet.
    ScriptNodeRegistry nodes;
    ScriptNodeStoreScope scope(&nodes);
    PLineParser parser(text.toUtf8().toStdString(), nullptr, PLineParser::Numbers::kBound);
    ScriptNode* tree = parser.doParse();
    const Reading reading{parser.hasError() ? Value{Value::kNone, 0.0} : ScriptRealValue::of(tree),
                          !parser.hasError()};
    ScriptNode::deleteAll();
    return reading;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("PlotOptions", text);
}

QString notANumber()
{
    return tr("A bound must be a number, such as -2.5 or pi/2.");
}

QString notBelow()
{
    return tr("The minimum must be below the maximum.");
}

// Why a bound that is no number is none, in the student's words: Maxima's
// spelling of a constant, a function called as Maxima and most calculators
// call it (which reads as a product with a letter), or else no number at
// all.
QString whyNoNumber(const QString& text, bool readable)
{
    static const QRegularExpression maximaPi(QStringLiteral("%pi(?![A-Za-z0-9_])"));
    static const QRegularExpression maximaE(QStringLiteral("%e(?![A-Za-z0-9_])"));
    // A name before a round bracket; pi(2) and e(2) are products.
    static const QRegularExpression roundCall(
        QStringLiteral("(?<![A-Za-z0-9_])([A-Za-z][A-Za-z0-9_]*)\\s*\\("));
    if (maximaPi.match(text).hasMatch())
        return tr("Pi is written pi, such as pi/2.");
    if (maximaE.match(text).hasMatch())
        return tr("Euler's number is written e, such as e^2.");
    for (auto calls = roundCall.globalMatch(text); readable && calls.hasNext();) {
        const QString name = calls.next().captured(1);
        if (name != QLatin1String("pi") && name != QLatin1String("e"))
            return tr("A function's argument goes in square brackets, such as sqrt[2].");
    }
    return notANumber();
}

// What is wrong with one bound alone; empty when nothing is.
QString boundFault(const QString& text, const Reading& reading)
{
    const Value& value = reading.value;
    if (value.kind == Value::kNone)
        return whyNoNumber(text, reading.readable);
    if (value.kind == Value::kReal && !(std::fabs(value.x) <= kLargestBound))
        return tr("A bound must lie between -10^307 and 10^307 to be drawn.");
    return QString();
}

} // namespace

namespace PlotRanges {

Fault check(const QString& minimum, const QString& maximum)
{
    const bool hasMinimum = !minimum.trimmed().isEmpty();
    const bool hasMaximum = !maximum.trimmed().isEmpty();
    const Reading blank{Value{Value::kUnknown, 0.0}, true};
    const Reading lowReading = hasMinimum ? boundValue(minimum) : blank;
    const Reading highReading = hasMaximum ? boundValue(maximum) : blank;
    const QString lowFault = boundFault(minimum, lowReading);
    if (!lowFault.isEmpty())
        return {Fault::kMinimum, lowFault};
    const QString highFault = boundFault(maximum, highReading);
    if (!highFault.isEmpty())
        return {Fault::kMaximum, highFault};
    const Value& low = lowReading.value;
    const Value& high = highReading.value;
    if (low.kind == Value::kReal && high.kind == Value::kReal && !(low.x < high.x))
        return {Fault::kMinimum, notBelow()};
    return {};
}

Refusal refusal(const GRangeRefusal& engine)
{
    Refusal told;
    told.axis = engine.axis;
    told.minimum = engine.minimum;
    told.maximum = engine.maximum;
    told.fault.bound = engine.atMaximum ? Fault::kMaximum : Fault::kMinimum;
    switch (engine.reason) {
    case GRangeRefusal::kNoNumber: told.fault.message = notANumber(); break;
    case GRangeRefusal::kNotBelow: told.fault.message = notBelow(); break;
    case GRangeRefusal::kUnclear:
        told.fault.message = tr("The bounds must be numbers, the minimum below the maximum.");
        break;
    }
    return told;
}

Fault check(const QString& minimum, const QString& maximum, int axis, const Refusals& refused)
{
    if (Fault own = check(minimum, maximum))
        return own;
    for (const Refusal& r : refused)
        if (r.axis == axis && r.minimum == minimum && r.maximum == maximum)
            return r.fault;
    return {};
}

bool drawable(const E2dPlotSettings& s, const Refusals& refused)
{
    return !check(s.xMin, s.xMax, 0, refused) && !check(s.yMin, s.yMax, 1, refused);
}

bool drawable(const E3dPlotSettings& s, const Refusals& refused)
{
    return !check(s.xMin, s.xMax, 0, refused) && !check(s.yMin, s.yMax, 1, refused)
           && !check(s.zMin, s.zMax, 2, refused);
}

} // namespace PlotRanges
