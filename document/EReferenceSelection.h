// The selection of a paragraph's label, made by a press on the label. It only
// copies: the copy is a reference that follows the label, which a paste puts
// anywhere in text or math. The arrow keys leave it for a caret at the end of
// the paragraph next to the label.
#pragma once

#include "document/EEditorSelection.h"

class ERefSource;

class EReferenceSelection : public EEditorSelection {
public:
    // The label of a paragraph.
    explicit EReferenceSelection(ERefSource* source);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;

    QRect rectForm() const override;
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return self(); }
    bool canCopy() const override { return getSource() != nullptr; }
    TClipping copy(TResolver* resolver) override;
    bool canPaste(const TClipping&) const override { return false; }
    EContainer* getContainer() const override;
    short getStyle() const override;
    EEditorSelectionPtr moveLeft(bool) override { return besideLabel(); }
    EEditorSelectionPtr moveRight(bool) override { return besideLabel(); }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;

    // The paragraph's label now; null once its kind shows none.
    ERefSource* getSource() const;

private:
    // The caret at the paragraph end that the label stands next to.
    EEditorSelectionPtr besideLabel();

    // Not the label itself: a change of the paragraph's kind deletes its
    // label and makes another, while Copy's undo step keeps this selection.
    EParagraph* paragraph_; // not owned
};
