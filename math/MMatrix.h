// A matrix of math between square brackets. It is the one grid the math
// grammar takes as a factor of its own, and it drops its brackets while it is
// the only content of absolute-value bars (a determinant).
#pragma once

#include "math/MGrid.h"

class TView;

class MMatrix : public MGrid {
public:
    MMatrix() = default;
    MMatrix(int columnCount, int rows) : MGrid(columnCount, rows) {}
    explicit MMatrix(std::vector<Column*> const& made) : MGrid(made) {}

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagMatr; }
    void setParent(EContainer* parent) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    int getLexemeCode() const override { return 8; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    MGrid* cloneHolder() const override { return new MMatrix(); }
    void setShowBraces(bool show) override;

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    int frameLeftWidth(EGraphics* g) override;

    bool getShowBraces() const { return showBraces_; }
    // Runs the creation dialog; null when cancelled.
    static MMatrix* doCreationDialog(QWidget* parent);

private:
    // Brackets unless the matrix stands alone between absolute-value bars
    // (which then read as a determinant).
    bool wantsBraces() const;
    void decideBraces();
    bool showBraces_ = true;
};
