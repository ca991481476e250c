// Builds the one Maxima call that draws a plot: it settles the axis
// variables (writing them back into the settings), asks for missing ranges
// through the plot's options dialog and makes plot2d, implicit_plot or
// plot3d of the plot's expressions. The call names the image file of this
// request, so every plot gets a picture of its own.
#pragma once

#include <QString>

#include <functional>
#include <set>
#include <string>

struct E2dPlotSettings;
struct E3dPlotSettings;
class ScriptList;
class ScriptNode;

namespace MaximaPlotBuilder {

// Runs the options dialog; true when the user accepted.
using AskOptions = std::function<bool()>;

// The call tree, or null when the user cancelled the options dialog. The
// nodes are new in the current arena; the expressions are only copied.
ScriptNode* build2d(E2dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions);
ScriptNode* build3d(E3dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions);

// Empty when the call (before its image file is added) holds only what a
// plot may send to Maxima: numbers, the plotted mathematics and the plot's
// own words; else the user's message saying why it is not sent.
QString refusal(ScriptNode* call, bool translate);

// The share packages of the functions the plotted mathematics calls, which
// Maxima must have loaded before it draws.
std::set<std::string> packages(ScriptNode* call, bool translate);

// The request text: the call with the image file as its last option, written
// by the input writer. Empty imageFile adds no option.
std::string write(ScriptNode* call, bool translate, const QString& imageFile);

} // namespace MaximaPlotBuilder
