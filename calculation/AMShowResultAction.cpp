// A paragraph taken out of the document by an undo still receives its
// result; the selection moves only when the paragraph is in the document.
#include "calculation/AMShowResultAction.h"

#include "calculation/MathCompMaker.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "mathmodel/ScriptNode.h"

AMShowResultAction::AMShowResultAction(EEditorSelectionPtr range, ScriptNode* result)
    : AEDeleteFirst(QStringLiteral("Calculation"), range), result_(result)
{}

void AMShowResultAction::redo()
{
    doDeletion();
    EParagraph* paragraph = kept_->getContainer()->getParagraph();
    if (!paragraph || !result_)
        return;
    if (kept_->wantsToRecord())
        kept_->recordResult(result_);
    MathCompMaker::build(result_, paragraph);
    paragraph->markChanged(true);
    result_->free();
    result_ = nullptr;
    ScriptNode::cleanUp();
    ETextFlow* flow = paragraph->getFlow();
    if (flow && flow->indexOf(paragraph) >= 0)
        setSelection(paragraph->positionToInsertion(paragraph->getCount()));
}
