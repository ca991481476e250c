// What the edit runs judge of the undo history, between the steps a run
// makes and the working-out of EditRunHistory.h: the commands in the history
// with the step that made each and what the run knows of it, told by the
// events that pushed them and the selection each was made on; an Undo or
// Redo compared with the body worked out for it before it was made; changes
// made outside the history carried to the commands. The run tells it each
// event, move and state; it answers the first fault of each.
#pragma once

#include "EditRun.h"
#include "EditRunHistory.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EDocument;
class ETextComp;
class ETextContainer;
class QUndoCommand;
class QUndoStack;

namespace editrun {

// How often the oracles compared, over every run of the process.
extern Tally gTally;

// With TARVOLIN_EDIT_RUN_TRACE set, every step is told on the standard error
// once done, and every undo and redo of the passes over the history before
// it runs, so that a run that crashes shows how it got there.
void trace(const std::string& what);

// Where the selection a command is made on lies among the tokens of the body
// (EditRunHistory.h): its first token and how many it covers.
struct RunHint {
    bool known = false;
    int at = 0;
    int out = 0;
    // The selection lies in a construct's list: the command changes that
    // construct, one token of the paragraph.
    bool withinComponent = false;
    // The typing style the selection gives is one of the styles; over mixed
    // styles typing takes the style of the caret it leaves, whenever it runs.
    bool styleFixed = true;
    // It begins between blocks, not in a paragraph.
    bool betweenBlocks = false;
};

// An answer a placeholder held while it was out of the document, about to be
// laid in as an Undo or Redo brought the placeholder back: the component of
// a paragraph that is the placeholder or holds it, the tokens that component
// reads as now, and the ones that must take its place (the placeholder alone
// replaced by the answer).
struct HeldAnswer {
    // The placeholder in words, for a report.
    std::string placeholder;
    int paragraph = -1;
    int position = 0;
    // Where the component is a construct: each list from it down to the
    // placeholder, by its index in its construct, and the place in it.
    std::vector<std::pair<int, int>> lists;
    // False where the run cannot tell what the answer is.
    bool known = false;
    std::vector<Token> was;
    std::vector<Token> is;
};

// Components as the tokens of a saved body (EditRunHistory.h), read from a
// document of their own that holds them in one paragraph, and goes with them.
std::vector<Token> tokensOfComponents(const std::vector<ETextComp*>& components);
// Clones of a container's components.
std::vector<ETextComp*> clonesOf(const ETextContainer* container);

class Judge {
public:
    // The history of a view and its document; stateFault answers what the
    // run's oracles of a state beyond its body find (a placeholder that
    // reads "Working..." with nothing in the engine), or an empty string.
    Judge(QUndoStack* undo, EDocument* document, std::function<std::string()> stateFault);

    // The run's document as it begins, with an empty history.
    void start();
    // The body the last note saw.
    const QByteArray& lastBody() const { return lastBody_; }
    // The tokens of a body, read once for the bodies seen lately; the
    // pointer keeps them for as long as the caller holds it.
    std::shared_ptr<const Body> tokensOf(const QByteArray& bytes);

    // Sends an event of the user's; a command it pushes, or typing it merges
    // into the command on top, is kept with the bodies before and after it and
    // the selection it was made on.
    void event(const RunHint& hint, const std::function<void()>& send);
    // An Undo (back) or a Redo about to be made: the body it must leave is
    // worked out from the last body and its command.
    void prepareMove(bool back);
    // The view lays in an answer a placeholder held, as an Undo or Redo
    // brought the placeholder back: noted before it does. The body after it
    // must be the one before it with that component alone changed so.
    void heldAnswerComing(const HeldAnswer& answer);
    // The body is the document's as saved now: its numbering is checked, an
    // Undo or Redo about to be noted is compared with the body worked out
    // for it, and the commands a step made are kept.
    std::string noteState(const std::string& action, const QByteArray& now);
    // Makes a change that is no undo step and carries it to the commands.
    void outside(const std::function<void()>& change, bool answer = false);

    // The command at a place of the undo history, for a report.
    std::string stepName(int index) const;

private:
    // An Undo or Redo about to be made: the body worked out for it from the
    // one it finds and what its command holds.
    struct PendingMove {
        bool pending = false;
        bool back = false;
        int indexBefore = 0;
        int countBefore = 0;
        size_t command = 0;
        Expected expected;
        // The bodies before each answer a placeholder the move brought back
        // held was laid in (a change outside the history the view makes at
        // once, one answer at a time), the first the body the move left; and
        // for each the body expected after it, and the placeholder in words.
        std::vector<QByteArray> beforeAnswers;
        std::vector<Expected> afterAnswers;
        std::vector<HeldAnswer> answered;
    };
    // What each event since the last note did to the history: the command it
    // pushed, or the one it merged typing into; the bodies before and after
    // it, and the selection it was made on.
    struct Event {
        const QUndoCommand* command;
        bool merged;
        QByteArray before;
        QByteArray after;
        RunHint hint;
    };

    QUndoStack* undo() const { return undo_; }
    std::string judgeMove(const std::string& action, const Body& found);
    void noteStep(const std::string& action, const Body& found);
    CommandModel modelOf(const QUndoCommand* command, const Body& before, const Body& after,
                         const RunHint& hint);
    // The run's commands brought in line with the undo stack: those it
    // dropped go, those a step pushed come with what `action` did; answers
    // the places of the new ones.
    std::vector<size_t> followHistory(const std::string& action, bool stepped = false);

    QUndoStack* undo_;
    EDocument* document_;
    std::function<std::string()> stateFault_;
    // The command at each place of the undo history, the step that made it,
    // and what the run knows of it.
    std::vector<const QUndoCommand*> commands_;
    std::vector<std::string> madeBy_;
    std::vector<CommandModel> models_;
    std::vector<Event> events_;
    bool outside_ = false;
    PendingMove move_;
    // The place in the undo history and its length the last note saw.
    int lastIndex_ = 0;
    int lastCount_ = 0;
    // The body the last note saw, and the tokens of the bodies read lately.
    QByteArray lastBody_;
    std::vector<std::pair<QByteArray, std::shared_ptr<const Body>>> bodies_;
};

} // namespace editrun
