// The plot call of a 2-d, implicit or 3-d plot, as trees the input writer
// turns into text; document text in it stays data (strings, names, numbers),
// and the builder's own words are known by the nodes it made, not by their
// spelling.
#include "calculation/maxima/MaximaPlotBuilder.h"

#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptRealValue.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTableObject.h"
#include "mathmodel/VarsVisitor.h"
#include "parsers/PLineParser.h"

#include <algorithm>
#include <vector>

namespace {

using Own = std::unordered_set<const ScriptNode*>;

// A symbol of the document's: an axis variable.
ScriptSymbolObject* symbol(const QString& text)
{
    return new ScriptSymbolObject(text.toLatin1().toStdString());
}

// A word of the plot's own.
ScriptNode* word(const char* text, Own& own)
{
    ScriptNode* node = new ScriptSymbolObject(std::string(text));
    own.insert(node);
    return node;
}

ScriptNode* owned(ScriptNode* node, Own& own)
{
    own.insert(node);
    return node;
}

QString symbolText(ScriptNode* node)
{
    auto* found = dynamic_cast<ScriptSymbolObject*>(node);
    return found ? QString::fromLatin1(found->text().c_str()) : QString();
}

// A bound as typed, read as the plot dialogs check it (1.5e-3 is a number):
// its expression, or, when the text is no expression, the text itself, which
// is refused with a message naming it.
ScriptNode* bound(const QString& text)
{
    PLineParser parser(text.toUtf8().toStdString(), nullptr, PLineParser::Numbers::kBound);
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

ScriptNode* discretePoints(ScriptTableObject* table, Own& own)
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
    return new ScriptListObject(
        std::vector<ScriptNode*>{word("discrete", own), new ScriptListObject(points)});
}

} // namespace

namespace MaximaPlotBuilder {

Call build2d(E2dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions)
{
    Call call;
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
            return Call();
        x = settings->xVar;
        y = settings->yVar;
    }
    std::vector<ScriptNode*> arguments;
    ScriptNode* xRange = range(x, settings->xMin, settings->xMax);
    call.ranges.push_back({0, x, settings->xMin, settings->xMax});
    if (!implicit) {
        std::vector<ScriptNode*> plotted;
        std::vector<ScriptNode*> styles{word("style", call.own)};
        for (ScriptNode* item : items) {
            if (auto* table = dynamic_cast<ScriptTableObject*>(item)) {
                plotted.push_back(discretePoints(table, call.own));
                styles.push_back(word("points", call.own));
            } else {
                auto* comparison = dynamic_cast<ScriptComparisonObject*>(item);
                plotted.push_back(comparison ? comparison->secondArg()->clone() : item->clone());
                styles.push_back(word("lines", call.own));
            }
        }
        arguments.push_back(itemOrList(plotted));
        arguments.push_back(xRange);
        if (!settings->yMin.isEmpty() && !settings->yMax.isEmpty()) {
            // The vertical range of an explicit plot is Maxima's word y.
            arguments.push_back(new ScriptListObject(
                std::vector<ScriptNode*>{word("y", call.own), bound(settings->yMin), bound(settings->yMax)}));
            call.ranges.push_back({1, QStringLiteral("y"), settings->yMin, settings->yMax});
        }
        if (hasTable)
            arguments.push_back(owned(new ScriptListObject(styles), call.own));
        call.tree = new ScriptFunctionObject(word("plot2d", call.own), arguments);
        return call;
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
    call.ranges.push_back({1, y, settings->yMin, settings->yMax});
    call.tree = new ScriptFunctionObject(word("implicit_plot", call.own), arguments);
    return call;
}

Call build3d(E3dPlotSettings* settings, ScriptList* expressions, const AskOptions& askOptions)
{
    Call call;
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
            return Call();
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
    call.ranges = {{0, x, settings->xMin, settings->xMax}, {1, y, settings->yMin, settings->yMax}};
    if (!settings->zMin.isEmpty() && !settings->zMax.isEmpty()) {
        // The vertical range of a surface is Maxima's word z, whatever the
        // third name: Maxima takes no other there.
        arguments.push_back(new ScriptListObject(
            std::vector<ScriptNode*>{word("z", call.own), bound(settings->zMin), bound(settings->zMax)}));
        call.ranges.push_back({2, QStringLiteral("z"), settings->zMin, settings->zMax});
    }
    call.tree = new ScriptFunctionObject(word("plot3d", call.own), arguments);
    return call;
}

namespace {

MathMaximaMaker::Written written(ScriptNode* tree, const Own& own, bool translate)
{
    MathMaximaMaker::Request request;
    request.translate = translate;
    request.plot = true;
    request.trusted = own;
    return MathMaximaMaker::request(tree, request);
}

// A text of the plot's own: a file name, or a label whose characters gnuplot
// could read as more than text are blanks (MaximaAllowList::labelText).
ScriptNode* text(const std::string& content, Own& own)
{
    return owned(new ScriptLiteralObject(new ScriptString(content), false, false), own);
}

ScriptNode* option(const char* name, const std::vector<std::string>& texts, Own& own)
{
    std::vector<ScriptNode*> items{word(name, own)};
    for (const std::string& content : texts)
        items.push_back(text(content, own));
    return owned(new ScriptListObject(items), own);
}

ScriptNode* labels(const char* name, const std::vector<std::string>& texts, Own& own)
{
    std::vector<std::string> readable;
    for (const std::string& content : texts)
        readable.push_back(MaximaAllowList::labelText(content));
    return option(name, readable, own);
}

// A plotted expression as Maxima would label it, in the user's spelling.
std::string userForm(ScriptNode* expression, const Own& own, bool translate)
{
    return MaximaAllowList::userText(written(expression, own, translate).text);
}

std::string userVariable(ScriptNode* range)
{
    auto* list = dynamic_cast<ScriptListObject*>(range);
    return list && list->argCount() > 0 ? symbolText(list->argAt(0)).toStdString() : std::string();
}

bool isDiscrete(ScriptNode* item, const Own& own)
{
    auto* list = dynamic_cast<ScriptListObject*>(item);
    return list && list->argCount() > 0 && own.count(list->argAt(0));
}

// Maxima labels the axes with the variables, and the vertical axis, the
// legend or a surface's title with the expressions as it writes them, which
// are the private forms of the user's names; these options give the same
// labels in the user's spelling. The lengths are Maxima's: a longer
// expression labels no axis and is "fun1", "fun2"... in a legend.
std::vector<ScriptNode*> userLabels(ScriptFunctionObject* call, Own& own, bool translate)
{
    constexpr size_t kLongestAxisLabel = 49;
    constexpr size_t kLongestLegend = 50;
    if (call->argCount() < 3)
        return {};
    const QString verb = symbolText(call->getHead());
    std::vector<ScriptNode*> options{labels("xlabel", {userVariable(call->argAt(2))}, own)};
    if (verb != QLatin1String("plot2d") && call->argCount() > 3)
        options.push_back(labels("ylabel", {userVariable(call->argAt(3))}, own));
    if (verb == QLatin1String("implicit_plot"))
        return options;
    ScriptNode* plotted = call->argAt(1);
    auto* several = dynamic_cast<ScriptListObject*>(plotted);
    if (!several || isDiscrete(plotted, own)) {
        if (isDiscrete(plotted, own))
            return options;
        const std::string form = userForm(plotted, own, translate);
        if (verb != QLatin1String("plot2d")) {
            // Maxima's surface takes no title from a legend, only none.
            options.push_back(
                owned(new ScriptListObject(std::vector<ScriptNode*>{word("legend", own), word("false", own)}),
                      own));
            options.push_back(labels("title", {form}, own));
        } else if (form.size() <= kLongestAxisLabel) {
            options.push_back(labels("ylabel", {form}, own));
        }
        return options;
    }
    if (verb != QLatin1String("plot2d"))
        return options; // the several surfaces of one plot are Maxima's "Function" or "Parametric function"
    std::vector<std::string> legend;
    for (int i = 0; i < several->argCount(); ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string form = isDiscrete(several->argAt(i), own)
                                     ? "discrete" + number
                                     : userForm(several->argAt(i), own, translate);
        legend.push_back(form.size() > kLongestLegend ? "fun" + number : form);
    }
    options.push_back(labels("legend", legend, own));
    return options;
}

// Maxima's words for a range it would not draw, before the range it found.
const char kRefusedRange[] = "range must be of the form [variable, min, max]; found:";

// The list Maxima printed at or after `from`, brackets and all (it may break
// the line before it); empty when none closes.
QString printedList(const QString& text, int from)
{
    const int open = text.indexOf(QLatin1Char('['), from);
    int depth = 0;
    for (int i = std::max(open, 0); open >= 0 && i < text.size(); ++i) {
        if (text[i] == QLatin1Char('['))
            ++depth;
        else if (text[i] == QLatin1Char(']') && --depth == 0)
            return text.mid(open, i - open + 1);
    }
    return QString();
}

// Why Maxima refused the bounds it found, judged as the dialog judges typed
// ones: it floats both and wants the first below the second.
void judge(ScriptNode* low, ScriptNode* high, GRangeRefusal* refusal)
{
    using ScriptRealValue::Value;
    const Value a = ScriptRealValue::of(low);
    const Value b = ScriptRealValue::of(high);
    refusal->atMaximum = false;
    if (a.kind == Value::kNone) {
        refusal->reason = GRangeRefusal::kNoNumber;
    } else if (b.kind == Value::kNone) {
        refusal->reason = GRangeRefusal::kNoNumber;
        refusal->atMaximum = true;
    } else if (a.kind == Value::kReal && b.kind == Value::kReal && !(a.x < b.x)) {
        refusal->reason = GRangeRefusal::kNotBelow;
    } else {
        // A bound only Maxima can value: that one, or the order, is wrong.
        refusal->reason = GRangeRefusal::kUnclear;
        refusal->atMaximum = a.kind == Value::kReal && b.kind == Value::kUnknown;
    }
}

} // namespace

bool refusedRange(const QString& answer, const std::vector<Range>& sent, GRangeRefusal* refusal)
{
    const int at = answer.indexOf(QLatin1String(kRefusedRange));
    if (at < 0)
        return false;
    const QString found = printedList(answer, at + int(sizeof(kRefusedRange)) - 1);
    // Read into a registry of its own: the answer comes on the GUI thread,
    // where no arena may be, or one a sweep must not find these nodes in.
    ScriptNodeRegistry nodes;
    ScriptNodeStoreScope scope(&nodes);
    PMaximaParser parser(found.toUtf8().toStdString());
    auto* list = dynamic_cast<ScriptListObject*>(parser.doParse());
    bool named = false;
    if (list && !parser.failed() && list->argCount() == 3) {
        const QString variable = symbolText(list->argAt(0));
        const auto range = std::find_if(sent.begin(), sent.end(),
                                        [&variable](const Range& r) { return r.variable == variable; });
        if (range != sent.end()) {
            named = true;
            refusal->axis = range->axis;
            refusal->minimum = range->minimum;
            refusal->maximum = range->maximum;
            judge(list->argAt(1), list->argAt(2), refusal);
        }
    }
    ScriptNode::deleteAll();
    return named;
}

QString refusal(const Call& call, bool translate)
{
    return MaximaAllowList::message(written(call.tree, call.own, translate).refusal);
}

std::set<std::string> packages(const Call& call, bool translate)
{
    return written(call.tree, call.own, translate).packages;
}

std::string write(Call& call, bool translate, const QString& imageFile)
{
    auto* function = dynamic_cast<ScriptFunctionObject*>(call.tree);
    if (function && !imageFile.isEmpty())
        function->attachArguments({option("gnuplot_out_file", {imageFile.toUtf8().toStdString()}, call.own)});
    if (function)
        function->attachArguments(userLabels(function, call.own, translate));
    return written(call.tree, call.own, translate).text;
}

} // namespace MaximaPlotBuilder
