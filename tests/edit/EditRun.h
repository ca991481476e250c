// Runs of edits as the user makes them, each step drawn from a string of
// bytes and checked by six oracles: the kept layout against the document
// saved, read anew and laid out whole; the text every layout unit draws
// against its container's components at the unit's place; every label's
// text against the numbering of the kinds before it; every placeholder
// against "Working..." once the engine holds no calculation, and the
// document against the placeholder of any calculation that answered; every
// Undo and Redo, of the run's steps and of the passes over the history at
// the end, against the body worked out for it (EditRunHistory.h) from the
// body it found and what its command is documented to keep: the region of
// the body each command changed when a step made it, told by the selection
// it was made on, and what it holds between its runs (EditRunJudge.h); and
// each answer a placeholder held, laid in as an Undo or Redo brought it
// back, against the body before it with that placeholder alone replaced by
// the answer. What an Undo or Redo leaves is never taken as what its command
// does. The unit test draws its fixed runs from seeded bytes, the fuzz
// target from the fuzzer's, and the stories are written out; all run here,
// so they share one oracle.
#pragma once

#include "EditOracles.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EEditorSelection;
class TTarvolinCommand;

namespace editrun {

// The choices of a run, read from bytes in order: a choice among at most 256
// takes one byte, a wider one two (lowest first), and the byte's value modulo
// the count is the choice. Past the end every choice is the first one.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int pick(int n);
    bool exhausted() const { return at_ >= size_; }
    size_t used() const { return at_; }

private:
    int next();

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// An input opens with a header: a byte of flags (kTall: the document starts
// with 80 paragraphs more; kOnScreen: the view is shown in a scroll area, so
// that it keeps units only near what it shows; above them, the version of the
// steps), then the most steps to run as two bytes, lowest first. The choices
// follow; the run ends when they run out or after its steps, and never goes
// on past kMostSteps.
constexpr uint8_t kTall = 1;
constexpr uint8_t kOnScreen = 2;
constexpr size_t kHeaderBytes = 3;
constexpr int kMostSteps = 400;

// A kept input must go on playing the steps it found a fault with: a version
// draws its steps from the kinds of the one before with more kinds appended,
// never from those renumbered. Bits 2 to 7 of the flags name the version; a
// version this build does not know plays as the first, as every input did
// before versions were named, so a new version takes a number no kept input
// holds.
constexpr int kVersionShift = 2;
constexpr int kNewestVersion = 2;
int versionOf(uint8_t flags);
// The kinds of steps a version draws from, in the order its choice counts
// them; a kind that comes more often is named more than once.
std::vector<std::string> stepKinds(int version);

// The input of a fixed run of the unit test: the header, then the 32-bit
// numbers of the Mersenne twister of the seed (std::mt19937) as four bytes
// each, lowest first, as many as fill choiceBytes. scripts/seed-fuzz.sh writes
// the same bytes into the fuzz target's seeds.
std::vector<uint8_t> fixedRunInput(uint32_t seed, bool tall, int steps, size_t choiceBytes,
                                   int version = kNewestVersion);

struct Outcome {
    // A report of the first fault, with the steps that led to it; empty when
    // every oracle held.
    std::string fault;
    int steps = 0;
    // The bytes of the input the run read, header included.
    size_t bytesUsed = 0;
    // Steps after which some paragraph had let its units go: a view on the
    // screen keeps units only near what it shows.
    int stepsWithUnitsLetGo = 0;
};

// How often the oracles compared, over every run of the process. Each Undo
// and Redo, of a step or of the passes over the history at the end, is
// compared with the body worked out from the one it found and what its
// command holds (EditRunHistory.h): whole, or with some tokens that cannot be
// known (a placeholder an answer may have replaced out of sight, a construct
// changed since its command put it there), or not at all where nothing is
// known of the command.
struct Tally {
    long runs = 0;
    long steps = 0;
    long calculationsPosted = 0;
    long answeredLater = 0;
    long placeholderEdits = 0;
    long outsideChanges = 0;
    // Answers that landed where no body showed them; answers a placeholder
    // held laid in as an Undo or Redo brought it back.
    long answersOutOfSight = 0;
    long heldAnswersLaidIn = 0;
    // Of those, the ones compared with the body before them with the
    // placeholder alone replaced by the answer the run planned for it.
    long heldAnswersWhole = 0;
    // States, of the steps and of the passes over the history, in which the
    // engine held no calculation and every placeholder was judged by what it
    // reads.
    long statesWithNoCalculation = 0;
    // Commands steps made; of those, whose region the selection they were
    // made on told, and those nothing is known of.
    long commands = 0;
    long regionsFromSelection = 0;
    long commandsUnknown = 0;
    long moves = 0;
    long movesWhole = 0;
    long movesWithStandIns = 0;
    long movesNotCompared = 0;
    // Bodies whose labels were checked against their numbering.
    long numberings = 0;
    // Runs whose first pass undid every step; of those, the ones where the
    // body at the start was worked out whole.
    long undoneToTheStart = 0;
    long startWhole = 0;
    long layoutChecks = 0;
};
const Tally& tally();
// The tally in a line of words.
std::string tallyLine();

// What a run needs once per process: the styles, the element makers and the
// calculation core. The fuzz target calls it from its initialisation; a run
// calls it too.
void startUp();

// Runs the input on a new view of its own and answers what the oracles found.
Outcome runInput(const uint8_t* data, size_t size);

class Run;

// A story: steps written out rather than drawn from bytes, played on a view
// of its own and judged by the oracles of the runs, as a kept case of what a
// run once found. A call after the first fault does nothing; end() answers
// that fault, or plays the passes over the history and answers theirs.
class Story {
public:
    // The document's paragraphs: their kinds and texts.
    explicit Story(const std::vector<std::pair<int, QString>>& paragraphs);
    ~Story();
    Story& caret(int paragraph, int position);
    Story& range(int paragraph, int from, int to);
    Story& span(int paragraph, int from, int last, int to);
    Story& type(const QString& text);
    Story& key(int code, const QString& text = QString());
    // A menu command that makes an undo step: Copy, Paste, Cut, a construct,
    // Select All.
    Story& command(int id);
    // A kind or a style for the selection: changes outside the history.
    Story& kind(int id);
    Story& style(int id);
    // A rule of the run's engine (0 answers below, 1 swaps in below, 2
    // answers in place) on the whole of an equation, answered when let go.
    Story& calculate(int paragraph, int rule, int answer);
    // The engine answers every calculation it holds, at once.
    Story& answerAll();
    // The command that lays in the answer a placeholder held, made over the
    // placeholder alone, in place of the view's own: a view that does it
    // wrongly, which the oracles must report where it does.
    using HeldAnswerLayer =
        std::function<TTarvolinCommand*(const boost::shared_ptr<EEditorSelection>& range)>;
    Story& layHeldAnswersWith(HeldAnswerLayer layer);
    Story& undo();
    Story& redo();
    std::string end();

private:
    std::unique_ptr<Run> run_;
    std::string fault_;
};

} // namespace editrun
