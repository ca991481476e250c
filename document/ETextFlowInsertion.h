// The caret between two blocks of a flow: the only place where a paragraph
// can go before, after or between sections. It moves only vertically, takes
// whole blocks from the clipboard and starts a new paragraph on Return.
#pragma once

#include "document/EEditorSelection.h"

class ETextFlow;

class ETextFlowInsertion : public EEditorSelection {
public:
    ETextFlowInsertion(ETextFlow* flow, int index);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    bool isExtended() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr paste(TClipping& clipping) override;
    EContainer* getContainer() const override;
    int getNextPositionInFlow() const override { return index_; }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;
    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    EEditorSelectionPtr moveUp() override;
    EEditorSelectionPtr moveDown() override;
    EEditorSelectionPtr extendUp() override;
    EEditorSelectionPtr extendDown() override;

    ETextFlow* getFlow() const { return flow_; }
    int getIndex() const { return index_; }

private:
    ETextFlow* flow_;
    int index_;
};
