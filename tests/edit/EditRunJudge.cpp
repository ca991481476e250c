// The judging of the undo history of the edit runs (EditRunJudge.h): which
// command each step made and what is known of it, the body each Undo and Redo
// must leave, and the changes made outside the history.
#include "EditRunJudge.h"

#include "../document/DocModelSupport.h"
#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/EStructComp.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"
#include "framework/TResolver.h"

#include <QUndoStack>

#include <algorithm>
#include <cstdio>

namespace editrun {

Tally gTally;

void trace(const std::string& what)
{
    static const bool tracing = !qEnvironmentVariableIsEmpty("TARVOLIN_EDIT_RUN_TRACE");
    if (tracing) {
        std::fputs((what + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
}

namespace {

Expected bodyUnchanged(const std::vector<Token>& tokens)
{
    Expected expected;
    expected.known = true;
    expected.tokens = tokens;
    expected.at = expected.end = int(tokens.size());
    return expected;
}

bool holdsStandIns(const Expected& expected)
{
    return std::any_of(expected.tokens.begin() + expected.at, expected.tokens.begin() + expected.end,
                       isWildcard);
}

} // namespace

std::vector<ETextComp*> clonesOf(const ETextContainer* list)
{
    TResolver resolver;
    std::vector<ETextComp*> clones;
    for (int i = 0; i < list->getCount(); ++i)
        clones.push_back(static_cast<ETextComp*>(list->getComponent(i)->clone(&resolver)));
    resolver.resolveAll();
    return clones;
}

std::vector<Token> tokensOfComponents(const std::vector<ETextComp*>& components)
{
    EDocument scratch;
    ETextFlow* flow = scratch.getFlow();
    while (flow->getCount() > 0)
        flow->removeElement(0)->free();
    auto* paragraph = new EParagraph(EParFormat::kText);
    flow->appendElement(paragraph);
    for (ETextComp* component : components)
        paragraph->appendElement(component);
    const Body body = readBody(docmodel::bodyBytes(&scratch));
    if (!body.fault.empty() || body.blockStarts.size() != 1)
        return std::vector<Token>();
    return std::vector<Token>(body.tokens.begin() + body.blockStarts[0] + 1, body.tokens.end());
}

namespace {

// Where a construct holds an answer that is not known, its inside is judged
// apart, in the bodies before and after the answer read anew: the list that
// held the placeholder must hold what it held with any run of components in
// the placeholder's place, and the rest of the construct must be as it was.
// The difference in words, or an empty string.
std::string insideDifference(const QByteArray& before, const QByteArray& after, const HeldAnswer& answer)
{
    struct Inside {
        bool found = false;
        // The components of the list that held the placeholder, and the
        // construct with that list emptied.
        std::vector<Token> list;
        std::vector<Token> rest;
    };
    const auto inside = [&](const QByteArray& bytes) {
        Inside in;
        const std::unique_ptr<EDocument> document = docmodel::readBody(bytes);
        ETextFlow* flow = document->getFlow();
        auto* paragraph = answer.paragraph < flow->getCount()
                              ? dynamic_cast<EParagraph*>(flow->getElement(answer.paragraph))
                              : nullptr;
        if (!paragraph || answer.position >= paragraph->getCount() || answer.lists.empty())
            return in;
        TResolver resolver;
        auto* copy = static_cast<ETextComp*>(paragraph->getComponent(answer.position)->clone(&resolver));
        resolver.resolveAll();
        ETextComp* at = copy;
        for (size_t k = 0; k < answer.lists.size(); ++k) {
            auto* structure = dynamic_cast<EStructComp*>(at);
            ECompList* list = structure ? structure->getComponentList(answer.lists[k].first) : nullptr;
            const bool last = k + 1 == answer.lists.size();
            if (!list || (!last && answer.lists[k].second >= list->getCount())) {
                copy->free();
                return in;
            }
            if (!last) {
                at = list->getComponent(answer.lists[k].second);
                continue;
            }
            in.list = tokensOfComponents(clonesOf(list));
            while (list->getCount() > 0)
                list->removeElement(0)->free();
        }
        in.rest = tokensOfComponents({copy});
        in.found = true;
        return in;
    };
    const Inside was = inside(before);
    const Inside is = inside(after);
    if (!was.found || !is.found)
        return "the construct that held the placeholder is not there to be read";
    if (is.rest != was.rest)
        return "the construct that held the placeholder changed outside the list that held it";
    const int place = answer.lists.back().second;
    if (place >= int(was.list.size()))
        return "the list that held the placeholder was shorter than its place";
    Expected expected;
    expected.known = true;
    expected.tokens = was.list;
    expected.tokens[size_t(place)] = anyRun();
    expected.at = place;
    expected.end = place + 1;
    if (matches(expected, is.list))
        return std::string();
    return "the list that held the placeholder holds " + tokensInWords(is.list, 0, int(is.list.size()))
           + ", expected " + tokensInWords(expected.tokens, 0, int(expected.tokens.size()));
}

} // namespace

Judge::Judge(QUndoStack* undo, EDocument* document, std::function<std::string()> stateFault)
    : undo_(undo), document_(document), stateFault_(std::move(stateFault))
{}

void Judge::start()
{
    lastBody_ = docmodel::bodyBytes(document_);
}

void Judge::heldAnswerComing(const HeldAnswer& answer)
{
    if (!move_.pending)
        return;
    const QByteArray before = docmodel::bodyBytes(document_);
    const std::shared_ptr<const Body> body = tokensOf(before);
    const std::vector<Token>& tokens = body->tokens;
    Expected expected;
    const size_t p = size_t(answer.paragraph);
    const int at = p < body->blockStarts.size() ? body->blockStarts[p] + 1 + answer.position : -1;
    if (body->fault.empty() && at >= 0 && at < int(tokens.size())) {
        // What the run read the component as must be what the body holds, or
        // its reading of the answer is not to be trusted either.
        const bool whole = answer.known && answer.was == std::vector<Token>{tokens[size_t(at)]};
        expected.known = true;
        expected.tokens.assign(tokens.begin(), tokens.begin() + at);
        if (whole) {
            expected.tokens.insert(expected.tokens.end(), answer.is.begin(), answer.is.end());
        } else {
            // Any run of components in the placeholder's place, or any
            // construct in place of the one that holds it.
            trace("  the answer " + answer.placeholder + " held is not known: a stand-in takes its place");
            expected.tokens.push_back(kindOf(tokens[size_t(at)]) == TokenKind::Placeholder ? anyRun()
                                                                                           : anyOne());
        }
        const int end = int(expected.tokens.size());
        expected.tokens.insert(expected.tokens.end(), tokens.begin() + at + 1, tokens.end());
        expected.at = whole ? int(expected.tokens.size()) : at;
        expected.end = whole ? expected.at : end;
    } else {
        trace("  the answer " + answer.placeholder + " held lies where no paragraph of the body shows it");
    }
    move_.beforeAnswers.push_back(before);
    move_.afterAnswers.push_back(expected);
    move_.answered.push_back(answer);
}

std::shared_ptr<const Body> Judge::tokensOf(const QByteArray& bytes)
{
    for (const auto& seen : bodies_)
        if (seen.first == bytes)
            return seen.second;
    if (bodies_.size() >= 6)
        bodies_.erase(bodies_.begin());
    bodies_.emplace_back(bytes, std::make_shared<const Body>(readBody(bytes)));
    return bodies_.back().second;
}

void Judge::event(const RunHint& hint, const std::function<void()>& send)
{
    // What a change outside the history does is noted as that.
    if (outside_) {
        send();
        return;
    }
    const int index = undo()->index();
    const int count = undo()->count();
    const QUndoCommand* top = index > 0 ? undo()->command(index - 1) : nullptr;
    send();
    const int now = undo()->index();
    const QUndoCommand* onTop = now > 0 ? undo()->command(now - 1) : nullptr;
    const bool pushed = now != index || undo()->count() != count || onTop != top;
    // Typing goes into the typing command on top when it goes on where that
    // one ended.
    const bool merged = !pushed && onTop && onTop->id() == UndoId::Typing;
    if (!pushed && !merged)
        return;
    const QByteArray after = docmodel::bodyBytes(document_);
    if (merged && after == lastBody_)
        return;
    events_.push_back(Event{onTop, merged, lastBody_, after, hint});
    lastBody_ = after;
}

void Judge::prepareMove(bool back)
{
    move_ = PendingMove();
    move_.pending = true;
    move_.back = back;
    move_.indexBefore = undo()->index();
    move_.countBefore = undo()->count();
    const std::shared_ptr<const Body> last = tokensOf(lastBody_);
    const std::vector<Token>& found = last->tokens;
    if (back ? !undo()->canUndo() : !undo()->canRedo()) {
        move_.expected = bodyUnchanged(found);
        return;
    }
    move_.command = size_t(back ? move_.indexBefore - 1 : move_.indexBefore);
    if (move_.command < models_.size())
        move_.expected = expectedMove(models_[move_.command], back, found);
}

std::string Judge::noteState(const std::string& action, const QByteArray& now)
{
    const std::shared_ptr<const Body> seen = tokensOf(now);
    const Body& found = *seen;
    // What the state shows, told after what the history does: a move or an
    // answer laid in wrongly shows in the state too, where it tells less.
    std::string unread;
    std::string state;
    if (!found.fault.empty()) {
        unread = action + ": " + found.fault;
    } else {
        ++gTally.numberings;
        state = numberingFault(found);
        if (state.empty())
            state = stateFault_();
        if (!state.empty())
            state = action + ": " + state;
    }
    std::string fault;
    if (move_.pending && !move_.beforeAnswers.empty()) {
        std::vector<QByteArray> bodies = move_.beforeAnswers;
        const std::vector<Expected> laidIn = move_.afterAnswers;
        const std::vector<HeldAnswer> answered = move_.answered;
        const std::shared_ptr<const Body> moved = tokensOf(bodies.front());
        const std::string judged =
            moved->fault.empty()
                ? judgeMove(action + " (before the answers it brought back were laid in)", *moved)
                : action + ": " + moved->fault;
        fault = judged;
        bodies.push_back(now);
        for (size_t i = 1; judged.empty() && i < bodies.size(); ++i) {
            // Each answer takes its own placeholder's place, and nothing else
            // changes.
            const std::shared_ptr<const Body> before = tokensOf(bodies[i - 1]);
            const std::shared_ptr<const Body> after = tokensOf(bodies[i]);
            const Expected& expected = laidIn[i - 1];
            const HeldAnswer& answer = answered[i - 1];
            std::string wrong;
            if (expected.known && !matches(expected, after->tokens)) {
                wrong = expectedDifference(*after, expected)
                        + " (the body before it with that placeholder alone replaced by its answer)";
                const std::string inside =
                    answer.lists.empty() ? std::string() : insideDifference(bodies[i - 1], bodies[i], answer);
                if (!inside.empty())
                    wrong += "; inside the construct, " + inside;
            } else if (expected.known && holdsStandIns(expected) && !answer.lists.empty())
                wrong = insideDifference(bodies[i - 1], bodies[i], answer);
            if (!wrong.empty()) {
                fault = action + ": the answer the placeholder " + answer.placeholder
                        + " held, laid in as the move brought it back: " + wrong;
                break;
            }
            if (before->tokens == after->tokens)
                continue;
            trace("  an answer its placeholder held laid in at " + std::to_string(undo()->index()));
            ++gTally.heldAnswersLaidIn;
            if (expected.known && !holdsStandIns(expected))
                ++gTally.heldAnswersWhole;
            carryOutsideChange(&models_, size_t(undo()->index()), before->tokens, after->tokens, true);
        }
    } else if (move_.pending) {
        fault = judgeMove(action, found);
    } else if (found.fault.empty()) {
        noteStep(action, found);
    }
    events_.clear();
    lastBody_ = now;
    if (!unread.empty())
        return unread;
    return fault.empty() ? state : fault;
}

// An Undo or Redo against the body worked out for it before it was made.
std::string Judge::judgeMove(const std::string& action, const Body& found)
{
    const PendingMove move = move_;
    move_ = PendingMove();
    ++gTally.moves;
    const int index = undo()->index();
    bool stackKept = undo()->count() == move.countBefore && size_t(undo()->count()) == commands_.size();
    for (size_t i = 0; stackKept && i < commands_.size(); ++i)
        stackKept = undo()->command(int(i)) == commands_[i];
    if (!stackKept) {
        // The move took a command out of the history (a calculation that
        // failed while its step waited to be undone or redone).
        trace("  the move changed the history");
        followHistory(action);
        ++gTally.movesNotCompared;
        return std::string();
    }
    const bool moved = index != move.indexBefore;
    if (!move.expected.known) {
        trace("  not compared: nothing is known of command " + std::to_string(move.command));
        ++gTally.movesNotCompared;
        lastIndex_ = index;
        if (moved && move.command < models_.size()) {
            models_[move.command].keeps = Keeps::Unknown;
            models_[move.command].done = !move.back;
        }
        return std::string();
    }
    int middle = 0;
    if (!matches(move.expected, found.tokens, &middle)) {
        const int command = int(move.command);
        return action + " to step " + std::to_string(index) + " (" + action + " of "
               + (moved ? stepName(command) : std::string("nothing"))
               + "): " + expectedDifference(found, move.expected)
               + (move.back ? " (the body the Undo found, with what its command put in taken out and what it "
                              "holds put back)"
                            : " (the body the Redo found, with what its command took out taken out again and "
                              "what it holds put back)");
    }
    lastIndex_ = index;
    ++(holdsStandIns(move.expected) ? gTally.movesWithStandIns : gTally.movesWhole);
    if (moved) {
        // What the move brought back may be longer or shorter than the run
        // knew it (an answer landed in a construct while it was done): the
        // bodies on its other side see it so.
        movedInHistory(&models_, move.command, move.back, tokensOf(lastBody_)->tokens, found.tokens, middle);
    }
    trace(std::string("  compared ") + (holdsStandIns(move.expected) ? "with stand-ins" : "whole"));
    return std::string();
}

std::vector<size_t> Judge::followHistory(const std::string& action, bool stepped)
{
    std::vector<const QUndoCommand*> commands;
    std::vector<std::string> madeBy;
    std::vector<CommandModel> models;
    std::vector<size_t> fresh;
    const size_t count = size_t(undo()->count());
    // A step that pushed a command took out every command above the place
    // it was pushed at; one made now may have the address of one taken out.
    const bool pushed = stepped && (undo()->index() != lastIndex_ || undo()->count() != lastCount_);
    const size_t kept = pushed ? std::min(size_t(lastIndex_), count) : count;
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
        const QUndoCommand* c = undo()->command(int(i));
        size_t at = from;
        while (i < kept && at < commands_.size() && commands_[at] != c)
            ++at;
        if (i < kept && at < commands_.size()) {
            commands.push_back(c);
            madeBy.push_back(madeBy_[at]);
            models.push_back(models_[at]);
            from = at + 1;
        } else {
            commands.push_back(c);
            madeBy.push_back(action);
            models.emplace_back();
            fresh.push_back(i);
            from = commands_.size();
        }
    }
    commands_ = commands;
    madeBy_ = madeBy;
    models_ = models;
    lastIndex_ = undo()->index();
    lastCount_ = undo()->count();
    return fresh;
}

// The commands a step made, each with the region the selection it was made
// on tells, and typing merged into the command on top.
void Judge::noteStep(const std::string& action, const Body& found)
{
    const std::vector<size_t> fresh = followHistory(action, true);
    std::vector<bool> made(commands_.size(), false);
    for (size_t k = 0; k < events_.size(); ++k) {
        const Event& e = events_[k];
        size_t at = commands_.size();
        for (size_t i = 0; i < commands_.size(); ++i)
            if (commands_[i] == e.command)
                at = i;
        if (at == commands_.size())
            continue;
        // Keys typed one after another into one command are read as one.
        size_t last = k;
        while (e.merged && last + 1 < events_.size() && events_[last + 1].merged
               && events_[last + 1].command == e.command)
            ++last;
        const std::shared_ptr<const Body> was = tokensOf(e.before);
        const std::shared_ptr<const Body> is = tokensOf(events_[last].after);
        k = last;
        const Body& before = *was;
        const Body& after = *is;
        CommandModel& model = models_[at];
        if (!e.merged && std::find(fresh.begin(), fresh.end(), at) != fresh.end() && !made[at]) {
            made[at] = true;
            ++gTally.commands;
            const int id = commands_[at]->id();
            if (id == UndoId::Copy || id == UndoId::SelectionMove)
                model = before.tokens == after.tokens
                            ? madeCommand(Keeps::Held, Stays::Last, Region(), before.tokens, before.tokens)
                            : CommandModel();
            else
                model = modelOf(commands_[at], before, after, e.hint);
            if (model.keeps == Keeps::Unknown)
                ++gTally.commandsUnknown;
            trace(
                "  command " + std::to_string(at) + " made at " + std::to_string(model.region.at) + ", "
                + std::to_string(model.region.out) + " tokens out, " + std::to_string(model.region.in) + " in"
                + " (" + tokensInWords(before.tokens, model.region.headAt, model.region.at + model.region.out)
                + " to " + tokensInWords(after.tokens, model.region.headAt, model.region.at + model.region.in)
                + ", keeps " + std::to_string(int(model.keeps)) + ")");
            continue;
        }
        // Typing that went on where the command on top ended is merged into it.
        Region added;
        if (model.keeps == Keeps::TypedAnew
            && regionOfSelection(before.tokens, after.tokens, model.region.at + model.region.in, 0, &added)) {
            typedMore(&model, std::vector<Token>(after.tokens.begin() + added.at,
                                                 after.tokens.begin() + added.at + added.in));
        } else if (model.keeps == Keeps::Within
                   && regionOfSelection(before.tokens, after.tokens, model.region.at, model.region.in, &added)
                   && added.in == model.region.in) {
            model.left.assign(after.tokens.begin() + added.at, after.tokens.begin() + added.at + added.in);
        } else if (model.keeps != Keeps::Unknown) {
            trace("  typing merged into command " + std::to_string(at) + " where it does not fit");
            model.keeps = Keeps::Unknown;
            ++gTally.commandsUnknown;
        }
    }
    // Commands a step made that no event tells of (several from one event)
    // change nothing, or nothing is known of them.
    for (size_t i : fresh)
        if (!made[i]) {
            ++gTally.commands;
            const int id = commands_[i]->id();
            if (id != UndoId::Copy && id != UndoId::SelectionMove) {
                trace("  command " + std::to_string(i) + " made where no event tells");
                ++gTally.commandsUnknown;
            } else {
                models_[i] = madeCommand(Keeps::Held, Stays::Last, Region(), found.tokens, found.tokens);
            }
        }
    const std::shared_ptr<const Body> lastSeen = tokensOf(lastBody_);
    const std::vector<Token>& last = lastSeen->tokens;
    if (last != found.tokens) {
        // A change no command made: it is carried as one outside the history.
        trace("  the body changed without a command");
        carryOutsideChange(&models_, size_t(undo()->index()), last, found.tokens);
    }
}

// Which of its runs' changes the command keeps between them, by what it is,
// and where it made its change: where the selection it was made on lies, as
// far as the bodies bear that out.
CommandModel Judge::modelOf(const QUndoCommand* command, const Body& before, const Body& after,
                            const RunHint& given)
{
    const RunHint* hint = given.known ? &given : nullptr;
    Region region;
    const bool told =
        hint
        && regionOfSelection(before.tokens, after.tokens, hint->at, hint->out, &region, hint->betweenBlocks);
    if (hint && !told)
        trace("  the selection at " + std::to_string(hint->at) + ", " + std::to_string(hint->out)
              + " tokens, does not fit the change");
    if (told)
        ++gTally.regionsFromSelection;
    else
        region = leastRegion(before.tokens, after.tokens);
    const bool within = told && hint->withinComponent;
    Keeps keeps = Keeps::Held;
    Stays stays = Stays::Last;
    switch (command->id()) {
    case UndoId::Typing: keeps = within ? Keeps::Within : Keeps::TypedAnew; break;
    case UndoId::Unbreak:
        keeps = region.out == 1 && region.in == 0 && region.headAt >= 0
                        && kindOf(before.tokens[size_t(region.at)]) == TokenKind::Head
                    ? Keeps::Join
                    : Keeps::Unknown;
        break;
    case UndoId::BreakParagraph:
        keeps = within ? Keeps::Within : Keeps::Held;
        stays = Stays::First;
        break;
    case UndoId::Paste:
    case UndoId::Cut:
    case UndoId::Delete: keeps = within ? Keeps::Within : Keeps::Held; break;
    // A construct put around a range of one paragraph takes the range in:
    // its Undo gives back what its first list holds then, its Redo the range
    // as it stands. A range of several paragraphs it does not take in.
    case UndoId::InsertElement: {
        const auto first = before.tokens.begin() + region.at;
        const bool heads =
            std::any_of(first, first + region.out, [](Token t) { return kindOf(t) == TokenKind::Head; });
        keeps = within || (region.out > 0 && !heads) ? Keeps::Within : Keeps::Held;
        break;
    }
    case UndoId::Eval:
    case UndoId::Shuffle:
    case UndoId::Drop:
        keeps = Keeps::Held;
        if (region.in > 0 && kindOf(after.tokens[size_t(region.at)]) == TokenKind::Head)
            stays = Stays::First;
        break;
    default: keeps = Keeps::Within; break;
    }
    if (keeps == Keeps::Unknown)
        trace("  a join whose region is no join");
    CommandModel model =
        madeCommand(keeps, stays, region, before.tokens, after.tokens, !hint || hint->styleFixed);
    model.anew = command->id() == UndoId::Typing;
    return model;
}

void Judge::outside(const std::function<void()>& change, bool answer)
{
    outside_ = true;
    change();
    outside_ = false;
    const QByteArray after = docmodel::bodyBytes(document_);
    ++gTally.outsideChanges;
    const size_t count = commands_.size();
    followHistory("a change outside the history");
    if (commands_.size() != count) {
        // A failed calculation took its step out of the history, and with
        // it what it placed.
        trace("  a change outside the history dropped a command from it");
    } else if (after == lastBody_) {
        if (answer) {
            // The answer landed out of sight, in a placeholder a command holds.
            trace("  an answer landed where no body shows it");
            ++gTally.answersOutOfSight;
            answeredOutOfSight(&models_);
        }
    } else {
        trace("  a change outside the history at " + std::to_string(undo()->index()));
        carryOutsideChange(&models_, size_t(undo()->index()), tokensOf(lastBody_)->tokens,
                           tokensOf(after)->tokens, answer);
    }
    lastBody_ = after;
}

// The command at a place of the undo history, for a report.
std::string Judge::stepName(int index) const
{
    const QUndoCommand* c = undo()->command(index);
    if (!c)
        return "no command";
    const std::string made = size_t(index) < madeBy_.size() ? madeBy_[size_t(index)] : std::string();
    return "\"" + c->text().toStdString() + "\" (id " + std::to_string(c->id()) + "), made by " + made;
}

} // namespace editrun
