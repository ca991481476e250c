// A range of whole blocks first .. end - 1 of one flow. It travels through the
// clipboard as a "Docu" payload and restyles or reformats every block it holds.
#pragma once

#include "document/EEditorSelection.h"

// Declares a selection that holds a flow and two block indices, with the block at the second index
// no longer part of it. The edit methods work on the flow directly, while the move and extend
// methods answer a selection and leave the indices alone.
class ETextFlow;

class ETextFlowRange : public EEditorSelection {
public:
    ETextFlowRange(ETextFlow* flow, int first, int end);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    QRect rectForm() const override;
    QRegion regionForm() const override;
    // An empty range has nothing to put on the clipboard.
    bool canCopy() const override { return first_ < end_; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr postPasteForm() override;
    EContainer* getContainer() const override;
    // The position just behind the last selected block.
    int getNextPositionInFlow() const override { return end_; }
    std::vector<EParagraph*> getAllParagraphs() override;
    bool matches(const boost::shared_ptr<ESelection>& other) const override;
    ECutResult cut() override;
    TClipping copy(TResolver* resolver) override;
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    void setFormat(const EParFormat* format) override;
    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    EEditorSelectionPtr moveUp() override;
    EEditorSelectionPtr moveDown() override;
    EEditorSelectionPtr extendUp() override;
    EEditorSelectionPtr extendDown() override;

    ETextFlow* getFlow() const { return flow_; }
    int getFirst() const { return first_; }
    int getEnd() const { return end_; }

    // Everything in the flow (Select All).
    static EEditorSelectionPtr coveringSelection(ETextFlow* flow);

private:
    ETextFlow* flow_;
    // Never greater than end_, since the constructor sorts its arguments: 5 and 2 in a flow of six
    // blocks give first_ 2 and end_ 5.
    int first_;
    int end_;
    // Mutable because getStyle, which is const, hands both to ElementRun::style; setStyle clears
    // the flag.
    mutable short style_ = 3;
    mutable bool styleKnown_ = false;
};
