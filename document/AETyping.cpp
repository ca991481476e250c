// Typed text goes in as a "Text" payload of the style's shared characters, so
// it takes the same path as a paste.
#include "document/AETyping.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextClipData.h"
#include "document/ETextContainer.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "framework/TCommandIds.h"

AETyping::AETyping(const QString& t, EEditorSelectionPtr selection)
    : AEDeleteFirst(QStringLiteral("Typing"), selection),
      style_(gStyles ? gStyles->findEntry(selection->getStyle()) : nullptr), text_(t)
{}

void AETyping::redo()
{
    doDeletion();
    replacedSomething_ = deletedSomething();
    EStyleEntry* entry = style_;
    if (!entry && gStyles)
        entry = gStyles->findEntry(kept_->getStyle());
    if (!entry && gStyles)
        entry = gStyles->getDefaultStyle();
    if (!entry) {
        setSelection(kept_);
        return;
    }
    std::vector<ETextComp*> components;
    for (QChar c : text_)
        components.push_back(entry->getComponent(c));
    TClipping payload(new ETextClipData(components, EParFormat::kText));
    if (auto* caret = dynamic_cast<ETextInsertion*>(kept_.get())) {
        startContainer_ = caret->getContainer();
        startPosition_ = caret->getPosition();
    }
    EEditorSelectionPtr pasted = kept_->paste(payload);
    typed_ = boost::dynamic_pointer_cast<ETextRange>(pasted);
    if (typed_)
        setSelection(typed_->moveRight(false));
    else
        setSelection(pasted ? pasted->postPasteForm() : kept_);
}

void AETyping::undo()
{
    if (typed_) {
        ECutResult gone = typed_->cut();
        if (gone.second)
            kept_ = gone.second;
    }
    undoDeletion();
    setSelection(kept_);
}

int AETyping::id() const
{
    return UndoId::Typing;
}

bool AETyping::mergeWith(const QUndoCommand* other)
{
    if (other->id() != UndoId::Typing)
        return false;
    auto* next = static_cast<const AETyping*>(other);
    if (!typed_ || next->replacedSomething_ || !next->typed_)
        return false;
    // One run holds one style: a redo re-types the whole text in it.
    if (next->style_ != style_)
        return false;
    // The later text must have gone in exactly where this run ended.
    if (next->startContainer_ != typed_->getContainer() || next->startPosition_ != typed_->getTo())
        return false;
    text_ += next->text_;
    typed_->expandBy(next->text_.size());
    return true;
}
