// Builds the one Maxima call that draws a plot: it settles the axis
// variables (writing them back into the settings), asks for missing ranges
// through the plot's options dialog and makes plot2d, implicit_plot or
// plot3d of the plot's expressions. The call names the image file of this
// request, so every plot gets a picture of its own. The nodes the builder
// makes are marked as its own as it makes them, so that no word of a
// document (a variable named title) is ever taken for the plot's own.
#pragma once

#include <QString>

#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

struct E2dPlotSettings;
struct E3dPlotSettings;
struct GRangeRefusal;
class ScriptList;
class ScriptNode;

namespace MaximaPlotBuilder {

// Runs the options dialog; true when the user accepted.
using AskOptions = std::function<bool()>;

// A plot call and the nodes of it the builder made itself: the plot
// function, the words of its options and the texts of its labels. The
// document's parts in it (the plotted mathematics, the variables, the
// bounds) are judged like any request.
// A range the call sends: its axis (0 the horizontal or first), the
// variable Maxima names it by, and the bounds as the settings hold them.
struct Range {
    int axis;
    QString variable, minimum, maximum;
};

struct Call {
    ScriptNode* tree = nullptr;
    std::unordered_set<const ScriptNode*> own;
    std::vector<Range> ranges;
    explicit operator bool() const { return tree != nullptr; }
};

// The call, or an empty one when the user cancelled the options dialog. The
// nodes are new in the current arena; the expressions are only copied.
Call build2d(E2dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions);
Call build3d(E3dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions);

// Empty when the call (before its image file is added) holds only what a
// plot may send to Maxima: numbers, the plotted mathematics and the plot's
// own words; else the user's message saying why it is not sent.
QString refusal(const Call& call, bool translate);

// The share packages of the functions the plotted mathematics calls, which
// Maxima must have loaded before it draws.
std::set<std::string> packages(const Call& call, bool translate);

// Whether Maxima's answer to the call is its refusal of one of the ranges
// sent (a bound that is no number, a minimum not below its maximum), and
// then which range and why, as far as the bounds it names tell.
bool refusedRange(const QString& answer, const std::vector<Range>& sent, GRangeRefusal* refusal);

// The request text: the call with the image file as an option (none when
// imageFile is empty) and the labels of its axes, legend and title in the
// user's spelling, written by the input writer.
std::string write(Call& call, bool translate, const QString& imageFile);

} // namespace MaximaPlotBuilder
