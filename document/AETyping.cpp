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
      style(gStyles ? gStyles->findEntry(selection->getStyle()) : nullptr), text(t)
{}

void AETyping::redo()
{
    doDeletion();
    replacedSomething = deletedSomething();
    EStyleEntry* entry = style;
    if (!entry && gStyles)
        entry = gStyles->findEntry(kept->getStyle());
    if (!entry && gStyles)
        entry = gStyles->getDefaultStyle();
    if (!entry) {
        setSelection(kept);
        return;
    }
    std::vector<ETextComp*> components;
    for (QChar c : text)
        components.push_back(entry->getComponent(c));
    TClipping payload(new ETextClipData(components, EParFormat::kText));
    if (auto* caret = dynamic_cast<ETextInsertion*>(kept.get())) {
        startContainer = caret->getContainer();
        startPosition = caret->getPosition();
    }
    EEditorSelectionPtr pasted = kept->paste(payload);
    typed = boost::dynamic_pointer_cast<ETextRange>(pasted);
    if (typed)
        setSelection(typed->moveRight(false));
    else
        setSelection(pasted ? pasted->postPasteForm() : kept);
}

void AETyping::undo()
{
    if (typed) {
        ECutResult gone = typed->cut();
        if (gone.second)
            kept = gone.second;
    }
    undoDeletion();
    setSelection(kept);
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
    if (!typed || next->replacedSomething || !next->typed)
        return false;
    // One run holds one style: a redo re-types the whole text in it.
    if (next->style != style)
        return false;
    // The later text must have gone in exactly where this run ended.
    if (next->startContainer != typed->getContainer() || next->startPosition != typed->getTo())
        return false;
    text += next->text;
    typed->expandBy(next->text.size());
    return true;
}
