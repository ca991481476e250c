// Breaking and re-joining a paragraph. The new paragraph is made once and kept
// by the command while it is out of the flow, so Redo reinserts the very same
// paragraph with the tabs it was given.
#include "document/AEBreakParagraph.h"

#include "document/EContainer.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextInsertion.h"
#include "framework/TCommandIds.h"

AEBreakParagraph::AEBreakParagraph(EEditorSelectionPtr selection, EParFormat::ParKind k)
    : AEDeleteFirst(QStringLiteral("Typing"), selection), kind(k)
{}

AEBreakParagraph::~AEBreakParagraph()
{
    if (!inserted)
        delete paragraph;
}

void AEBreakParagraph::redo()
{
    // Made once: a redo that found no flow the first time must not make
    // (and lose) another.
    if (!paragraph)
        paragraph = new EParagraph(kind);
    doDeletion();
    auto* caret = dynamic_cast<ETextInsertion*>(kept.get());
    EParagraph* P = caret ? caret->getContainer()->getParagraph() : nullptr;
    ETextFlow* F = P ? P->getFlow() : nullptr;
    if (!F) {
        setSelection(kept);
        return;
    }
    position = F->indexOf(P) + 1;
    F->insertElement(position, paragraph);
    if (!made) {
        if (kind == EParFormat::kCode)
            paragraph->appendTabs(tabs = P->getLeadingTabCount());
        made = true;
    }
    const int b = caret->getPosition();
    const int n = P->getCount();
    for (int i = b; i < n; ++i)
        paragraph->insertElement(tabs + (i - b), P->removeElement(b));
    if (b < n)
        P->markChanged(true);
    paragraph->markChanged(true);
    inserted = true;
    setSelection(paragraph->positionToInsertion(tabs));
    setLayoutHint(P);
}

void AEBreakParagraph::undo()
{
    if (!inserted) {
        // Nothing was broken, but a range may have been deleted.
        undoDeletion();
        setSelection(kept);
        return;
    }
    auto* caret = dynamic_cast<ETextInsertion*>(kept.get());
    EParagraph* P = caret->getContainer()->getParagraph();
    ETextFlow* F = P->getFlow();
    while (paragraph->getCount() > tabs)
        P->appendComponent(paragraph->removeElement(tabs));
    P->markChanged(true);
    F->removeElement(position);
    F->markChanged(true);
    inserted = false;
    undoDeletion();
    setSelection(kept);
}

int AEBreakParagraph::id() const
{
    return UndoId::BreakParagraph;
}
