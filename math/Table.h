// A ruled table of values whose first row is a header row. Inside the data list
// of a 2-d plot it shows itself as the word "-data-" instead of its cells.
#pragma once

#include "math/MGrid.h"

class Table : public MGrid {
public:
    static char const* const gTagText;

    Table() = default;
    Table(int columnCount, int rows) : MGrid(columnCount, rows) {}
    explicit Table(std::vector<Column*> const& made) : MGrid(made) {}

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagTabl; }
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    MGrid* cloneHolder() const override { return new Table(); }

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;
    int frameLeftWidth(EGraphics* g) override;
    int extraColumnSpacing(EGraphics*) const override { return 1; }

    bool isInPlotForm() const { return plotForm_; }
    // Shown as "-data-", the table has no cells to press into: a press puts
    // the caret before or after it by halves.
    TTracker* reactToMouse(TView* view, QPoint const& point, bool shift, bool command) override
    {
        return plotForm_ ? EStructComp::reactToMouse(view, point, shift, command)
                         : MGrid::reactToMouse(view, point, shift, command);
    }
    static Table* doCreationDialog(QWidget* parent);

private:
    bool plotForm_ = false;
};
