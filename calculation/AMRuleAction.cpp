// Placement of results and the undo of a placement. A command undone while
// its calculation still runs leaves the placeholder in the paragraph it took
// out, so the result lands there and shows when the paragraph comes back; a
// placeholder that took the place of a paragraph's content is kept aside
// while that content is back, holds the result when it comes and lays it in
// on Redo. A failed calculation withdraws the placement for good, when
// nothing else has been done meanwhile and no step stands after its own in
// the history, done or undone: its paragraph goes (or the replaced content
// comes back) and its step leaves the undo history. Otherwise the
// placeholder shows the reason.
#include "calculation/AMRuleAction.h"

#include "calculation/GGateway.h"
#include "calculation/MathCalculation.h"
#include "calculation/ScriptArguments.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "framework/TEventHandler.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptCalculationObject.h"

#include "framework/TView.h"

#include <algorithm>

struct AMRuleAction::Placement {
    ~Placement();
    // The calculation failed: the placeholder leaves the document, and with
    // it the paragraph made for it, or the content it replaced comes back.
    // False, changing nothing, once anything else has been done since it was
    // placed: the placeholder then stays and shows the reason.
    bool withdraw(ECalculationPlaceholder* placeholder);
    // The command's undo and redo change nothing any more, and its step
    // leaves the undo history when Undo or Redo would take it next.
    void giveUp();

    TView* view = nullptr;
    // The command that owns it: the failure handler reaches a placement only
    // while its command lives.
    AMRuleAction* command = nullptr;
    bool undone = false;
    // The failure took the whole placement back.
    bool withdrawn = false;
    // The paragraph the command inserted, and its flow and place.
    EParagraph* inserted = nullptr;
    ETextFlow* flow = nullptr;
    int insertedAt = -1;
    // The inserted paragraph is out of the document and freed with this.
    bool holdsInserted = false;
    // The content a replacing command took out, and the paragraph it was in.
    EParagraph* replaced = nullptr;
    std::vector<ETextComp*> replacedContent;
    std::vector<ETextComp*> newContent;
    // A placeholder taken out of the document by a failure.
    ECalculationPlaceholder* withdrawnPlaceholder = nullptr;
    // The view's selection right after the placement: any edit, move or
    // click since has replaced it.
    boost::shared_ptr<ESelection> placedSelection;
};

AMRuleAction::Placement::~Placement()
{
    // What the command holds outside the document is its own.
    if (holdsInserted)
        inserted->free();
    if (undone && replaced)
        for (ETextComp* component : newContent)
            component->free();
    if (!undone && replaced)
        for (ETextComp* component : replacedContent)
            component->free();
    if (withdrawnPlaceholder)
        withdrawnPlaceholder->free();
}

bool AMRuleAction::Placement::withdraw(ECalculationPlaceholder* placeholder)
{
    // A step done or undone after this one was made on the document with
    // the placement in it and keeps parts of it (a caret in the paragraph
    // made for the answer): the placement stays, its placeholder shows the
    // reason, and Undo and Redo go on through every step as before.
    if (!view || !command || !view->canDropUndoStep(command))
        return false;
    if (undone) {
        // The paragraph is out already; it stays out, as nothing of the
        // calculation is left to show.
        giveUp();
        return true;
    }
    // Only while nothing has been done since the placement: a later edit's
    // undo step may refer to the placeholder's paragraph and the positions
    // in it, which must then stay as they are.
    if (view->getSelection() != placedSelection)
        return false;
    EParagraph* paragraph = inserted ? inserted : replaced;
    if (!paragraph || paragraph->getCount() != 1 || paragraph->getElement(0) != placeholder)
        return false;
    withdrawnPlaceholder = static_cast<ECalculationPlaceholder*>(paragraph->removeElement(0));
    if (replaced) {
        for (ETextComp* component : replacedContent)
            replaced->appendElement(component);
        replacedContent.clear();
        replaced->markChanged(true);
        view->setSelection(replaced->positionToInsertion(replaced->getCount()), true);
    } else {
        const int index = flow ? flow->indexOf(inserted) : -1;
        auto* before = index > 0 ? dynamic_cast<EParagraph*>(flow->getElement(index - 1)) : nullptr;
        if (before)
            view->setSelection(before->positionToInsertion(before->getCount()), true);
        else if (view->getDocument())
            view->setSelection(view->getDocument()->getHomeInsertion(), true);
        if (index >= 0) {
            flow->removeElement(index);
            flow->markChanged(true);
        }
        holdsInserted = true;
    }
    giveUp();
    view->invalidate();
    return true;
}

void AMRuleAction::Placement::giveUp()
{
    withdrawn = true;
    // Nothing is left for its undo to take back: the step goes from the undo
    // history now, not when the user's Undo or Redo finds it doing nothing.
    // The view may delete the command; this placement outlives it.
    AMRuleAction* gone = command;
    command = nullptr;
    gone->setObsolete(true);
    if (view)
        view->dropUndoStep(gone);
}

AMRuleAction::AMRuleAction(const boost::shared_ptr<ESelection>& range, bool placesResult)
    : TTarvolinCommand(QStringLiteral("Calculation"), range), placesResult_(placesResult),
      placement_(std::make_shared<Placement>())
{
    placement_->view = getView();
    placement_->command = this;
}

AMRuleAction::~AMRuleAction() = default;

bool AMRuleAction::firstRun()
{
    if (!ran_) {
        ran_ = true;
        return true;
    }
    restore();
    return false;
}

void AMRuleAction::record(TEventHandler* asked, int type, const QString& tag, ScriptNode* first,
                          ScriptNode* second)
{
    if (asked && asked->wantsToRecord())
        asked->recordComputation(type, tag, first, second);
}

ECalculationPlaceholder* AMRuleAction::placeBelow(EParagraph* paragraph, bool selectWhole)
{
    auto* placeholder = new ECalculationPlaceholder(getView());
    auto* below = new EParagraph(EParFormat::kDisplayed);
    below->appendElement(placeholder);
    ETextFlow* flow = paragraph ? paragraph->getFlow() : nullptr;
    if (!flow) {
        below->free();
        return nullptr;
    }
    const int at = flow->indexOf(paragraph);
    Placement& p = *placement_;
    p.insertedAt = at < 0 ? 0 : at + 1;
    flow->insertElement(p.insertedAt, below);
    below->markChanged(true);
    p.inserted = below;
    p.flow = flow;
    setSelection(selectWhole ? below->rangeToSelection(0, below->getCount())
                             : below->positionToInsertion(below->getCount()));
    if (getView())
        p.placedSelection = getView()->getSelection();
    return placeholder;
}

ECalculationPlaceholder* AMRuleAction::placeInstead(EParagraph* paragraph)
{
    auto* placeholder = new ECalculationPlaceholder(getView());
    Placement& p = *placement_;
    p.replaced = paragraph;
    while (paragraph->getCount() > 0)
        p.replacedContent.push_back(paragraph->removeElement(0));
    paragraph->appendElement(placeholder);
    paragraph->markChanged(true);
    setSelection(paragraph->positionToInsertion(1));
    if (getView())
        p.placedSelection = getView()->getSelection();
    return placeholder;
}

namespace {

void markRequests(ScriptNode* node, const std::vector<std::string>& names, int depth)
{
    // Result templates are shallow; the limit only guards against a cycle.
    if (!node || depth > 10000)
        return;
    if (auto* request = dynamic_cast<ScriptCalculationObject*>(node))
        request->setEnclosingBound(names);
    for (ScriptNode* argument : argsOf(node))
        markRequests(argument, names, depth + 1);
}

} // namespace

void AMRuleAction::keepBoundNames(ScriptNode* result, ScriptNode* whole, ScriptNode* selected)
{
    GGateway* gateway = GGateway::getInstance();
    if (!gateway || !result || !whole || whole == selected)
        return;
    const std::vector<std::string> names = gateway->boundAround(whole, selected);
    if (!names.empty())
        markRequests(result, names, 0);
}

void AMRuleAction::post(ScriptNode* request, ECalculationPlaceholder* placeholder, const QString& what)
{
    GGateway* gateway = GGateway::getInstance();
    auto* calc =
        new MathCalculation(request, placeholder ? placeholder->handle() : ECalculationPlaceholder::Handle());
    if (placeholder) {
        // A refused request or an engine error leaves no placeholder behind:
        // the document goes back to what it was and the message says why.
        std::weak_ptr<Placement> placement = placement_;
        placeholder->setFailureHandler([placement](ECalculationPlaceholder* failed, const QString& message) {
            std::shared_ptr<Placement> p = placement.lock();
            EDocument* document = failed->getDocument();
            TView* view = p ? p->view : document ? document->getView() : nullptr;
            const bool withdrawn = p && p->withdraw(failed);
            GGateway::reportFailureIn(view, message);
            return withdrawn;
        });
    } else {
        // Without a placeholder the document shows nothing of the outcome: a
        // failure is told to the user instead, so that it is never silent.
        calc->setFailureReport([what](const QString& message) {
            if (GGateway* engine = GGateway::getInstance())
                engine->reportFailure(what.isEmpty() ? message : QObject::tr("%1: %2").arg(what, message));
        });
    }
    if (!gateway) {
        calc->setCalculationError(QObject::tr("No engine is running"));
        calc->postResult();
        delete calc;
        return;
    }
    gateway->postEvaluation(calc);
}

void AMRuleAction::undo()
{
    Placement& p = *placement_;
    if (p.undone || p.withdrawn || (!p.inserted && !p.replaced))
        return;
    p.undone = true;
    if (p.inserted && p.flow) {
        const int at = p.flow->indexOf(p.inserted);
        if (at >= 0)
            p.flow->removeElement(at);
        p.holdsInserted = true;
        p.flow->markChanged(true);
        if (EParagraph* before = at > 0 ? static_cast<EParagraph*>(p.flow->getElement(at - 1)) : nullptr)
            setSelection(before->positionToInsertion(before->getCount()));
    }
    if (p.replaced) {
        p.newContent.clear();
        while (p.replaced->getCount() > 0)
            p.newContent.push_back(p.replaced->removeElement(0));
        for (ETextComp* component : p.replacedContent)
            p.replaced->appendElement(component);
        p.replaced->markChanged(true);
        setSelection(p.replaced->positionToInsertion(p.replaced->getCount()));
    }
}

void AMRuleAction::restore()
{
    Placement& p = *placement_;
    if (!p.undone || p.withdrawn)
        return;
    p.undone = false;
    if (p.inserted && p.flow) {
        p.flow->insertElement(std::min(p.insertedAt, p.flow->getCount()), p.inserted);
        p.holdsInserted = false;
        p.inserted->markChanged(true);
        setSelection(p.inserted->positionToInsertion(p.inserted->getCount()));
    }
    if (p.replaced) {
        // What the paragraph holds now is what the next undo puts back: a
        // style changed meanwhile is no undo step, and what the first run
        // took out may not be in the paragraph any more.
        p.replacedContent.clear();
        while (p.replaced->getCount() > 0)
            p.replacedContent.push_back(p.replaced->removeElement(0));
        for (ETextComp* component : p.newContent)
            p.replaced->appendElement(component);
        p.newContent.clear();
        p.replaced->markChanged(true);
        setSelection(p.replaced->positionToInsertion(p.replaced->getCount()));
    }
}
