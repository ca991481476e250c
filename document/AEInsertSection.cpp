// The section insert and its undo. The caret after the insert stands in the
// first column's empty paragraph, where the user goes on typing.
#include "document/AEInsertSection.h"

#include "document/EContainer.h"
#include "document/EDocSection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

AEInsertSection::AEInsertSection(EEditorSelectionPtr s, EDocSection* newSection)
    : TTarvolinCommand(QStringLiteral("Insert Section"), s), selection(s), section(newSection)
{
    EContainer* c = s->getContainer();
    flow = c ? c->getTextFlow() : nullptr;
    position = s->getNextPositionInFlow();
}

AEInsertSection::~AEInsertSection()
{
    if (section)
        section->free();
}

bool AEInsertSection::canInsertAt(const EEditorSelection& s)
{
    EContainer* c = s.getContainer();
    ETextFlow* flow = c ? c->getTextFlow() : nullptr;
    const int position = s.getNextPositionInFlow();
    return flow && position >= 0 && position <= flow->getCount();
}

void AEInsertSection::redo()
{
    if (!section || !flow)
        return;
    EDocSection* inserted = section;
    flow->insertElement(position, inserted);
    flow->markChanged(true);
    section = nullptr;
    ETextFlow* first = inserted->getElement(0);
    EDocBlock* block = first ? first->getElement(0) : nullptr;
    if (block && block->isParagraph())
        setSelection(static_cast<EParagraph*>(block)->positionToInsertion(0));
    else
        setSelection(selection);
}

void AEInsertSection::undo()
{
    if (section || !flow)
        return;
    section = static_cast<EDocSection*>(flow->removeElement(position));
    flow->markChanged(true);
    setSelection(selection);
}

int AEInsertSection::id() const
{
    return UndoId::InsertSection;
}
