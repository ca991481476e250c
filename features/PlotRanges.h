// Whether the ranges typed for a plot can be drawn, judged in the options
// dialog before anything is sent: a bound must be a number no larger than a
// plot can draw, and the minimum below the maximum. A bound is read as the
// engines are sent it, one line of mathematics whose numbers may carry an
// exponent, and its value worked out here where that is certain; what only
// the engine can work out (a function this code does not know) is left to
// the engine, and a range the engine then refused is judged by what it said.
// A bound left empty is no fault here: a plot asks for a range it needs when
// it is computed.
#pragma once

#include <QString>

#include <vector>

struct E2dPlotSettings;
struct E3dPlotSettings;
struct GRangeRefusal;

namespace PlotRanges {

// What is wrong with one range, and which of its two bounds to mend.
struct Fault {
    enum Bound { kNone, kMinimum, kMaximum };
    Bound bound = kNone;
    QString message; // in the user's words; empty when nothing is wrong
    explicit operator bool() const { return bound != kNone; }
};

Fault check(const QString& minimum, const QString& maximum);

// A range the engine refused, by its axis (0 the horizontal or first) and
// its bounds as sent, with what the user is told of it.
struct Refusal {
    int axis = 0;
    QString minimum, maximum;
    Fault fault;
};
using Refusals = std::vector<Refusal>;

// The engine's refusal in the user's words, as the check gives its own.
Refusal refusal(const GRangeRefusal& engine);

// The check's fault, or else the engine's for these very bounds on that
// axis: a range refused once is not sent again as it stands.
Fault check(const QString& minimum, const QString& maximum, int axis, const Refusals& refused);

// Every range of the settings can be drawn as far as can be told here, and
// none is one the engine refused.
bool drawable(const E2dPlotSettings& settings, const Refusals& refused = Refusals());
bool drawable(const E3dPlotSettings& settings, const Refusals& refused = Refusals());

} // namespace PlotRanges
