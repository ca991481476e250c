// The braces are measured for the height of the body by the frame hooks,
// which run after the body's ascent and descent are known; both braces of an
// equation set are drawn at the size the left one was measured with.
#include "math/EqnSet.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptEqnSetObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptPiecewiseObject.h"

#include "document/ECompList.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"
#include "math/MakeEqnSetDialog.h"
#include "math/MakeSplitFunctionDialog.h"

// Puts big braces around grid bodies and writes those grids out as plain text, TeX and script
// objects. MGrid holds the columns and draws the cells; the classes here supply the frame around
// them. frameLeftWidth copies the body's ascent and descent into brace_ and measures it, so it has
// to run before the hooks and draw methods that read brace_ afterwards. Ascents are negative,
// since y grows downwards. An equation set works on one column, a split definition on a column of
// values and one of conditions.
EElement* EqnSet::clone(TResolver* resolver)
{
    return new EqnSet(getColumn(0)->clone(resolver));
}

int EqnSet::frameLeftWidth(EGraphics* g)
{
    MSlot::LevelScope level(g, firstCellLevel());
    brace_.character = QChar('{');
    brace_.ascent = coreAscent_;
    brace_.descent = coreDescent_;
    g->measureBracketChar(brace_);
    return brace_.width;
}

int EqnSet::frameRightWidth(EGraphics* g)
{
    brace_.character = QChar('}');
    // The gap is asked for the right brace, so brace_ turns into '}' for this one call and back to
    // '{' afterwards. Its size must already be set by frameLeftWidth; draw uses the gap to place
    // the right brace.
    rightBraceGap_ = g->leftGapForBracketChar(brace_);
    brace_.character = QChar('{');
    return brace_.width;
}

int EqnSet::frameExtraAscent(EGraphics*)
{
    // The result is added height with the sign of an ascent: a body ascent of -20 and a brace
    // ascent of -23 give -3, three pixels more at the top.
    return brace_.ascent - coreAscent_;
}

int EqnSet::frameExtraDescent(EGraphics*)
{
    return brace_.descent - coreDescent_;
}

void EqnSet::draw(EGraphics* g)
{
    g->movePen(basepoint_);
    brace_.character = QChar('{');
    g->drawBracketChar(brace_);
    MGrid::draw(g);
    // The right brace is placed back from the right edge of the core: with a core width of 100, a
    // right frame of 10 and a gap of 2 it starts 88 pixels from the basepoint.
    g->movePen(QPoint(basepoint_.x() + coreWidth_ - rightWidth_ - rightBraceGap_, basepoint_.y()));
    brace_.character = QChar('}');
    g->drawBracketChar(brace_);
    brace_.character = QChar('{');
}

void EqnSet::writeToText(TextStream* out) const
{
    out->writeString("{ ");
    Column* equations = getColumn(0);
    for (int r = 0; r < equations->getCellCount(); ++r) {
        if (r > 0)
            out->writeCharacter(',');
        equations->getComponentList(r)->writeToText(out);
    }
    out->writeString(" }");
}

void EqnSet::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\left\\{ \\begin{array}{c}");
    Column* equations = getColumn(0);
    for (int r = 0; r < equations->getCellCount(); ++r) {
        if (r > 0)
            out->writeString(" \\\\ ");
        MSlot::exportToTeX(equations->getComponentList(r), out, false);
    }
    out->writeString("\\end{array} \\right\\} ");
}

void EqnSet::exportToEqnArray(ETeXWriter* out) const
{
    Column* equations = getColumn(0);
    for (int r = 0; r < equations->getCellCount(); ++r) {
        if (r > 0)
            out->writeString(" \\\\ ");
        // The flag is set again for each equation, before its list is exported. No array
        // environment is written here, so the caller has to supply the one around these lines.
        out->setDelimitFlag();
        MSlot::exportToTeX(equations->getComponentList(r), out, false);
    }
}

EqnSet* EqnSet::doCreationDialog(QWidget* parent)
{
    MakeEqnSetDialog dialog(parent);
    // Cancelling and invalid counts both give null, so callers must test the result before using
    // it.
    if (dialog.exec() != QDialog::Accepted || !dialog.countsAreValid())
        return nullptr;
    return new EqnSet(dialog.rows());
}

EElement* SplitFunction::clone(TResolver* resolver)
{
    Column* values = getColumn(0)->clone(resolver);
    Column* conditions = nullptr;
    // The copied values belong to nobody until the constructor takes them, so they are deleted
    // here if copying the conditions throws.
    try {
        conditions = getColumn(1)->clone(resolver);
    } catch (...) {
        delete values;
        throw;
    }
    return new SplitFunction(values, conditions);
}

int SplitFunction::frameLeftWidth(EGraphics* g)
{
    brace_.character = QChar('{');
    brace_.ascent = coreAscent_;
    brace_.descent = coreDescent_;
    g->measureBracketChar(brace_);
    return brace_.width;
}

int SplitFunction::frameExtraAscent(EGraphics* g)
{
    // Unlike the equation set, this frame adds a fixed margin, the spacing at the level of the
    // first cell. It is negated here because ascents are negative, and stays positive for the
    // descent.
    MSlot::LevelScope level(g, firstCellLevel());
    return -g->spacing();
}

int SplitFunction::frameExtraDescent(EGraphics* g)
{
    MSlot::LevelScope level(g, firstCellLevel());
    return g->spacing();
}

void SplitFunction::draw(EGraphics* g)
{
    g->movePen(basepoint_);
    g->drawBracketChar(brace_);
    MGrid::draw(g);
}

void SplitFunction::writeToText(TextStream* out) const
{
    out->writeCharacter('{');
    for (int r = 0; r < rowCount_; ++r) {
        ECompList* value = getList(0, r);
        ECompList* condition = getColumnCount() > 1 ? getList(1, r) : nullptr;
        value->writeToText(out);
        bool last = r + 1 == rowCount_;
        // Only the last row may end in "otherwise", and then without the "if". Rows x, x>0 and -x,
        // otherwise come out as "{x if x>0 , -x otherwise}".
        if (last && condition && condition->stringForm() == QLatin1String("otherwise")) {
            out->writeString(" otherwise");
        } else {
            out->writeString(" if ");
            if (condition)
                condition->writeToText(out);
            if (!last)
                out->writeString(" , ");
        }
    }
    out->writeCharacter('}');
}

void SplitFunction::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\left\\{ \\begin{array}{ll}");
    for (int r = 0; r < rowCount_; ++r) {
        if (r > 0)
            out->writeString(" \\\\ ");
        MSlot::exportToTeX(getList(0, r), out, false);
        // The column separator is written even when there is no condition column, which keeps two
        // cells in each row of the {ll} array.
        out->writeString(" & ");
        if (getColumnCount() > 1)
            MSlot::exportToTeX(getList(1, r), out, false);
    }
    // TeX requires a \right for every \left; the dot makes it an invisible delimiter, since there
    // is no right brace.
    out->writeString("\\end{array} \\right. ");
}

SplitFunction* SplitFunction::doCreationDialog(QWidget* parent)
{
    MakeSplitFunctionDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.countsAreValid())
        return nullptr;
    return new SplitFunction(dialog.rows());
}

// The equations of column 0, from the top.
ScriptObject* EqnSet::getScriptForm(ScriptPosition* position)
{
    std::vector<ScriptNode*> equations;
    for (int r = 0; r < getRowCount(); ++r)
        equations.push_back(MScriptForms::cell(getList(0, r)));
    return new ScriptEqnSetObject(position, equations);
}

// One value and condition pair per row.
ScriptObject* SplitFunction::getScriptForm(ScriptPosition* position)
{
    std::vector<ScriptNode*> cases;
    const bool hasConditions = getColumnCount() > 1;
    for (int r = 0; r < getRowCount(); ++r) {
        ScriptNode* value = MScriptForms::cell(getList(0, r));
        // A grid without conditions gets an unknown node in their place, so each case is still a
        // list of two entries.
        ScriptNode* condition =
            hasConditions ? MScriptForms::cell(getList(1, r)) : MScriptForms::unknown(position);
        cases.push_back(new ScriptListObject(std::vector<ScriptNode*>{value, condition}));
    }
    return new ScriptPiecewiseObject(position, cases);
}
