// The caret after the insert: the first paragraph of the section's own flow,
// or between blocks below the section when it has none (a pasted or read
// section may start with a non-paragraph block).
#include "features/AEInsertRecordingSection.h"

#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "features/ERecordingSection.h"
#include "framework/TCommandIds.h"

#include <QCoreApplication>

AEInsertRecordingSection::AEInsertRecordingSection(EEditorSelectionPtr selection, ERecordingSection* section)
    : AEInsertBlock(QCoreApplication::translate("ERecordingSection", "Insert Recording Section"),
                    UndoId::InsertRecordingSection, std::move(selection), section)
{}

boost::shared_ptr<ESelection> AEInsertRecordingSection::caretAfterInsert(ETextFlow* flow, int position,
                                                                         EDocBlock* block)
{
    auto* section = static_cast<ERecordingSection*>(block);
    if (EParagraph* first = section->getOwnFlow()->getSerialParagraph(0))
        return first->positionToInsertion(0);
    return AEInsertBlock::caretAfterInsert(flow, position, block);
}
