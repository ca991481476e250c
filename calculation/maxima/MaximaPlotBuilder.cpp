// The plot call of a 2-d, implicit or 3-d plot, as trees the input writer
// turns into text; document text in it stays data (strings, names, numbers).
#include "calculation/maxima/MaximaPlotBuilder.h"

#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/VarsVisitor.h"
#include "parsers/PLineParser.h"

#include <algorithm>
#include <vector>

namespace {

ScriptSymbolObject* symbol(const QString& text)
{
    return new ScriptSymbolObject(text.toLatin1().toStdString());
}

ScriptSymbolObject* symbol(const char* text)
{
    return new ScriptSymbolObject(std::string(text));
}

QString symbolText(ScriptNode* node)
{
    auto* found = dynamic_cast<ScriptSymbolObject*>(node);
    return found ? QString::fromLatin1(found->text().c_str()) : QString();
}

// A bound as typed: its expression, or, when the text is no expression, the
// text itself, which is refused with a message naming it.
ScriptNode* bound(const QString& text)
{
    PLineParser parser(text.toUtf8().toStdString());
    ScriptNode* tree = parser.doParse();
    if (!parser.hasError() || text.trimmed().isEmpty())
        return tree;
    return new ScriptLiteralObject(new ScriptString(text.toUtf8().toStdString()), false, false);
}

ScriptNode* range(const QString& variable, const QString& low, const QString& high)
{
    return new ScriptListObject(std::vector<ScriptNode*>{symbol(variable), bound(low), bound(high)});
}

std::vector<ScriptNode*> itemsOf(ScriptList* expressions)
{
    return expressions ? expressions->elements() : std::vector<ScriptNode*>();
}

// The distinct names of the expressions in order of first appearance,
// function names left out.
std::vector<QString> namesOf(ScriptList* expressions)
{
    std::vector<QString> names;
    if (!expressions)
        return names;
    VarsVisitor visitor;
    expressions->accept(&visitor);
    for (ScriptNode* node : visitor.getVariables()->elements())
        names.push_back(symbolText(node));
    return names;
}

// One item alone, several as a list.
ScriptNode* itemOrList(const std::vector<ScriptNode*>& items)
{
    return items.size() == 1 ? items.front() : new ScriptListObject(items);
}

ScriptNode* discretePoints(ScriptTableObject* table)
{
    std::vector<ScriptNode*> points;
    for (int row = 1; row < table->argCount(); ++row) {
        auto* cells = dynamic_cast<ScriptCompositeObject*>(table->argAt(row));
        std::vector<ScriptNode*> copies;
        if (cells)
            for (int cell = 0; cell < cells->argCount(); ++cell)
                copies.push_back(cells->argAt(cell)->clone());
        points.push_back(new ScriptListObject(copies));
    }
    return new ScriptListObject(std::vector<ScriptNode*>{symbol("discrete"), new ScriptListObject(points)});
}

} // namespace

namespace MaximaPlotBuilder {

ScriptNode* build2d(E2dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions)
{
    QString x = settings->xVar;
    QString y = settings->yVar;
    bool implicit = false;
    bool hasTable = false;
    const std::vector<ScriptNode*> items = itemsOf(expressions);
    for (ScriptNode* item : items) {
        if (auto* comparison = dynamic_cast<ScriptComparisonObject*>(item)) {
            QString left = symbolText(comparison->firstArg());
            if (left.isEmpty()) {
                implicit = true;
                break;
            }
            y = left;
        } else if (auto* table = dynamic_cast<ScriptTableObject*>(item)) {
            hasTable = true;
            if (auto* header = dynamic_cast<ScriptCompositeObject*>(table->firstArg())) {
                if (!symbolText(header->argAt(0)).isEmpty())
                    x = symbolText(header->argAt(0));
                if (!symbolText(header->argAt(1)).isEmpty())
                    y = symbolText(header->argAt(1));
            }
        }
    }
    if (x.isEmpty() || (implicit && y.isEmpty())) {
        for (const QString& name : namesOf(expressions)) {
            if (x.isEmpty() && name != y)
                x = name;
            else
                y = name;
        }
    }
    settings->xVar = x;
    settings->yVar = y;
    while (settings->xMin.isEmpty() || settings->xMax.isEmpty()) {
        if (!askOptions || !askOptions())
            return nullptr;
        x = settings->xVar;
        y = settings->yVar;
    }
    std::vector<ScriptNode*> arguments;
    ScriptNode* xRange = range(x, settings->xMin, settings->xMax);
    if (!implicit) {
        std::vector<ScriptNode*> plotted;
        std::vector<ScriptNode*> styles{symbol("style")};
        for (ScriptNode* item : items) {
            if (auto* table = dynamic_cast<ScriptTableObject*>(item)) {
                plotted.push_back(discretePoints(table));
                styles.push_back(symbol("points"));
            } else {
                auto* comparison = dynamic_cast<ScriptComparisonObject*>(item);
                plotted.push_back(comparison ? comparison->secondArg()->clone() : item->clone());
                styles.push_back(symbol("lines"));
            }
        }
        arguments.push_back(itemOrList(plotted));
        arguments.push_back(xRange);
        if (!settings->yMin.isEmpty() && !settings->yMax.isEmpty())
            arguments.push_back(range(QStringLiteral("y"), settings->yMin, settings->yMax));
        if (hasTable)
            arguments.push_back(new ScriptListObject(styles));
        return new ScriptFunctionObject(symbol("plot2d"), arguments);
    }
    std::vector<ScriptNode*> equations;
    for (ScriptNode* item : items) {
        if (dynamic_cast<ScriptComparisonObject*>(item))
            equations.push_back(item->clone());
        else
            equations.push_back(new ScriptComparisonObject("=", symbol(y), item->clone()));
    }
    arguments.push_back(itemOrList(equations));
    arguments.push_back(xRange);
    arguments.push_back(range(y, settings->yMin, settings->yMax));
    return new ScriptFunctionObject(symbol("implicit_plot"), arguments);
}

ScriptNode* build3d(E3dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions)
{
    const std::vector<ScriptNode*> items = itemsOf(expressions);
    QString x = settings->xVar;
    QString y = settings->yVar;
    QString z = settings->zVar;
    if (x.isEmpty() || y.isEmpty()) {
        // The first three names, sorted.
        std::vector<QString> names = namesOf(expressions);
        if (names.size() > 3)
            names.resize(3);
        std::sort(names.begin(), names.end());
        names.resize(3);
        auto settle = [&names](QString& variable, const QString& other1, const QString& other2) {
            if (!variable.isEmpty())
                return;
            for (const QString& name : names)
                if (name != other1 && name != other2) {
                    variable = name;
                    return;
                }
        };
        settle(x, y, z);
        settle(y, x, z);
        settle(z, x, y);
    }
    settings->xVar = x;
    settings->yVar = y;
    settings->zVar = z;
    while (settings->xMin.isEmpty() || settings->xMax.isEmpty() || settings->yMin.isEmpty()
           || settings->yMax.isEmpty()) {
        if (!askOptions || !askOptions())
            return nullptr;
        x = settings->xVar;
        y = settings->yVar;
        z = settings->zVar;
    }
    std::vector<ScriptNode*> plotted;
    for (ScriptNode* item : items) {
        auto* comparison = dynamic_cast<ScriptComparisonObject*>(item);
        plotted.push_back(comparison ? comparison->secondArg()->clone() : item->clone());
    }
    std::vector<ScriptNode*> arguments{itemOrList(plotted), range(x, settings->xMin, settings->xMax),
                                       range(y, settings->yMin, settings->yMax)};
    if (!z.isEmpty() && !settings->zMin.isEmpty() && !settings->zMax.isEmpty())
        arguments.push_back(range(z, settings->zMin, settings->zMax));
    return new ScriptFunctionObject(symbol("plot3d"), arguments);
}

namespace {

// The program's own words of a plot call: the plot function, the discrete
// marker of a table's points, the style list and the image option. The
// plotted mathematics, the variables and the bounds are the document's and
// are judged like any request.
void trustPlotWords(ScriptNode* call, MathMaximaMaker::Request& request)
{
    auto* function = dynamic_cast<ScriptFunctionObject*>(call);
    if (!function || function->argCount() == 0)
        return;
    request.trusted.insert(function->argAt(0));
    auto trustDiscrete = [&request](ScriptNode* item) {
        auto* list = dynamic_cast<ScriptListObject*>(item);
        if (list && list->argCount() == 2 && symbolText(list->argAt(0)) == "discrete")
            request.trusted.insert(list->argAt(0));
    };
    if (function->argCount() > 1) {
        ScriptNode* plotted = function->argAt(1);
        trustDiscrete(plotted);
        if (auto* items = dynamic_cast<ScriptListObject*>(plotted))
            for (int i = 0; i < items->argCount(); ++i)
                trustDiscrete(items->argAt(i));
    }
    for (int i = 2; i < function->argCount(); ++i) {
        auto* option = dynamic_cast<ScriptListObject*>(function->argAt(i));
        if (!option || option->argCount() == 0)
            continue;
        const QString word = symbolText(option->argAt(0));
        if (word == QLatin1String("style"))
            for (int k = 0; k < option->argCount(); ++k)
                request.trusted.insert(option->argAt(k));
        else if (word == QLatin1String("xlabel") || word == QLatin1String("ylabel")
                 || word == QLatin1String("legend") || word == QLatin1String("title"))
            for (int k = 0; k < option->argCount(); ++k)
                request.trusted.insert(option->argAt(k));
        else if (word == QLatin1String("gnuplot_out_file") && option->argCount() == 2) {
            request.trusted.insert(option->argAt(0));
            request.trusted.insert(option->argAt(1));
        }
    }
}

MathMaximaMaker::Written written(ScriptNode* call, bool translate)
{
    MathMaximaMaker::Request request;
    request.translate = translate;
    request.plot = true;
    trustPlotWords(call, request);
    return MathMaximaMaker::request(call, request);
}

ScriptNode* text(const std::string& content)
{
    return new ScriptLiteralObject(new ScriptString(content), false, false);
}

ScriptNode* option(const char* word, const std::vector<std::string>& texts)
{
    std::vector<ScriptNode*> items{symbol(word)};
    for (const std::string& content : texts)
        items.push_back(text(content));
    return new ScriptListObject(items);
}

// A plotted expression as Maxima would label it, in the user's spelling.
std::string userForm(ScriptNode* expression, bool translate)
{
    return MaximaAllowList::userText(written(expression, translate).text);
}

std::string userVariable(ScriptNode* range)
{
    auto* list = dynamic_cast<ScriptListObject*>(range);
    return list && list->argCount() > 0 ? symbolText(list->argAt(0)).toStdString() : std::string();
}

bool isDiscrete(ScriptNode* item)
{
    auto* list = dynamic_cast<ScriptListObject*>(item);
    return list && list->argCount() > 0 && symbolText(list->argAt(0)) == "discrete";
}

// Maxima labels the axes with the variables, and the vertical axis, the
// legend or a surface's title with the expressions as it writes them; these
// options give the same labels with the names as the user wrote them. The
// lengths are Maxima's: a longer expression labels no axis and is "fun1",
// "fun2"... in a legend.
std::vector<ScriptNode*> userLabels(ScriptFunctionObject* call, bool translate)
{
    constexpr size_t kLongestAxisLabel = 49;
    constexpr size_t kLongestLegend = 50;
    if (call->argCount() < 3)
        return {};
    const QString verb = symbolText(call->getHead());
    std::vector<ScriptNode*> options{option("xlabel", {userVariable(call->argAt(2))})};
    if (verb != QLatin1String("plot2d") && call->argCount() > 3)
        options.push_back(option("ylabel", {userVariable(call->argAt(3))}));
    if (verb == QLatin1String("implicit_plot"))
        return options;
    ScriptNode* plotted = call->argAt(1);
    auto* several = dynamic_cast<ScriptListObject*>(plotted);
    if (!several || isDiscrete(plotted)) {
        if (isDiscrete(plotted))
            return options;
        const std::string form = userForm(plotted, translate);
        if (verb != QLatin1String("plot2d")) {
            // Maxima's surface takes no title from a legend, only none.
            options.push_back(new ScriptListObject(std::vector<ScriptNode*>{symbol("legend"), symbol("false")}));
            options.push_back(option("title", {form}));
        } else if (form.size() <= kLongestAxisLabel) {
            options.push_back(option("ylabel", {form}));
        }
        return options;
    }
    if (verb != QLatin1String("plot2d"))
        return options; // the several surfaces of one plot are Maxima's "Function" or "Parametric function"
    std::vector<std::string> legend;
    for (int i = 0; i < several->argCount(); ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string form = isDiscrete(several->argAt(i)) ? "discrete" + number
                                                                : userForm(several->argAt(i), translate);
        legend.push_back(form.size() > kLongestLegend ? "fun" + number : form);
    }
    options.push_back(option("legend", legend));
    return options;
}

} // namespace

QString refusal(ScriptNode* call, bool translate)
{
    return MaximaAllowList::message(written(call, translate).refusal);
}

std::set<std::string> packages(ScriptNode* call, bool translate)
{
    return written(call, translate).packages;
}

std::string write(ScriptNode* call, bool translate, const QString& imageFile)
{
    auto* function = dynamic_cast<ScriptFunctionObject*>(call);
    if (function && !imageFile.isEmpty())
        function->attachArguments({option("gnuplot_out_file", {imageFile.toUtf8().toStdString()})});
    std::string request = written(call, translate).text;
    // Only where a name went in its private form: every other plot keeps
    // Maxima's own labels.
    if (function && MaximaAllowList::userText(request) != request) {
        function->attachArguments(userLabels(function, translate));
        request = written(call, translate).text;
    }
    return request;
}

} // namespace MaximaPlotBuilder
