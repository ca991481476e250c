// The range check of the plot dialogs: a bound is read with the one-line
// parser and valued where that is certain (ScriptRealValue).
#include "features/PlotRanges.h"

#include "calculation/GPlotTarget.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptRealValue.h"
#include "parsers/PLineParser.h"

#include <QCoreApplication>

namespace {

using ScriptRealValue::Value;

// The value of a bound as typed, not blank.
Value boundValue(const QString& text)
{
    // The nodes go to a registry of their own, which goes with them: the
    // dialog may run with no engine and so no arena, or in the middle of a
    // request whose nodes a sweep must not meet.
    ScriptNodeRegistry nodes;
    ScriptNodeStoreScope scope(&nodes);
    PLineParser parser(text.toUtf8().toStdString());
    ScriptNode* tree = parser.doParse();
    const Value value = parser.hasError() ? Value{Value::kNone, 0.0} : ScriptRealValue::of(tree);
    ScriptNode::deleteAll();
    return value;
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

} // namespace

namespace PlotRanges {

Fault check(const QString& minimum, const QString& maximum)
{
    const bool hasMinimum = !minimum.trimmed().isEmpty();
    const bool hasMaximum = !maximum.trimmed().isEmpty();
    const Value low = hasMinimum ? boundValue(minimum) : Value{Value::kUnknown, 0.0};
    const Value high = hasMaximum ? boundValue(maximum) : Value{Value::kUnknown, 0.0};
    if (low.kind == Value::kNone)
        return {Fault::kMinimum, notANumber()};
    if (high.kind == Value::kNone)
        return {Fault::kMaximum, notANumber()};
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
