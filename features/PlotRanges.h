// Whether the ranges typed for a plot can be drawn, judged in the options
// dialog before anything is sent: a bound must be a number, and the minimum
// below the maximum. A bound is read as the engines read it, one line of
// mathematics, and its value worked out here where that is certain; what
// only the engine can work out (a function this code does not know) is left
// to the engine. A bound left empty is no fault here: a plot asks for a range
// it needs when it is computed.
#pragma once

#include <QString>

struct E2dPlotSettings;
struct E3dPlotSettings;

namespace PlotRanges {

// What is wrong with one range, and which of its two bounds to mend.
struct Fault {
    enum Bound { kNone, kMinimum, kMaximum };
    Bound bound = kNone;
    QString message; // in the user's words; empty when nothing is wrong
    explicit operator bool() const { return bound != kNone; }
};

Fault check(const QString& minimum, const QString& maximum);

// Every range of the settings can be drawn as far as can be told here.
bool drawable(const E2dPlotSettings& settings);
bool drawable(const E3dPlotSettings& settings);

} // namespace PlotRanges
