// The selections at the delta level of a partial derivative: a caret in the
// gap between two deltas and a run of whole deltas. With them the user
// inserts an empty delta (Insert Derivative, or Control+Tab), deletes, cuts,
// copies and pastes deltas through the "Deri" payload and restyles them. The
// derivative always keeps one delta: a run over all of them is copied but not
// cut or deleted.
#pragma once

#include "math/EItemInsertion.h"
#include "math/EItemRange.h"

class PartialDerivative;

class EDerivativeInsertion : public EItemInsertion {
public:
    EDerivativeInsertion(PartialDerivative* d, int i) : EItemInsertion(i), derivative_(d) {}

    PartialDerivative* getDerivative() const { return derivative_; }

    TTarvolinCommand* reactToKey(int key, QString const& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    // A caret that holds nothing to copy (so Cut and Copy are not offered);
    // it is drawn highlighted and does not blink.
    bool isExtended() const override { return false; }
    bool isVisible() const override { return true; }
    void draw(EGraphics* g) const override;
    QRect rectForm() const override;
    boost::shared_ptr<ESelection> extend(QPoint const& point) override;
    bool canPaste(TClipping const& clipping) const override;
    EEditorSelectionPtr paste(TClipping& clipping) override;

    EEditorSelectionPtr moveLeft(bool) override { return stepBack(); }
    EEditorSelectionPtr moveRight(bool) override { return stepForward(); }
    EEditorSelectionPtr extendLeft() override { return extendBack(); }
    EEditorSelectionPtr extendRight() override { return extendForward(); }

    EStructComp* structure() const override;
    int itemCount() const override;
    EEditorSelectionPtr caretAt(int gap) const override;
    EEditorSelectionPtr rangeOver(int first, int last) const override;
    EEditorSelectionPtr insertItem() override;

protected:
    bool leavesAtEnds() const override { return false; }

private:
    PartialDerivative* derivative_;
};

class EDerivativeRange : public EItemRange {
public:
    EDerivativeRange(PartialDerivative* d, int f, int l) : EItemRange(f, l), derivative_(d) {}

    PartialDerivative* getDerivative() const { return derivative_; }

    TTarvolinCommand* reactToKey(int key, QString const& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    QRect rectForm() const override;
    boost::shared_ptr<ESelection> extend(QPoint const& point) override;
    ECutResult cut() override;
    TClipping copy(TResolver* resolver) override;
    bool canPaste(TClipping const& clipping) const override;
    void setStyle(EStyleEntry* entry) override;

    EEditorSelectionPtr moveLeft(bool) override { return stepBack(); }
    EEditorSelectionPtr moveRight(bool) override { return stepForward(); }
    EEditorSelectionPtr extendLeft() override { return extendBack(); }
    EEditorSelectionPtr extendRight() override { return extendForward(); }

    EStructComp* structure() const override;
    int itemCount() const override;
    EEditorSelectionPtr caretAt(int gap) const override;
    EEditorSelectionPtr rangeOver(int first, int last) const override;
    EEditorSelectionPtr removeItems() override;

private:
    PartialDerivative* derivative_;
};
