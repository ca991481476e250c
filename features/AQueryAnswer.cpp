// The answer is built once into components and pasted like a clipboard run;
// undo cuts it out, keeps it and brings the query back, and redo pastes the
// same components again: steps done after the answer may keep carets inside
// its fractions, and the view's selection may lie there after a click.
#include "features/AQueryAnswer.h"

#include "calculation/MathCompMaker.h"
#include "document/ECompList.h"
#include "document/ETextClipData.h"
#include "mathmodel/ScriptNode.h"

#include <QCoreApplication>

AQueryAnswer::AQueryAnswer(EEditorSelectionPtr range, ScriptNode* answer)
    : AEDeleteFirst(QCoreApplication::translate("EQuery", "Query"), range)
{
    ECompList built;
    MathCompMaker::build(answer, &built);
    std::vector<ETextComp*> items;
    while (built.getCount() > 0)
        items.push_back(built.removeElement(0));
    answer_ = TClipping(new ETextClipData(items, EParFormat::kText));
    if (range->wantsToRecord())
        range->recordResult(answer);
}

void AQueryAnswer::redo()
{
    doDeletion();
    pasted_ = kept_->paste(answer_);
    if (pasted_)
        answer_ = TClipping();
    setSelection(pasted_ ? pasted_->postPasteForm() : kept_);
}

void AQueryAnswer::undo()
{
    if (pasted_) {
        ECutResult gone = pasted_->cut();
        answer_ = gone.first;
        if (gone.second)
            kept_ = gone.second;
    }
    pasted_.reset();
    undoDeletion();
    setSelection(kept_);
}
