// A range of consecutive components of one paragraph: the editing keys replace
// or delete it, and its extensions cross the paragraph's edges into spanning
// ranges of the flow.
#pragma once

#include "document/ETextRange.h"

class EParagraph;

class EParagraphRange : public ETextRange {
public:
    EParagraphRange(EParagraph* paragraph, int from, int to);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    QRegion regionForm() const override;
    QRect rectForm() const override;
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr postPasteForm() override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;
    EEditorSelectionPtr extendDown() override;
    EEditorSelectionPtr extendUp() override;

    EParagraph* getParagraph() const;
};
