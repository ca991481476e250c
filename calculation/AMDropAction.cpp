// The target's position in the document tells where the result goes; the
// recording gets both equations and no tag.
#include "calculation/AMDropAction.h"

#include "calculation/GGateway.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextContainer.h"
#include "document/ETextRange.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ReplaceVisitor.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"

#include <exception>

// Applies the drop rule on the first redo only and posts the target's equation for calculation; a
// later redo goes through firstRun, which puts an undone paragraph back without calculating again.
// The command holds both equations until that first run: the mover's is freed on each of its
// paths, while the target's is either freed or becomes the request.
AMDropAction::AMDropAction(boost::shared_ptr<ETextRange> range, GDropRule* rule, ScriptObject* targetWhole,
                           ScriptObject* target, ScriptObject* moverWhole)
    : AMRuleAction(range, true), rule_(rule), targetWhole_(targetWhole), target_(target),
      moverWhole_(moverWhole)
{}

// Clearing the pointer lets this run again, or after redo has passed the equation on, without a
// second free.
void AMDropAction::finalize()
{
    if (targetWhole_)
        targetWhole_->free();
    targetWhole_ = nullptr;
}

void AMDropAction::redo()
{
    if (!firstRun())
        return;
    ScriptPosition* position = target_->getPosition();
    ETextContainer* container = position ? position->getStart().getContainer() : nullptr;
    if (!container) {
        targetWhole_->free();
        moverWhole_->free();
        return;
    }
    EEditorSelectionPtr over =
        container->rangeToSelection(position->getStart().getIndex(), position->getEnd().getIndex());
    if (GGateway* gateway = GGateway::getInstance())
        gateway->setWidget(getView());
    ScriptNode* result = nullptr;
    try {
        result = GRuleSet::getInstance()->doDrop(moverWhole_, target_, rule_);
        // Both steps need the equation unchanged: the bound names are looked up around target_
        // inside targetWhole_, and the replacement below takes target_ out of it.
        keepBoundNames(result, targetWhole_, target_);
        record(over.get(), 2, QString(), moverWhole_, targetWhole_);
    } catch (const std::exception&) {
        finalize();
        moverWhole_->free();
        return;
    }
    ScriptNode* request = result;
    if (targetWhole_ == target_) {
        targetWhole_->free();
    } else {
        ReplaceVisitor replace(target_, result);
        targetWhole_->accept(&replace);
        request = targetWhole_;
    }
    // The equation is now either freed or the request itself, so finalize must not find it here.
    targetWhole_ = nullptr;
    moverWhole_->free();
    request->validate();
    post(request, placeBelow(container->getParagraph(), true));
}
