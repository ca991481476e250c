// The brackets are drawn as lines G - 1 pixels long at the top and bottom of
// uprights at the grid's two edges; an absolute-value group around a lone
// matrix turns them off.
#include "math/MMatrix.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptMatrixObject.h"

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"
#include "math/MakeMatrixDialog.h"

// The copy starts with brackets shown, whatever this matrix had, because showBraces_ isn't carried
// over; its own first layout decides them again.
EElement* MMatrix::clone(TResolver* resolver)
{
    return cloneInto(new MMatrix(), resolver);
}

// The old bracket choice belonged to the old place, so a move falls back to brackets until the
// next layout decides. The change mark keeps a layout measured without brackets from counting as
// valid.
void MMatrix::setParent(EContainer* parent)
{
    EStructComp::setParent(parent);
    if (!showBraces_) {
        showBraces_ = true;
        markChanged(true);
    }
}

void MMatrix::setShowBraces(bool show)
{
    if (show != showBraces_) {
        showBraces_ = show;
        markChanged(true);
    }
}

// Answers false only when the parent list holds this matrix alone and the list's own parent is a
// text group tagged gTagAbsV. One more element beside the matrix, making the count 2, brings the
// brackets back, as does having no parent list.
bool MMatrix::wantsBraces() const
{
    auto* list = dynamic_cast<ECompList*>(getParent());
    bool lone = false;
    if (list && list->getCount() == 1) {
        auto* group =
            dynamic_cast<ETextComp*>(list->getParent() ? list->getParent()->elementCast() : nullptr);
        lone = group && group->variety() == gTagAbsV;
    }
    return !lone;
}

void MMatrix::decideBraces()
{
    const bool wanted = wantsBraces();
    if (showBraces_ != wanted) {
        showBraces_ = wanted;
        // A neighbour added or removed can change the answer while the matrix itself stays
        // untouched. Without this flag MSlot::layoutStillValid could accept a layout measured with
        // the old frame.
        changed_ = true;
    }
}

// The other three frame sides default to this value in MGrid: a spacing of 3 gives 3 left and
// right, -3 extra ascent and 3 extra descent. Without brackets all four are zero.
int MMatrix::frameLeftWidth(EGraphics* g)
{
    if (!showBraces_)
        return 0;
    MSlot::LevelScope level(g, firstCellLevel());
    return g->spacing();
}

void MMatrix::computeLayout(EGraphics* g)
{
    // Must come before the grid's layout, because frameLeftWidth depends on the choice.
    decideBraces();
    MGrid::computeLayout(g);
}

void MMatrix::draw(EGraphics* g)
{
    if (showBraces_) {
        int G = gap_;
        QPoint P = basepoint_;
        // Each bracket is one pen stroke from the bottom inner end. With G = 4 the left one runs 3
        // pixels left, up the height and 3 back. Ascent is negative upwards, so -20 and 10 give an
        // upright of -30.
        g->movePen(QPoint(P.x() + G, P.y() + coreDescent_));
        g->drawLine(1 - G, 0);
        g->drawLine(0, coreAscent_ - coreDescent_);
        g->drawLine(G - 1, 0);
        g->movePen(QPoint(P.x() + coreWidth_ - G, P.y() + coreDescent_));
        g->drawLine(G, 0);
        g->drawLine(0, coreAscent_ - coreDescent_);
        g->drawLine(-G, 0);
    }
    MGrid::draw(g);
}

void MMatrix::writeToText(TextStream* out) const
{
    out->writeCharacter('[');
    for (int r = 0; r < rowCount_; ++r) {
        if (r > 0)
            out->writeCharacter(',');
        out->writeCharacter('[');
        for (int c = 0; c < getColumnCount(); ++c) {
            if (c > 0)
                out->writeCharacter(',');
            // A cell missing from a short column is left blank, but its comma is still written, so
            // later cells keep their column.
            if (r < getColumn(c)->getCellCount())
                getList(c, r)->writeToText(out);
        }
        out->writeCharacter(']');
    }
    out->writeCharacter(']');
}

void MMatrix::exportToTeX(ETeXWriter* out) const
{
    // The export may come before the next layout has settled the brackets.
    const bool braces = wantsBraces();
    if (braces)
        out->writeString("\\left[ ");
    out->writeString("\\begin{array}{");
    for (int c = 0; c < getColumnCount(); ++c)
        out->writeCharacter('c');
    out->writeCharacter('}');
    for (int r = 0; r < rowCount_; ++r) {
        if (r > 0)
            out->writeString(" \\\\ ");
        for (int c = 0; c < getColumnCount(); ++c) {
            if (r < getColumn(c)->getCellCount())
                MSlot::exportToTeX(getList(c, r), out, false);
            // Written even after a missing cell, so that each row has as many fields as the "c"
            // letters declared above.
            if (c + 1 < getColumnCount())
                out->writeString(" & ");
        }
    }
    out->writeString("\\end{array}");
    if (braces)
        out->writeString("\\right] ");
}

MMatrix* MMatrix::doCreationDialog(QWidget* parent)
{
    MakeMatrixDialog dialog(parent);
    // Counts the dialog finds invalid also give null, even when it was accepted.
    if (dialog.exec() != QDialog::Accepted || !dialog.countsAreValid())
        return nullptr;
    return new MMatrix(dialog.columns(), dialog.rows());
}

// Row by row; an empty matrix cell is parsed like any slot.
ScriptObject* MMatrix::getScriptForm(ScriptPosition* position)
{
    // Columns are stored, rows are wanted, so the outer loop runs over rows. Each column must hold
    // getRowCount() cells, as no count is checked here.
    std::vector<ScriptNode*> rows;
    for (int r = 0; r < getRowCount(); ++r) {
        std::vector<ScriptNode*> cells;
        for (int c = 0; c < getColumnCount(); ++c)
            cells.push_back(MScriptForms::parse(getList(c, r)));
        rows.push_back(new ScriptListObject(cells));
    }
    return new ScriptMatrixObject(position, rows);
}
