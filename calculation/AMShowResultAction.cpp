// A paragraph taken out of the document by an undo still receives its
// result; the selection moves only when the paragraph is in the document. A
// placeholder brought back after its answer came lays in the answer it holds,
// the same way.
// The user may type and move about while the engine works: the result takes
// exactly the placeholder's place, so what was typed beside the placeholder
// stays beside the answer and never runs into it, and the caret stays where
// the user has it.
#include "calculation/AMShowResultAction.h"

#include "calculation/MathCompMaker.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/EStandIns.h"
#include "document/ETextFlow.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "framework/TView.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"

#include <vector>

namespace {

// Where a position of the paragraph goes when the one component at `at` (the
// placeholder) gives way to `built` components: what stood after it moves on.
int shifted(int position, int at, int built)
{
    return position > at ? position - 1 + built : position;
}

} // namespace

AMShowResultAction::AMShowResultAction(EEditorSelectionPtr range, ScriptNode* result)
    : AEDeleteFirst(QStringLiteral("Calculation"), range), result_(result)
{}

void AMShowResultAction::redo()
{
    // The user's selection and its positions as they are now, while they
    // still count the placeholder: the kept positions moved below may be its.
    TView* view = getView();
    const boost::shared_ptr<ESelection> users = view ? view->getSelection() : boost::shared_ptr<ESelection>();
    auto* insertion = dynamic_cast<ETextInsertion*>(users.get());
    auto* range = dynamic_cast<ETextRange*>(users.get());
    const int caretAt = insertion ? insertion->getPosition() : 0;
    const int from = range ? range->getFrom() : 0;
    const int to = range ? range->getTo() : 0;
    auto* over = dynamic_cast<ETextRange*>(kept_.get());
    ETextComp* standIn = over ? over->getFirstComponent() : nullptr;
    // Without a result, the answer its placeholder holds, built when it came
    // while the placeholder was out of the document.
    std::vector<ETextComp*> held;
    if (!result_)
        if (auto* placeholder = dynamic_cast<ECalculationPlaceholder*>(standIn))
            held = placeholder->takeHeldAnswer();
    doDeletion();
    EParagraph* paragraph = kept_->getContainer()->getParagraph();
    if (!paragraph || (!result_ && held.empty())) {
        for (ETextComp* component : held)
            component->free();
        return;
    }
    if (result_ && kept_->wantsToRecord())
        kept_->recordResult(result_);
    // The result is built where the placeholder stood, in whichever list
    // holds it now: a placeholder wrapped in a construct or moved into
    // another paragraph meanwhile is answered there, so that every state the
    // undo steps keep, in which it stood somewhere, gets the answer in its
    // place. Positions recorded on the result's objects count from the
    // list's start, so what follows is set aside while it is built and put
    // back after it.
    auto* caret = dynamic_cast<ETextInsertion*>(kept_.get());
    auto* list = caret ? dynamic_cast<ETextContainer*>(caret->getContainer()) : nullptr;
    if (!list)
        list = paragraph;
    const int at = caret && list == caret->getContainer() ? caret->getPosition() : list->getCount();
    std::vector<ETextComp*> following;
    while (list->getCount() > at)
        following.push_back(list->removeElement(at));
    if (result_)
        MathCompMaker::build(result_, list);
    for (ETextComp* component : held)
        list->appendElement(component);
    const int built = list->getCount() - at;
    for (ETextComp* component : following)
        list->appendElement(component);
    list->markChanged(true);
    if (result_) {
        result_->free();
        result_ = nullptr;
        ScriptNode::cleanUp();
    }
    // The undo steps done beside the placeholder keep carets and ranges that
    // count it: they now count the answer in its place.
    if (standIn)
        EStandIns::replaced(standIn, built);
    ETextFlow* flow = paragraph->getFlow();
    if (!flow || flow->indexOf(paragraph) < 0)
        return;
    // A caret or range in the answer's list keeps its place among the
    // components around the answer; one elsewhere is left alone, so keys
    // typed meanwhile and after go where the user put the caret.
    if (insertion) {
        if (insertion->getContainer() == list)
            setSelection(list->positionToInsertion(shifted(caretAt, at, built)));
    } else if (range) {
        // The range over the placeholder alone that a drag's command made
        // becomes the caret after the answer, as the answer's arrival ends it.
        if (range->getContainer() == list && from == at && to == at + 1)
            setSelection(list->positionToInsertion(at + built));
        else if (range->getContainer() == list)
            setSelection(list->rangeToSelection(shifted(from, at, built), shifted(to, at, built)));
    } else if (!users) {
        setSelection(list->positionToInsertion(at + built));
    }
}
