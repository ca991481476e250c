// Placement of results and the undo of a placement. A command undone while
// its calculation still runs leaves the placeholder in the paragraph it took
// out, so the result lands there and shows when the paragraph comes back.
#include "calculation/AMRuleAction.h"

#include "calculation/GGateway.h"
#include "calculation/MathCalculation.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "framework/TEventHandler.h"
#include "math/ECalculationPlaceholder.h"

#include "framework/TView.h"

AMRuleAction::AMRuleAction(const boost::shared_ptr<ESelection>& range, bool placesResult)
    : TTarvolinCommand(QStringLiteral("Calculation"), range), placesResult_(placesResult)
{}

AMRuleAction::~AMRuleAction()
{
    // What the command holds outside the document is its own.
    if (undone_ && inserted_)
        inserted_->free();
    if (undone_ && replaced_)
        for (ETextComp* component : newContent_)
            component->free();
    if (!undone_ && replaced_)
        for (ETextComp* component : replacedContent_)
            component->free();
}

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
    insertedAt_ = at < 0 ? 0 : at + 1;
    flow->insertElement(insertedAt_, below);
    below->markChanged(true);
    inserted_ = below;
    flow_ = flow;
    undoable_ = true;
    setSelection(selectWhole ? below->rangeToSelection(0, below->getCount())
                             : below->positionToInsertion(below->getCount()));
    return placeholder;
}

ECalculationPlaceholder* AMRuleAction::placeInstead(EParagraph* paragraph)
{
    auto* placeholder = new ECalculationPlaceholder(getView());
    replaced_ = paragraph;
    while (paragraph->getCount() > 0)
        replacedContent_.push_back(paragraph->removeElement(0));
    paragraph->appendElement(placeholder);
    paragraph->markChanged(true);
    undoable_ = true;
    setSelection(paragraph->positionToInsertion(1));
    return placeholder;
}

void AMRuleAction::post(ScriptNode* request, ECalculationPlaceholder* placeholder)
{
    GGateway* gateway = GGateway::getInstance();
    auto* calc =
        new MathCalculation(request, placeholder ? placeholder->handle() : ECalculationPlaceholder::Handle());
    // Without a placeholder the document shows nothing of the outcome: a
    // failure is told to the user instead, so that it is never silent.
    if (!placeholder)
        calc->setFailureReport([](const QString& message) {
            if (GGateway* engine = GGateway::getInstance())
                engine->reportFailure(message);
        });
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
    if (!undoable_ || undone_)
        return;
    undone_ = true;
    if (inserted_ && flow_) {
        const int at = flow_->indexOf(inserted_);
        if (at >= 0)
            flow_->removeElement(at);
        flow_->markChanged(true);
        if (EParagraph* before = at > 0 ? static_cast<EParagraph*>(flow_->getElement(at - 1)) : nullptr)
            setSelection(before->positionToInsertion(before->getCount()));
    }
    if (replaced_) {
        newContent_.clear();
        while (replaced_->getCount() > 0)
            newContent_.push_back(replaced_->removeElement(0));
        for (ETextComp* component : replacedContent_)
            replaced_->appendElement(component);
        replaced_->markChanged(true);
        setSelection(replaced_->positionToInsertion(replaced_->getCount()));
    }
}

void AMRuleAction::restore()
{
    if (!undone_)
        return;
    undone_ = false;
    if (inserted_ && flow_) {
        flow_->insertElement(std::min(insertedAt_, flow_->getCount()), inserted_);
        inserted_->markChanged(true);
        setSelection(inserted_->positionToInsertion(inserted_->getCount()));
    }
    if (replaced_) {
        while (replaced_->getCount() > 0)
            replaced_->removeElement(0);
        for (ETextComp* component : newContent_)
            replaced_->appendElement(component);
        newContent_.clear();
        replaced_->markChanged(true);
        setSelection(replaced_->positionToInsertion(replaced_->getCount()));
    }
}
