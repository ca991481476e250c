// The section insert and its undo. The caret after the insert stands in the
// first column's empty paragraph, where the user goes on typing.
#include "document/AEInsertSection.h"

#include "document/EContainer.h"
#include "document/EDocSection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

// Inserts a ready-made section at a flow index worked out once from the selection. section_
// doubles as the state: set while the command holds the section, null while the flow does, so
// redo, undo and the destructor each test it. Without a flow, redo and undo do nothing.
AEInsertSection::AEInsertSection(EEditorSelectionPtr s, EDocSection* newSection)
    : TTarvolinCommand(QStringLiteral("Insert Section"), s), selection_(s), section_(newSection)
{
    EContainer* c = s->getContainer();
    flow_ = c ? c->getTextFlow() : nullptr;
    position_ = s->getNextPositionInFlow();
}

AEInsertSection::~AEInsertSection()
{
    if (section_)
        section_->free();
}

bool AEInsertSection::canInsertAt(const EEditorSelection& s)
{
    EContainer* c = s.getContainer();
    ETextFlow* flow = c ? c->getTextFlow() : nullptr;
    const int position = s.getNextPositionInFlow();
    // A position equal to the count is valid: in a flow of three blocks, 0 to 3 are allowed and 3
    // appends.
    return flow && position >= 0 && position <= flow->getCount();
}

void AEInsertSection::redo()
{
    if (!section_ || !flow_)
        return;
    EDocSection* inserted = section_;
    flow_->insertElement(position_, inserted);
    flow_->markChanged(true);
    // The flow holds the section from here; a pointer left set would make the destructor free it
    // while it is in the document.
    section_ = nullptr;
    ETextFlow* first = inserted->getElement(0);
    EDocBlock* block = first ? first->getElement(0) : nullptr;
    if (block && block->isParagraph())
        setSelection(static_cast<EParagraph*>(block)->positionToInsertion(0));
    else
        setSelection(selection_);
}

void AEInsertSection::undo()
{
    if (section_ || !flow_)
        return;
    section_ = static_cast<EDocSection*>(flow_->removeElement(position_));
    flow_->markChanged(true);
    setSelection(selection_);
}

int AEInsertSection::id() const
{
    return UndoId::InsertSection;
}
