// Return between blocks or on a range of whole blocks: a new empty paragraph
// goes where the caret was or where the blocks were.
#pragma once

#include "document/AEDeleteFirst.h"
#include "document/EParFormat.h"

class EParagraph;
class ETextFlow;
class ETextFlowInsertion;
class ETextFlowRange;

class AEInsertParagraph : public AEDeleteFirst {
public:
    AEInsertParagraph(boost::shared_ptr<ETextFlowInsertion> caret, EParFormat::ParKind kind);
    AEInsertParagraph(boost::shared_ptr<ETextFlowRange> range, EParFormat::ParKind kind);
    ~AEInsertParagraph() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    EParFormat::ParKind kind_;
    ETextFlow* flow_;
    int position_;
    EParagraph* paragraph_ = nullptr;
    bool inserted_ = false;
};
