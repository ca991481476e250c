// The shuffled node's result always takes the node's place in the equation.
#include "calculation/AMShuffleAction.h"

#include "calculation/GGateway.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextRange.h"
#include "mathmodel/ReplaceVisitor.h"
#include "mathmodel/ScriptObject.h"

#include <exception>

// Applies the shuffle rule to the selected node on the first redo and posts the equation with the
// result in the node's place; a later redo only restores the placement. The equation is freed when
// the rule throws or the node is the whole of it, and otherwise becomes the request.
AMShuffleAction::AMShuffleAction(boost::shared_ptr<ETextRange> range, GShuffleRule* rule, ScriptObject* whole,
                                 ScriptObject* selected)
    : AMRuleAction(range, true), rule_(rule), whole_(whole), selected_(selected), range_(std::move(range))
{}

void AMShuffleAction::redo()
{
    if (!firstRun())
        return;
    if (GGateway* gateway = GGateway::getInstance())
        gateway->setWidget(getView());
    ScriptNode* result = nullptr;
    try {
        // The rule is given the node alone, so the names bound around it are added afterwards,
        // while it still stands in whole_.
        result = GRuleSet::getInstance()->doShuffle(selected_, rule_);
        keepBoundNames(result, whole_, selected_);
        record(range_.get(), 1, QString::fromStdString(rule_->getTag()), whole_, nullptr);
    } catch (const std::exception&) {
        whole_->free();
        return;
    }
    ScriptNode* request = result;
    if (whole_ == selected_) {
        whole_->free();
    } else {
        ReplaceVisitor replace(selected_, result);
        whole_->accept(&replace);
        request = whole_;
    }
    request->validate();
    post(request, placeBelow(range_->getContainer()->getParagraph(), true));
}
