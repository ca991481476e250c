// Typing characters at the selection, replacing a range. Key after key merges
// into one undo step, but only while each key continues right where the last
// one ended and deleted nothing.
#pragma once

#include "document/AEDeleteFirst.h"

class EStyleEntry;
class ETextContainer;
class ETextRange;

class AETyping : public AEDeleteFirst {
public:
    AETyping(const QString& text, EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    void setStyleEntry(EStyleEntry* entry) { style_ = entry; }
    const QString& getTypedText() const { return text_; }

private:
    EStyleEntry* style_;
    QString text_;
    boost::shared_ptr<ETextRange> typed_;
    // Where the first run put its text: the container and the start position.
    ETextContainer* startContainer_ = nullptr;
    int startPosition_ = -1;
    bool replacedSomething_ = false;
};
