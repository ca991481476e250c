// Inserts a structured component at a caret or in place of a range. An element
// that grabs (a fraction) takes the deleted range into its first slot.
#pragma once

#include "document/AEDeleteFirst.h"

class ETextComp;
class ETextRange;

class AEInsertElement : public AEDeleteFirst {
public:
    AEInsertElement(ETextComp* element, EEditorSelectionPtr selection);
    ~AEInsertElement() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    ETextComp* element_;
    boost::shared_ptr<ETextRange> range_;
};
