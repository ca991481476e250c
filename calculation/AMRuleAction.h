// What the three rule commands share: the engine's view is set to theirs, the
// result goes into a new displayed paragraph below the one the rule came from
// (or in place of a paragraph's content), the step is offered for recording,
// and the calculation is posted. Undo takes the new paragraph out again, with
// the result in it once it has arrived. A calculation that fails takes its
// placeholder back out of the document, and its step out of the undo
// history, and tells the user why.
#pragma once

#include "framework/TTarvolinCommand.h"

#include <QString>

#include <memory>
#include <vector>

class ECalculationPlaceholder;
class EParagraph;
class ETextComp;
class ETextFlow;
class ScriptNode;
class TEventHandler;

class AMRuleAction : public TTarvolinCommand {
public:
    ~AMRuleAction() override;

    void undo() override;
    // Redo after an undo puts back what the first run placed; it does not
    // calculate again.
    bool canUndo() const override { return placesResult_; }
    // Kept from the command family's interface; the drop command releases the
    // target equation here when it still holds it.
    virtual void finalize() {}

    // The engine requests in a rule's result keep the names the constructs
    // around the selected part of the equation bind there: the body of a sum
    // selected alone still means the sum's index by its index's name.
    static void keepBoundNames(ScriptNode* result, ScriptNode* whole, ScriptNode* selected);

protected:
    // A command that places nothing (an evaluate rule whose result is not
    // shown) cannot be undone.
    AMRuleAction(const boost::shared_ptr<ESelection>& range, bool placesResult);

    // True on the first run; afterwards redo restores and answers false.
    bool firstRun();
    // Offers the step to the handler's recording section, if any.
    static void record(TEventHandler* asked, int type, const QString& tag, ScriptNode* first,
                       ScriptNode* second);
    // A new displayed paragraph holding a new placeholder, right after the
    // paragraph in its flow; it is selected as a whole or with a caret at its
    // end.
    ECalculationPlaceholder* placeBelow(EParagraph* paragraph, bool selectWhole);
    // The paragraph's content, kept for undo, gives way to a new placeholder.
    ECalculationPlaceholder* placeInstead(EParagraph* paragraph);
    // Posts the kept request with its placeholder (none for a result that is
    // not shown). Without a placeholder a failure is told in a message that
    // begins with what (the rule and the user's equation), since nothing in
    // the document shows which request it was.
    void post(ScriptNode* request, ECalculationPlaceholder* placeholder, const QString& what = QString());

private:
    struct Placement;

    void restore();

    bool ran_ = false;
    bool placesResult_;
    // What the first run placed, shared with the placeholder's failure
    // handler, which must find it gone once the command is.
    std::shared_ptr<Placement> placement_;
};
