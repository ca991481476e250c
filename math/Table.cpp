// Table drawing: an outer frame, a rule between columns, a doubled rule under
// the header row and single rules between the other rows.
#include "math/Table.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptTableObject.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"
#include "math/MakeTableDialog.h"

// Writes a grid of cells as text, TeX, HTML, script lists or a ruled drawing. computeLayout first
// decides from the table's surroundings whether the cells or only a short tag are shown, and keeps
// the answer in plotForm_. setBasepoint, draw and exportToTeX follow that flag, so a layout has to
// come before them whenever the table has moved. In cell form the measuring and placing are left
// to MGrid, and draw adds the rules from the measurements found there.
char const* const Table::gTagText = "-data-";

EElement* Table::clone(TResolver* resolver)
{
    return cloneInto(new Table(), resolver);
}

int Table::frameLeftWidth(EGraphics* g)
{
    MSlot::LevelScope level(g, firstCellLevel());
    return g->spacing();
}

bool Table::hasHTMLForm() const
{
    // A single cell without an HTML form rules out the whole table. Each column is walked to its
    // own length, so a short column does not count against it.
    for (Column* column : columns_)
        for (int r = 0; r < column->getCellCount(); ++r)
            if (!column->getComponentList(r)->hasHTMLForm())
                return false;
    return true;
}

void Table::writeHTML(EHTMLWriter* out) const
{
    out->writeRaw("<table align=\"center\" border=\"1\">\n<tr>");
    for (Column* column : columns_) {
        out->writeRaw("<th align=\"center\">");
        // Row 0 is read without the length test used for later rows, so each column needs at least
        // one cell.
        column->getComponentList(0)->writeHTML(out);
        out->writeRaw("</th>");
    }
    out->writeRaw("</tr>\n");
    for (int r = 1; r < rowCount_; ++r) {
        out->writeRaw("<tr>");
        for (Column* column : columns_) {
            out->writeRaw("<td align=\"center\">");
            // A column too short for this row still gets its empty td, which keeps the columns to
            // its right in place.
            if (r < column->getCellCount())
                column->getComponentList(r)->writeHTML(out);
            out->writeRaw("</td>");
        }
        out->writeRaw("</tr>\n");
    }
    out->writeRaw("</table>");
}

void Table::writeToText(TextStream* out) const
{
    for (int r = 0; r < rowCount_; ++r) {
        if (r > 0)
            out->writeCharacter('\r');
        for (int c = 0; c < getColumnCount(); ++c) {
            if (r < getColumn(c)->getCellCount())
                getList(c, r)->writeToText(out);
            // The tab follows each cell, the last one included, and is written even for a missing
            // cell: two columns and two rows give a, tab, b, tab, return, c, tab, d, tab.
            out->writeCharacter('\t');
        }
    }
}

void Table::exportToTeX(ETeXWriter* out) const
{
    if (plotForm_) {
        out->writeString(gTagText);
        return;
    }
    out->writeString("\\begin{tabular}{|");
    for (int c = 0; c < getColumnCount(); ++c)
        out->writeString("c|");
    out->writeString("} \\hline ");
    for (int r = 0; r < rowCount_; ++r) {
        for (int c = 0; c < getColumnCount(); ++c) {
            if (r < getColumn(c)->getCellCount()) {
                out->writeCharacter('$');
                MSlot::exportToTeX(getList(c, r), out, false);
                out->writeCharacter('$');
            }
            if (c + 1 < getColumnCount())
                out->writeString(" & ");
        }
        out->writeString(" \\\\ ");
        if (r == 0)
            out->writeString("\\hline ");
    }
    out->writeString("\\hline \\end{tabular}");
}

void Table::computeLayout(EGraphics* g)
{
    // The plot element lives with the document features; a table knows it
    // only by its tag.
    bool wasPlotForm = plotForm_;
    plotForm_ = false;
    // Only the element two steps up the parent chain is tested. If a link is missing the flag
    // stays false, so a table taken out of a plot shows its cells again.
    if (EContainer* list = getParent()) {
        EElement* e = list->elementCast();
        if (e) {
            if (EContainer* up = e->getParent())
                if (EElement* holder = up->elementCast())
                    plotForm_ = holder->variety() == gTagEP2d;
        }
    }
    // Both forms keep their size in the same core fields, so a switch must mark the old
    // measurements as out of date.
    if (plotForm_ != wasPlotForm)
        changed_ = true;
    if (!plotForm_) {
        MGrid::computeLayout(g);
        return;
    }
    g->setStyle(0);
    QRect box = g->textFrame(QString::fromLatin1(gTagText));
    coreAscent_ = box.top();
    coreDescent_ = box.bottom();
    // QRect's right edge is the last pixel inside, hence the 1: edges 0 and 29 make a width of 30.
    coreWidth_ = box.right() - box.left() + 1;
    changed_ = false;
    resetToCore();
}

void Table::setBasepoint(QPoint const& p)
{
    if (plotForm_)
        ELineLayout::setBasepoint(p);
    else
        MGrid::setBasepoint(p);
}

void Table::draw(EGraphics* g)
{
    if (plotForm_) {
        g->movePen(basepoint_);
        g->setStyle(0);
        g->drawText(QString::fromLatin1(gTagText));
        return;
    }
    MGrid::draw(g);
    QRect core = getCoreLocation();
    int X = core.left(), Y1 = core.top(), W = coreWidth_, H = coreDescent_ - coreAscent_;
    int G = gap_, E = extraSpacing_;
    g->movePen(QPoint(X, Y1));
    // The four strokes are relative and end where they began. With W 50 and H 30 they reach 49 and
    // 29, the last pixels inside the core.
    g->drawLine(W - 1, 0);
    g->drawLine(0, H - 1);
    g->drawLine(1 - W, 0);
    g->drawLine(0, 1 - H);
    int x = X + leftWidth_;
    for (int c = 0; c + 1 < getColumnCount(); ++c) {
        x += getColumn(c)->width + G;
        g->movePen(QPoint(x, Y1));
        g->drawLine(0, H - 1);
        x += E;
    }
    // Subtracting the negative ascent adds the height above the baseline: descent 3, G 5,
    // extraAscent_ 0 and ascent -10 put the first header rule 18 below the top. The second follows
    // E + 1 lower.
    int y = Y1 + rowDescents_[0] + G - extraAscent_ - rowAscents_[0];
    g->movePen(QPoint(X, y));
    g->drawLine(W - 1, 0);
    y += E + 1;
    g->movePen(QPoint(X, y));
    g->drawLine(W - 1, 0);
    // Stops before the last row, whose lower edge is the frame itself.
    for (int r = 1; r + 1 < rowCount_; ++r) {
        y += rowDescents_[size_t(r)] + G + E - rowAscents_[size_t(r)];
        g->movePen(QPoint(X, y));
        g->drawLine(W - 1, 0);
    }
}

Table* Table::doCreationDialog(QWidget* parent)
{
    MakeTableDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.countsAreValid())
        return nullptr;
    return new Table(dialog.columns(), dialog.rows());
}

// Row by row; an empty cell is the symbol "kxEmpty".
ScriptObject* Table::getScriptForm(ScriptPosition* position)
{
    // The grid is stored by columns but the script form wants rows, so two columns of three cells
    // become three lists of two.
    std::vector<ScriptNode*> rows;
    for (int r = 0; r < getRowCount(); ++r) {
        std::vector<ScriptNode*> cells;
        for (int c = 0; c < getColumnCount(); ++c)
            cells.push_back(MScriptForms::cell(getList(c, r)));
        rows.push_back(new ScriptListObject(cells));
    }
    return new ScriptTableObject(position, rows);
}
