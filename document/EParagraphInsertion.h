// The caret inside a paragraph. Beyond the shared text caret it answers the
// editing keys (Tab, Return, Backspace and typing), pastes text runs and whole
// blocks, and moves or extends across the paragraph's edges into the
// neighbouring blocks of its flow.
#pragma once

#include "document/ETextInsertion.h"

class EParagraph;
class ETextFlow;

class EParagraphInsertion : public ETextInsertion {
public:
    EParagraphInsertion(EParagraph* paragraph, int position);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr paste(TClipping& clipping) override;
    void setFormat(const EParFormat* format) override;
    EEditorSelectionPtr moveLeft(bool stepInto) override;
    EEditorSelectionPtr moveRight(bool stepInto) override;
    EEditorSelectionPtr moveUp() override;
    EEditorSelectionPtr moveDown() override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;
    EEditorSelectionPtr extendDown() override;
    EEditorSelectionPtr extendUp() override;

    EParagraph* getParagraph() const;

private:
    EEditorSelectionPtr pasteBlocks(TClipping& clipping);
};
