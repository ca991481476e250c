// A range of consecutive components of one component list.
#pragma once

#include "document/ETextRange.h"

// Declares the selection of neighbouring components in a slot, which overrides the text range's
// keys, geometry, jumps and extensions.
class ECompList;

class ECompListRange : public ETextRange {
public:
    // Both ends are positions between components: 2 to 4 holds components 2 and 3.
    ECompListRange(ECompList* list, int from, int to);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    QRect rectForm() const override;
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    EEditorSelectionPtr postPasteForm() override;
    EEditorSelectionPtr jumpForward() override;
    EEditorSelectionPtr jumpBack() override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;
    EEditorSelectionPtr extendDown() override;
    EEditorSelectionPtr extendUp() override;

    ECompList* getList() const;
};
