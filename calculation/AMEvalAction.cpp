// The evaluate command's four kinds: new and swap open a paragraph below,
// replace takes the paragraph's place, none shows nothing.
#include "calculation/AMEvalAction.h"

#include "calculation/GGateway.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextRange.h"
#include "document/TextStream.h"
#include "mathmodel/ReplaceVisitor.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptObject.h"

#include "framework/TView.h"

#include <exception>

// Applies the evaluate rule on the first redo, posts the request and lets the rule's kind choose
// where the answer appears; a later redo only restores the placement. The kind also tells the base
// whether there is anything to undo, and range_ takes the range by move only after the base has
// had it.
AMEvalAction::AMEvalAction(boost::shared_ptr<ETextRange> range, GEvalRule* rule, ScriptObject* whole,
                           ScriptObject* selected)
    : AMRuleAction(range, rule->getKind() != ScriptAtom::noneNode), rule_(rule), whole_(whole),
      selected_(selected), range_(std::move(range))
{}

void AMEvalAction::redo()
{
    if (!firstRun())
        return;
    if (GGateway* gateway = GGateway::getInstance())
        gateway->setWidget(getView());
    ScriptNode* result = nullptr;
    try {
        result = GRuleSet::getInstance()->doEval(selected_, whole_, rule_);
        keepBoundNames(result, whole_, selected_);
        record(range_.get(), 0, QString::fromStdString(rule_->getTag()), whole_, nullptr);
    } catch (const std::exception&) {
        whole_->free();
        return;
    }
    ScriptAtom* kind = rule_->getKind();
    ScriptNode* request = result;
    // With 1+1 selected in x+(1+1) and a rule result of 2, swap and replace post x+2, the other
    // kinds 2 alone. When the whole equation is selected, the result already is the request.
    if ((kind == ScriptAtom::swapNode || kind == ScriptAtom::replaceNode) && whole_ != selected_) {
        ReplaceVisitor replace(selected_, result);
        whole_->accept(&replace);
        request = whole_;
    } else {
        whole_->free();
    }
    request->validate();

    EParagraph* paragraph = range_->getContainer()->getParagraph();
    ECalculationPlaceholder* placeholder = nullptr;
    if (kind == ScriptAtom::noneNode)
        setSelection(paragraph->positionToInsertion(paragraph->getCount()));
    else if (kind == ScriptAtom::replaceNode)
        placeholder = placeInstead(paragraph);
    else
        placeholder = placeBelow(paragraph, false);
    QString what;
    // No placeholder will show which request failed, so post gets a label: tag T and paragraph
    // text x+x give "T x+x", and a failure then reads "T x+x: reason".
    if (kind == ScriptAtom::noneNode) {
        TextStream text;
        paragraph->writeToText(&text);
        what = QObject::tr("%1 %2").arg(QString::fromStdString(rule_->getTag()), text.getText().trimmed());
    }
    post(request, placeholder, what);
}
