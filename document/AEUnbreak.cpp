// Joining two paragraphs and splitting them again at the same seam.
#include "document/AEUnbreak.h"

#include "document/EParagraph.h"
#include "document/EParagraphInsertion.h"
#include "document/ERefSource.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

AEUnbreak::AEUnbreak(boost::shared_ptr<EParagraphInsertion> c)
    : TTarvolinCommand(QStringLiteral("Typing"), c), caret(c)
{}

AEUnbreak::~AEUnbreak()
{
    delete removed;
    // Gone for good now: references to it show that.
    delete savedLabel;
}

void AEUnbreak::redo()
{
    auto* at = static_cast<EParagraphInsertion*>(caret.get());
    EParagraph* P = at->getParagraph();
    ETextFlow* F = P->getFlow();
    position = F->indexOf(P);
    auto* Q = static_cast<EParagraph*>(F->getElement(position - 1));
    const int n = Q->getCount();
    while (P->getCount() > 0)
        Q->appendComponent(P->removeElement(0));
    savedFormat = Q->getFormat();
    formatChanged = P->getFormat() != savedFormat;
    if (formatChanged) {
        savedLabel = Q->takeLabel();
        Q->setFormat(P->getFormat());
    }
    F->removeElement(position);
    F->markChanged(true);
    removed = P;
    caret = Q->positionToInsertion(n);
    setSelection(caret);
}

void AEUnbreak::undo()
{
    auto* at = static_cast<EParagraphInsertion*>(caret.get());
    EParagraph* Q = at->getParagraph();
    ETextFlow* F = Q->getFlow();
    F->insertElement(position, removed);
    if (formatChanged) {
        Q->setFormat(savedFormat);
        Q->restoreLabel(savedLabel);
        savedLabel = nullptr;
    }
    const int from = at->getPosition();
    int i = 0;
    while (Q->getCount() > from)
        removed->insertElement(i++, Q->removeElement(from));
    Q->markChanged(true);
    removed->markChanged(true);
    caret = removed->positionToInsertion(0);
    removed = nullptr;
    setSelection(caret);
    setLayoutHint(Q);
}

int AEUnbreak::id() const
{
    return UndoId::Unbreak;
}
