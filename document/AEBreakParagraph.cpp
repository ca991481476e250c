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
    : AEDeleteFirst(QStringLiteral("Typing"), selection), kind_(k)
{}

AEBreakParagraph::~AEBreakParagraph()
{
    if (!inserted_)
        delete paragraph_;
}

void AEBreakParagraph::redo()
{
    // Made once: a redo that found no flow the first time must not make
    // (and lose) another.
    if (!paragraph_)
        paragraph_ = new EParagraph(kind_);
    doDeletion();
    auto* caret = dynamic_cast<ETextInsertion*>(kept_.get());
    EParagraph* P = caret ? caret->getContainer()->getParagraph() : nullptr;
    ETextFlow* F = P ? P->getFlow() : nullptr;
    if (!F) {
        setSelection(kept_);
        return;
    }
    position_ = F->indexOf(P) + 1;
    F->insertElement(position_, paragraph_);
    if (!made_) {
        if (kind_ == EParFormat::kCode)
            paragraph_->appendTabs(tabs_ = P->getLeadingTabCount());
        made_ = true;
    }
    const int b = caret->getPosition();
    const int n = P->getCount();
    for (int i = b; i < n; ++i)
        paragraph_->insertElement(tabs_ + (i - b), P->removeElement(b));
    if (b < n)
        P->markChanged(true);
    paragraph_->markChanged(true);
    inserted_ = true;
    setSelection(paragraph_->positionToInsertion(tabs_));
    setLayoutHint(P);
}

void AEBreakParagraph::undo()
{
    if (!inserted_) {
        // Nothing was broken, but a range may have been deleted.
        undoDeletion();
        setSelection(kept_);
        return;
    }
    auto* caret = dynamic_cast<ETextInsertion*>(kept_.get());
    EParagraph* P = caret->getContainer()->getParagraph();
    ETextFlow* F = P->getFlow();
    while (paragraph_->getCount() > tabs_)
        P->appendComponent(paragraph_->removeElement(tabs_));
    P->markChanged(true);
    F->removeElement(position_);
    F->markChanged(true);
    inserted_ = false;
    undoDeletion();
    setSelection(kept_);
}

int AEBreakParagraph::id() const
{
    return UndoId::BreakParagraph;
}
