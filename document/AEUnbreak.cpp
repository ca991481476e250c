// Joining two paragraphs and splitting them again at the same seam.
#include "document/AEUnbreak.h"

#include "document/EParagraph.h"
#include "document/EParagraphInsertion.h"
#include "document/ERefSource.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

AEUnbreak::AEUnbreak(boost::shared_ptr<EParagraphInsertion> c)
    : TTarvolinCommand(QStringLiteral("Typing"), c), caret_(c)
{}

AEUnbreak::~AEUnbreak()
{
    delete removed_;
    // Gone for good now: references to it show that.
    delete savedLabel_;
}

void AEUnbreak::redo()
{
    auto* at = static_cast<EParagraphInsertion*>(caret_.get());
    EParagraph* P = at->getParagraph();
    ETextFlow* F = P->getFlow();
    position_ = F->indexOf(P);
    auto* Q = static_cast<EParagraph*>(F->getElement(position_ - 1));
    const int n = Q->getCount();
    while (P->getCount() > 0)
        Q->appendComponent(P->removeElement(0));
    // Components claimed one by one tell nobody: the paragraph keeps the
    // units of its own text until it is marked, and the flow, which only
    // lays out the blocks that lost theirs, would show the joined text
    // nowhere.
    Q->markChanged(true);
    savedFormat_ = Q->getFormat();
    formatChanged_ = P->getFormat() != savedFormat_;
    if (formatChanged_) {
        savedLabel_ = Q->takeLabel();
        Q->setFormat(P->getFormat());
    }
    F->removeElement(position_);
    F->markChanged(true);
    removed_ = P;
    caret_ = Q->positionToInsertion(n);
    setSelection(caret_);
}

void AEUnbreak::undo()
{
    auto* at = static_cast<EParagraphInsertion*>(caret_.get());
    EParagraph* Q = at->getParagraph();
    ETextFlow* F = Q->getFlow();
    F->insertElement(position_, removed_);
    if (formatChanged_) {
        Q->setFormat(savedFormat_);
        Q->restoreLabel(savedLabel_);
        savedLabel_ = nullptr;
    } else if (Q->getFormat() != savedFormat_) {
        // A kind given to the joined paragraph since goes with the join.
        Q->setFormat(savedFormat_);
    }
    const int from = at->getPosition();
    int i = 0;
    while (Q->getCount() > from)
        removed_->insertElement(i++, Q->removeElement(from));
    Q->markChanged(true);
    removed_->markChanged(true);
    caret_ = removed_->positionToInsertion(0);
    removed_ = nullptr;
    setSelection(caret_);
    setLayoutHint(Q);
}

int AEUnbreak::id() const
{
    return UndoId::Unbreak;
}
