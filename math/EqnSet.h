// The braced grids: the equation set (one column of equations between a big
// left and a big right brace, a system of equations to the math side) and the
// split definition (values and their conditions behind one big left brace, a
// piecewise definition).
#pragma once

#include "document/EGraphics.h"
#include "math/MGrid.h"

class EqnSet : public MGrid {
public:
    EqnSet() = default;
    explicit EqnSet(int rows) : MGrid(1, rows) {}
    explicit EqnSet(Column* equations) : MGrid(std::vector<Column*>{equations}) {}

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagEqnS; }
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    MGrid* cloneHolder() const override { return new EqnSet(); }
    bool hasColumnCarets() const override { return false; }

    void draw(EGraphics* g) override;
    int frameLeftWidth(EGraphics* g) override;
    int frameRightWidth(EGraphics* g) override;
    int frameExtraAscent(EGraphics* g) override;
    int frameExtraDescent(EGraphics* g) override;

    // The equations as the lines of an equation array, aligned on relations.
    void exportToEqnArray(ETeXWriter* out) const override;
    static EqnSet* doCreationDialog(QWidget* parent);

private:
    EBigCharData brace_;
    int rightBraceGap_ = 0;
};

class SplitFunction : public MGrid {
public:
    SplitFunction() = default;
    explicit SplitFunction(int rows) : MGrid(2, rows) {}
    SplitFunction(Column* values, Column* conditions) : MGrid(std::vector<Column*>{values, conditions}) {}

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagSplF; }
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    MGrid* cloneHolder() const override { return new SplitFunction(); }
    bool hasColumnCarets() const override { return false; }

    void draw(EGraphics* g) override;
    int frameLeftWidth(EGraphics* g) override;
    int frameRightWidth(EGraphics*) override { return 0; }
    int frameExtraAscent(EGraphics* g) override;
    int frameExtraDescent(EGraphics* g) override;
    int extraColumnSpacing(EGraphics*) const override { return 1; }

    static SplitFunction* doCreationDialog(QWidget* parent);

private:
    EBigCharData brace_;
};
