// Plot requests: the variables and ranges of a plot settled from its
// expressions and settings (asking the user while a range is missing), one
// kernel plot expression inside an Export to a new image file of the
// gateway's private folder, and its hand-over to the worker.
#include "calculation/mathematica/MathematicaGateway.h"

#include "calculation/GPlotRequest.h"
#include "calculation/GPlotTarget.h"
#include "calculation/ScriptArguments.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/VarsVisitor.h"
#include "parsers/PLineParser.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Builds the kernel expression for a 2D or 3D plot and hands it to the worker together with the
// image path it is to write. A request passes readyToPlot, then make2dPlot or make3dPlot, which
// settle variables and ranges in the caller's settings and may open the options dialog, and then
// sendPlot, which wraps the plot in Export. That dialog can outlive the gateway, so the request
// object is asked about an interruption before anything else is touched. Throughout, an empty name
// means that a node is not a plain symbol.
std::string nameOf(ScriptNode* node)
{
    auto* symbol = dynamic_cast<ScriptSymbolObject*>(node);
    return symbol ? symbol->getValue()->getText() : std::string();
}

ScriptNode* symbol(const QString& name)
{
    return new ScriptSymbolObject(name.toUtf8().toStdString());
}

ScriptNode* call(const char* head, const std::vector<ScriptNode*>& args)
{
    return new ScriptFunctionObject(new ScriptSymbolObject(std::string(head)), args);
}

ScriptNode* list(const std::vector<ScriptNode*>& items)
{
    return new ScriptListObject(items);
}

// The right side of an equation, or the expression itself.
ScriptNode* plotted(ScriptNode* e)
{
    if (dynamic_cast<ScriptComparisonObject*>(e)) {
        // The left side only names the curve, so y = x^2 is drawn as x^2. A comparison without a
        // second side is kept whole.
        std::vector<ScriptNode*> args = argsOf(e);
        return args.size() > 1 ? args[1] : e;
    }
    return e;
}

std::vector<QString> variableNames(ScriptList* expressions)
{
    VarsVisitor visitor;
    expressions->accept(&visitor);
    std::vector<QString> names;
    // Names keep the order in which the visitor lists them, without repeats. That order matters,
    // because the plot builders hand out variables from the front of the list.
    if (ScriptList* found = visitor.getVariables())
        for (ScriptNode* node : found->elements()) {
            const QString name = QString::fromStdString(nameOf(node));
            if (!name.isEmpty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    return names;
}

QString currentDefaultVariable()
{
    // The registry is asked only while the node system is active; x stands in then, and also when
    // defVar is not a symbol.
    if (!ScriptNode::isActive())
        return QStringLiteral("x");
    const std::string name = nameOf(ScriptNameRegistry::getInstance()->get("defVar"));
    return name.empty() ? QStringLiteral("x") : QString::fromStdString(name);
}

ScriptNode* tableRows(ScriptNode* table)
{
    std::vector<ScriptNode*> rows;
    // The rows are cloned, so the new list does not share them with the table, which keeps its
    // own.
    for (ScriptNode* row : argsOf(table))
        rows.push_back(row->clone());
    return list(rows);
}

} // namespace

ScriptNode* MathematicaGateway::bound(const QString& text)
{
    // Blank text and text with a parse error both end in the literal below, which the writer sends
    // as a string token, so such input reaches the kernel as data and not as an expression.
    if (!text.trimmed().isEmpty()) {
        PLineParser parser(text.toUtf8().toStdString(), nullptr, PLineParser::Numbers::kBound);
        ScriptNode* parsed = parser.doParse();
        if (!parser.hasError())
            return parsed;
    }
    return new ScriptLiteralObject(new ScriptString(text.toUtf8().toStdString()), false, false);
}

ScriptNode* MathematicaGateway::exportPath(const QString& imagePath) const
{
    // The path goes as a string token of its own: no escaping is involved.
    return new ScriptString(imagePath.toUtf8().toStdString());
}

ScriptNode* MathematicaGateway::imageSizeOption() const
{
    // The size is half the plot width: a width of 800 gives ImageSize -> 400.
    return call("Rule", {new ScriptSymbolObject(std::string("ImageSize")),
                         new ScriptNumberObject(plotWidth() * 0.5)});
}

ScriptNode* MathematicaGateway::make2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings,
                                           ScriptList* expressions, GPlotRequest* request)
{
    QString x = settings->xVar;
    QString y = settings->yVar;
    std::vector<ScriptNode*> items = expressions->elements();
    int n = 0;
    bool tableSeen = false;
    bool implicit = false;
    bool yFromEquation = false;
    for (ScriptNode* e : items) {
        ++n;
        // A bare symbol on the left, as in y = x^2, names the vertical variable. Any other left
        // side, as in x^2 + y^2 = 1, makes the whole plot implicit, and the scan stops because all
        // items then go into one ContourPlot.
        if (dynamic_cast<ScriptComparisonObject*>(e)) {
            std::vector<ScriptNode*> sides = argsOf(e);
            const std::string left = sides.empty() ? std::string() : nameOf(sides[0]);
            if (left.empty()) {
                implicit = true;
                break;
            }
            y = QString::fromStdString(left);
            yFromEquation = true;
        } else if (dynamic_cast<ScriptTableObject*>(e)) {
            tableSeen = true;
            std::vector<ScriptNode*> rows = argsOf(e);
            // The first row may hold column names: cells t and v set x to t and y to v. A cell
            // that is not a symbol, such as a number, leaves the earlier choice alone.
            std::vector<ScriptNode*> first = rows.empty() ? std::vector<ScriptNode*>() : argsOf(rows[0]);
            if (first.size() > 0 && !nameOf(first[0]).empty())
                x = QString::fromStdString(nameOf(first[0]));
            if (first.size() > 1 && !nameOf(first[1]).empty()) {
                y = QString::fromStdString(nameOf(first[1]));
                yFromEquation = true;
            }
        }
    }
    // The expressions are searched only if the horizontal variable is still open, or the vertical
    // one of an implicit plot, which needs both.
    if (x.isEmpty() || (implicit && y.isEmpty())) {
        const std::vector<QString> names = variableNames(expressions);
        const QString preferred = currentDefaultVariable();
        // The default variable wins when the expressions use it; a y taken
        // from an equation's left side is never given up.
        if (x.isEmpty() && preferred != y && std::find(names.begin(), names.end(), preferred) != names.end())
            x = preferred;
        // Goes through the names not yet in use: the first fills an empty x, and a further one
        // becomes y unless an equation or table heading has fixed it. With both empty, u and v
        // give x = u and y = v.
        for (const QString& name : names) {
            if (name == x || name == y)
                continue;
            if (x.isEmpty())
                x = name;
            else if (!yFromEquation)
                y = name;
        }
    }
    // Stored before the loop, so the options dialog works on the variables found here.
    settings->xVar = x;
    settings->yVar = y;
    // Asks again until both ends are filled in. Declining returns null, and the caller then sends
    // nothing.
    while (settings->xMin.isEmpty() || settings->xMax.isEmpty()) {
        if (!(request ? request->askOptions() : plotter->doPlotOptions()))
            return nullptr;
        // The user may have changed the variables in the dialog, so the local copies are read
        // again.
        x = settings->xVar;
        y = settings->yVar;
    }
    ScriptNode* horizontal = list({symbol(x), bound(settings->xMin), bound(settings->xMax)});
    if (implicit) {
        ScriptNode* vertical = list({symbol(y), bound(settings->yMin), bound(settings->yMax)});
        std::vector<ScriptNode*> equations;
        // ContourPlot draws equations, so a plain expression next to them, such as x^2, is turned
        // into y = x^2 first.
        for (ScriptNode* e : items)
            equations.push_back(
                dynamic_cast<ScriptComparisonObject*>(e) ? e : new ScriptComparisonObject("=", symbol(y), e));
        ScriptNode* what = equations.size() == 1 ? equations[0] : list(equations);
        return call("ContourPlot", {what, horizontal, vertical});
    }
    ScriptNode* option = nullptr;
    // The vertical range is optional here: unless both ends are given, PlotRange is left out and
    // the kernel picks its own.
    if (!y.isEmpty() && !settings->yMin.isEmpty() && !settings->yMax.isEmpty())
        option = call("Rule", {new ScriptSymbolObject(std::string("PlotRange")),
                               list({bound(settings->yMin), bound(settings->yMax)})});
    // Takes the arguments by value, so the option is appended to a copy that can be returned.
    auto withOption = [&](std::vector<ScriptNode*> args) {
        if (option)
            args.push_back(option);
        return args;
    };
    if (tableSeen) {
        std::vector<ScriptNode*> plots;
        // ListPlot takes points and Plot takes formulas, so each item gets a call of its own, and
        // Show lays them over one another. A lone table needs no Show.
        for (ScriptNode* e : items)
            plots.push_back(dynamic_cast<ScriptTableObject*>(e)
                                ? call("ListPlot", withOption({tableRows(e)}))
                                : call("Plot", withOption({plotted(e), horizontal})));
        return n >= 2 ? call("Show", plots) : plots[0];
    }
    if (n >= 2) {
        std::vector<ScriptNode*> curves;
        for (ScriptNode* e : items)
            curves.push_back(plotted(e));
        return call("Plot", withOption({list(curves), horizontal}));
    }
    // The first item exists because readyToPlot turns away an empty list before this is reached.
    return call("Plot", withOption({plotted(items[0]), horizontal}));
}

ScriptNode* MathematicaGateway::make3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings,
                                           ScriptList* expressions, GPlotRequest* request)
{
    std::vector<ScriptNode*> items = expressions->elements();
    QString x = settings->xVar;
    QString y = settings->yVar;
    QString z = settings->zVar;
    if (x.isEmpty() || y.isEmpty()) {
        std::vector<QString> firstThree;
        // Takes the first three names found and inserts each in sorted order, so z, x, y ends up
        // as x, y, z. A fourth name is not considered.
        for (const QString& name : variableNames(expressions)) {
            if (firstThree.size() == 3)
                break;
            firstThree.insert(std::upper_bound(firstThree.begin(), firstThree.end(), name), name);
        }
        // Fills an empty slot with the first sorted name that neither other slot uses. The others
        // are references, so a later pick sees what an earlier one chose.
        auto pick = [&](QString& slot, const QString& other1, const QString& other2) {
            if (!slot.isEmpty())
                return;
            for (const QString& candidate : firstThree)
                if (candidate != other1 && candidate != other2) {
                    slot = candidate;
                    return;
                }
        };
        // The order decides who gets what: with all slots empty, a, b and c become x, y and z.
        // With only two names z stays empty.
        pick(x, y, z);
        pick(y, x, z);
        pick(z, x, y);
    }
    settings->xVar = x;
    settings->yVar = y;
    settings->zVar = z;
    // A surface needs both horizontal ranges, so the dialog returns until all four ends are set;
    // the z range may stay open.
    while (settings->xMin.isEmpty() || settings->xMax.isEmpty() || settings->yMin.isEmpty()
           || settings->yMax.isEmpty()) {
        if (!(request ? request->askOptions() : plotter->doPlotOptions()))
            return nullptr;
        x = settings->xVar;
        y = settings->yVar;
        z = settings->zVar;
    }
    std::vector<ScriptNode*> args;
    if (items.size() == 1) {
        args.push_back(plotted(items[0]));
    } else {
        std::vector<ScriptNode*> surfaces;
        for (ScriptNode* e : items)
            surfaces.push_back(plotted(e));
        args.push_back(list(surfaces));
    }
    args.push_back(list({symbol(x), bound(settings->xMin), bound(settings->xMax)}));
    args.push_back(list({symbol(y), bound(settings->yMin), bound(settings->yMax)}));
    if (!z.isEmpty() && !settings->zMin.isEmpty() && !settings->zMax.isEmpty())
        args.push_back(call("Rule", {new ScriptSymbolObject(std::string("PlotRange")),
                                     list({bound(settings->zMin), bound(settings->zMax)})}));
    return call("Plot3D", args);
}

void MathematicaGateway::sendPlot(GPlotTarget* plotter, ScriptNode* plot)
{
    const QString folder = imageFolder();
    if (folder.isEmpty()) {
        plotter->replotFailed(tr("No private folder for plot images could be made."), getWidget());
        return;
    }
    // The counter goes up before it is used, so every request gets a new file name: a counter at 4
    // gives plot-5.png.
    const QString imagePath = QDir(folder).filePath(QStringLiteral("plot-%1.png").arg(++imageCounter_));
    // A file left under this name is never taken for the new picture.
    QFile::remove(imagePath);
    ScriptNode* request = call("Export", {exportPath(imagePath), plot, imageSizeOption()});
    // Kept from the GUI thread's sweeps until the worker has written it.
    request->validate();
    // Recorded before the signal, since a directly connected slot would run inside the emit. A
    // newer plot for the same plotter replaces its earlier entry.
    pendingPlots_[plotter] = PendingPlot{imagePath, QDateTime::currentDateTime()};
    plotter->replotPending();
    emit doPlot(plotter, request, imagePath);
}

// On false everything is settled: the plotter has been told why, and a list that can still be
// freed has been freed, so callers just return. On true the list stays with the caller.
bool MathematicaGateway::readyToPlot(GPlotTarget* plotter, ScriptList* expressions)
{
    if (expressions && !expressions->elements().empty() && isOpen() && getEvaluator())
        return true;
    if (expressions && ScriptNode::isActive())
        expressions->free();
    plotter->replotFailed(isOpen() ? tr("There is nothing to plot.") : tr("Mathematica is not running."),
                          getWidget());
    return false;
}

void MathematicaGateway::do2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings, ScriptList* expressions)
{
    // The pointer tests have to come first, because readyToPlot reports its failure through
    // plotter.
    if (!plotter || !settings || !readyToPlot(plotter, expressions))
        return;
    // Created before make2dPlot, so that it is in place for the whole time the dialog may be open.
    GPlotRequest request(this, plotter);
    ScriptNode* plot = make2dPlot(plotter, settings, expressions, &request);
    // The dialog for a missing range runs an event loop: the engine, this
    // gateway and the plot may all be gone now.
    if (request.interrupted()) {
        // Only local objects and the list are used from here on; no member of the gateway may be
        // touched.
        request.abandon(expressions);
        return;
    }
    // Reached with a null plot as well, when the user declined the dialog: the list is still
    // released, but nothing is sent.
    expressions->free();
    if (plot)
        sendPlot(plotter, plot);
}

void MathematicaGateway::do3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings, ScriptList* expressions)
{
    if (!plotter || !settings || !readyToPlot(plotter, expressions))
        return;
    GPlotRequest request(this, plotter);
    // The same order as in do2dPlot applies: ask about the interruption, release the list, and
    // only then send.
    ScriptNode* plot = make3dPlot(plotter, settings, expressions, &request);
    // The dialog for a missing range runs an event loop: the engine, this
    // gateway and the plot may all be gone now.
    if (request.interrupted()) {
        request.abandon(expressions);
        return;
    }
    expressions->free();
    if (plot)
        sendPlot(plotter, plot);
}
