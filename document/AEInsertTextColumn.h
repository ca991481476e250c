// New Column: a new column in a multi-column section at a column caret, or in
// place of a column range (which is cut first and pasted back on undo). The
// command owns its column while the column is not in the section.
#pragma once

#include "document/AEDeleteFirst.h"

class EDocSection;
class ETextColumnInsertion;
class ETextColumnRange;
class ETextFlow;

class AEInsertTextColumn : public AEDeleteFirst {
public:
    explicit AEInsertTextColumn(boost::shared_ptr<ETextColumnInsertion> caret);
    explicit AEInsertTextColumn(boost::shared_ptr<ETextColumnRange> range);
    ~AEInsertTextColumn() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    EDocSection* section_;
    int position_;
    ETextFlow* column_ = nullptr;
    bool inserted_ = false;
};
