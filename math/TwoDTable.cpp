// Two-dimensional table layout: the header column is as wide as the widest
// row number or the corner name, the header row as high as the column numbers;
// both are measured in the bold style at the first cell's level. Names and
// numbers are HTML-escaped wherever the table writes markup.
#include "math/TwoDTable.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptTwoDTableObject.h"
#include "parsers/PLineParser.h"

#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"
#include "math/ATableParametersCommand.h"
#include "math/MIdentifier.h"
#include "math/MSlot.h"
#include "math/MakeTwoDTableDialog.h"

#include <algorithm>

namespace {

// Lays out, draws and exports a grid whose row and column headings are not cells but are counted
// up from rowStart and columnStart. The names, start values and constraint are settings kept
// beside the MGrid cells; cloning, storing and the dialogs carry them along. computeLayout
// measures the headings together with the cells and leaves the header sizes, row sizes and gaps in
// shared fields. draw repeats the same sums to place rules and numbers, so a change to one calls
// for a change to the other.
QString number(int n)
{
    return QString::number(n, 10);
}

} // namespace

TwoDTable::TwoDTable() = default;

TwoDTable::TwoDTable(QString const& name, QString const& rowName, int firstRow, int rows,
                     QString const& columnName, int firstColumn, int columnCount, QString const& condition)
    : MGrid(columnCount, rows), variable(name), rowVariable(rowName), rowStart(firstRow),
      columnVariable(columnName), columnStart(firstColumn), constraint(condition)
{}

TwoDTable::TwoDTable(std::vector<Column*> const& made) : MGrid(made) {}

// Copies the settings but no cells. A new setting has to be added here and in writeTo and
// readFrom, or copies and stored tables would lose it.
void TwoDTable::copySettingsTo(TwoDTable* other) const
{
    other->variable = variable;
    other->rowVariable = rowVariable;
    other->rowStart = rowStart;
    other->columnVariable = columnVariable;
    other->columnStart = columnStart;
    other->constraint = constraint;
}

MGrid* TwoDTable::cloneHolder() const
{
    auto* holder = new TwoDTable();
    copySettingsTo(holder);
    return holder;
}

EElement* TwoDTable::clone(TResolver* resolver)
{
    // The holder already carries the settings, so cloneInto receives a table with its names and
    // start values in place.
    return cloneInto(cloneHolder(), resolver);
}

// The settings come before the grid, in an order that readFrom repeats field by field.
void TwoDTable::writeTo(TOutStream* out)
{
    out->writeQString(variable);
    out->writeQString(rowVariable);
    out->writeInt(rowStart);
    out->writeQString(columnVariable);
    out->writeInt(columnStart);
    out->writeQString(constraint);
    MGrid::writeTo(out);
}

// The expression name may be empty, but both index names are required. The names are checked
// before any of the grid is read.
void TwoDTable::readFrom(TInStream* in)
{
    variable = in->readQString();
    rowVariable = in->readQString();
    rowStart = in->readInt();
    columnVariable = in->readQString();
    columnStart = in->readInt();
    constraint = in->readQString();
    // The names reach the page as markup and the engines as symbols; a body
    // whose names are not identifiers did not come from this program.
    if ((!variable.isEmpty() && !MIdentifier::isIdentifier(variable))
        || !MIdentifier::isIdentifier(rowVariable) || !MIdentifier::isIdentifier(columnVariable))
        throw TIOException("two-dimensional table with a bad variable name");
    MGrid::readFrom(in);
}

void TwoDTable::writeToText(TextStream* out) const
{
    out->writeQString(variable);
    for (int c = 0; c < getColumnCount(); ++c) {
        // Here the tab comes before each entry, as the row number already fills the first place.
        // With the name f, columns from 1 and rows from 5, two columns begin as f, tab, 1, tab, 2,
        // return, 5, tab and the first cell.
        out->writeCharacter('\t');
        out->writeQString(number(columnStart + c));
    }
    out->writeCharacter('\r');
    for (int r = 0; r < rowCount_; ++r) {
        // The heading line has already written its own return, so the first row adds none and no
        // return follows the last.
        if (r > 0)
            out->writeCharacter('\r');
        out->writeQString(number(rowStart + r));
        for (int c = 0; c < getColumnCount(); ++c) {
            out->writeCharacter('\t');
            if (r < getColumn(c)->getCellCount())
                getList(c, r)->writeToText(out);
        }
    }
}

void TwoDTable::exportToTeX(ETeXWriter* out) const
{
    // The headers are text in a tabular cell: each goes in a group of its own,
    // so that the box its text opens is closed before the next "&".
    auto header = [out](const QString& text) {
        out->startGroup(false);
        out->writeQString(text);
        out->endGroup(false);
    };
    // The first c is the column of row numbers, so two table columns give four bars and three c's.
    out->writeString("\\begin{tabular}{|c|");
    for (int c = 0; c < getColumnCount(); ++c)
        out->writeString("c|");
    out->writeString("} \\hline ");
    header(variable);
    for (int c = 0; c < getColumnCount(); ++c) {
        out->writeString(" & ");
        header(number(columnStart + c));
    }
    out->writeString(" \\\\ \\hline ");
    for (int r = 0; r < rowCount_; ++r) {
        header(number(rowStart + r));
        for (int c = 0; c < getColumnCount(); ++c) {
            if (r >= getColumn(c)->getCellCount())
                continue;
            out->writeString(" & $");
            MSlot::exportToTeX(getList(c, r), out, false);
            out->writeCharacter('$');
        }
        out->writeString(" \\\\ ");
    }
    out->writeString("\\hline \\end{tabular}");
}

bool TwoDTable::hasHTMLForm() const
{
    // Only cells can rule out HTML. The headings are plain names and numbers, which writeHTML can
    // write in any case.
    for (Column* column : columns_)
        for (int r = 0; r < column->getCellCount(); ++r)
            if (!column->getComponentList(r)->hasHTMLForm())
                return false;
    return true;
}

void TwoDTable::writeHTML(EHTMLWriter* out) const
{
    out->writeRaw("<table>\n<tr><th>");
    out->writeText(variable);
    out->writeRaw("</th>");
    for (int c = 0; c < getColumnCount(); ++c) {
        out->writeRaw("<th>");
        out->writeText(number(columnStart + c));
        out->writeRaw("</th>");
    }
    out->writeRaw("</tr>\n");
    // Starts at row 0, since the heading row is generated and takes up no cells.
    for (int r = 0; r < rowCount_; ++r) {
        out->writeRaw("<tr><th>");
        out->writeText(number(rowStart + r));
        out->writeRaw("</th>");
        for (Column* column : columns_) {
            out->writeRaw("<td>");
            if (r < column->getCellCount())
                column->getComponentList(r)->writeHTML(out);
            out->writeRaw("</td>");
        }
        out->writeRaw("</tr>\n");
    }
    out->writeRaw("</table>");
}

bool TwoDTable::respondsToCommand(int id)
{
    // The same number is tested in reactToCommand. The two tests must agree, or the command would
    // be offered without being carried out here.
    return id == 144 || MGrid::respondsToCommand(id);
}

TTarvolinCommand* TwoDTable::reactToCommand(int id)
{
    if (id == 144)
        return new ATableParametersCommand(this);
    return MGrid::reactToCommand(id);
}

void TwoDTable::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    int N = rowCount_;
    EFontBox box;
    int dh;
    int midline;
    {
        MSlot::LevelScope level(g, firstCellLevel());
        g->setStyle(2);
        // The corner name gives the first values for the header's ascent, descent and width; the
        // row and column numbers can only enlarge them.
        g->tightFrame(variable, box);
        headerAscent_ = box.top;
        dh = box.bottom;
        headerWidth_ = box.width;
        // The row sizes are cleared and then start from the row numbers, before the columns are
        // laid out, so that the numbers take part in the row heights.
        rowAscents_.assign(size_t(N), 0);
        rowDescents_.assign(size_t(N), 0);
        for (int r = 0; r < N; ++r) {
            g->tightFrame(number(rowStart + r), box);
            rowAscents_[size_t(r)] = box.top;
            rowDescents_[size_t(r)] = box.bottom;
            headerWidth_ = std::max(headerWidth_, box.width);
        }
        // This is odd by construction: a spacing of 2 gives 5. In draw, G / 2 is therefore the
        // spacing again and G % 2 is 1.
        gap_ = 2 * g->spacing() + 1;
        midline = g->midlineHeight();
    }
    extraSpacing_ = extraColumnSpacing(g);
    int S = 0;
    for (int c = 0; c < getColumnCount(); ++c) {
        Column* column = getColumn(c);
        {
            // The scope ends before layOutColumnCells is called, so the cells start from the outer
            // level and not from the lowered one.
            MSlot::LevelScope level(g, firstCellLevel());
            g->setStyle(2);
            g->tightFrame(number(columnStart + c), box);
        }
        // Ascents are negative, so the smaller value is the taller one: of -8 and -10 the header
        // keeps -10.
        headerAscent_ = std::min(headerAscent_, box.top);
        dh = std::max(dh, box.bottom);
        column->width = box.width;
        layOutColumnCells(g, column, N);
        S += column->width + gap_;
    }
    const int H = rowsHeight(N);
    // The body alone is centred on the midline, and the header row is added above it. With midline
    // -4 and H 60 the body runs from -34 to 26.
    int bodyAscent = midline - H / 2;
    coreDescent_ = midline + H / 2;
    // With gap_ 5, extraSpacing_ 1 and headerWidth_ 12 this is 5 + 2 + 1 + 12 = 20. Two columns of
    // width 10 make S 30, and with one space between them coreWidth_ is 51.
    leftWidth_ = gap_ + gap_ / 2 + extraSpacing_ + headerWidth_;
    rightWidth_ = 0;
    coreWidth_ = leftWidth_ + S + std::max(0, getColumnCount() - 1) * extraSpacing_;
    // A headerAscent_ of -10 and dh 3, with the same gaps, give -10 - 9 = -19. Added to a body
    // ascent of -34, the core starts at -53.
    extraAscent_ = headerAscent_ - (dh + gap_ + extraSpacing_);
    extraDescent_ = 0;
    coreAscent_ = bodyAscent + extraAscent_;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void TwoDTable::draw(EGraphics* g)
{
    MGrid::draw(g);
    // The numbers were measured at this level and in this style, so both must be set again for the
    // drawn text to fit its space.
    MSlot::LevelScope level(g, firstCellLevel());
    g->setStyle(2);
    QRect core = getCoreLocation();
    int X = core.left(), Y1 = basepoint_.y() + coreAscent_, Y2 = basepoint_.y() + coreDescent_;
    int Hh = Y2 - Y1, W = coreWidth_, G = gap_, E = extraSpacing_;
    // Goes up the left side, across the top and down the right. The bottom is left open because
    // the rule under the last row closes it.
    g->movePen(QPoint(X, Y2));
    g->drawLine(0, -Hh);
    g->drawLine(W - 1, 0);
    g->drawLine(0, Hh);
    // The shared baseline of the heading row: half a gap below the top, then down by the header's
    // ascent. A headerAscent_ of -10 and G 5 put it 12 below Y1.
    int yh = Y1 - headerAscent_ + G / 2;
    if (!variable.isEmpty()) {
        // Right-aligned in the header column, as the row numbers are below: in a width of 12, a
        // name 8 wide starts 4 further in.
        g->movePen(QPoint(X + G / 2 + headerWidth_ - g->measureString(variable), yh));
        g->drawText(variable);
    }
    // First line of the double rule beside the row numbers. With leftWidth_ 20, E 1 and G 5 it
    // stands at X + 18, and the loop draws the second at X + 20 as the left edge of column 0.
    int x = X + leftWidth_ - E - (G % 2);
    g->movePen(QPoint(x, Y1));
    g->drawLine(0, Hh);
    x += E + (G % 2);
    for (int c = 0; c < getColumnCount(); ++c) {
        g->movePen(QPoint(x, Y1));
        g->drawLine(0, Hh);
        QString n = number(columnStart + c);
        // Centres the number in its column: a width of 30 and a number 10 wide leave 10 on each
        // side, after half a gap.
        g->movePen(QPoint(x + G / 2 + (getColumn(c)->width - g->measureString(n)) / 2, yh));
        g->drawText(n);
        x += getColumn(c)->width + G + E;
    }
    // With extraAscent_ -19, E 1 and G 5, the double rule under the headings falls 17 and 19 below
    // Y1. The second line is where the body starts.
    int y = Y1 - extraAscent_ - E - (G % 2);
    g->movePen(QPoint(X, y));
    g->drawLine(W - 1, 0);
    y += E + (G % 2);
    g->movePen(QPoint(X, y));
    g->drawLine(W - 1, 0);
    for (int r = 0; r < rowCount_; ++r) {
        QString n = number(rowStart + r);
        g->movePen(
            QPoint(X + G / 2 + headerWidth_ - g->measureString(n), y + G / 2 - rowAscents_[size_t(r)] + 1));
        g->drawText(n);
        // Moves down by the row's full height and gaps: descent 3, G 5, E 1 and ascent -10 make
        // 19.
        y += rowDescents_[size_t(r)] + G + E - rowAscents_[size_t(r)];
        g->movePen(QPoint(X, y));
        g->drawLine(W - 1, 0);
    }
}

void TwoDTable::doEditDialog()
{
    QWidget* parent = nullptr;
    // Without a document or a view the dialog simply opens with no parent.
    if (EDocument* document = getDocument())
        if (TView* view = document->getView())
            parent = view->dialogParent();
    MakeTwoDTableDialog dialog(parent);
    dialog.fromTable(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The table is written to only after the dialog is accepted, so cancelling leaves it as it
    // was. New names or start values can alter the header sizes, hence the change mark that
    // follows.
    dialog.toTable(this);
    markChanged(true);
}

TwoDTable* TwoDTable::doCreationDialog(QWidget* parent)
{
    MakeTwoDTableDialog dialog(parent);
    // Cancelling yields null, which the caller has to expect.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.getTable();
}

namespace {

// An index variable with its first and last value.
ScriptNode* indexRange(ScriptPosition* position, QString const& name, int first, int count)
{
    // The last value is inclusive: a first value of 5 with a count of 3 ends at 7.
    std::vector<ScriptNode*> parts{
        MScriptForms::symbol(position, name.toLocal8Bit().toStdString()),
        new ScriptNumberObject(position, new ScriptString(QString::number(first).toStdString())),
        new ScriptNumberObject(position, new ScriptString(QString::number(first + count - 1).toStdString()))};
    return new ScriptListObject(parts);
}

} // namespace

// Expression variable, row and column ranges, the constraint (true when
// none) and the cells row by row, an empty cell being "kxEmpty".
ScriptObject* TwoDTable::getScriptForm(ScriptPosition* position)
{
    // A table may have no expression name, and an unknown then takes its place so that the later
    // parts keep their positions.
    ScriptNode* expression = variable.isEmpty()
                                 ? MScriptForms::unknown(position)
                                 : MScriptForms::symbol(position, variable.toLocal8Bit().toStdString());
    ScriptNode* rows = indexRange(position, rowVariable, rowStart, getRowCount());
    ScriptNode* cols = indexRange(position, columnVariable, columnStart, getColumnCount());
    ScriptNode* condition = constraint.isEmpty()
                                ? static_cast<ScriptNode*>(ScriptAtom::trueNode)
                                : PLineParser(constraint.toLocal8Bit().toStdString()).doParse();
    std::vector<ScriptNode*> rowLists;
    // Turns the stored columns into one list per row, in the same order as the row range, so that
    // the first list belongs to rowStart.
    for (int r = 0; r < getRowCount(); ++r) {
        std::vector<ScriptNode*> cells;
        for (int c = 0; c < getColumnCount(); ++c)
            cells.push_back(MScriptForms::cell(getList(c, r)));
        rowLists.push_back(new ScriptListObject(cells));
    }
    return new ScriptTwoDTableObject(position, expression, rows, cols, condition,
                                     new ScriptListObject(position, rowLists));
}
