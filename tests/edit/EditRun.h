// Runs of edits as the user makes them, each step drawn from a string of
// bytes and checked by three oracles: the kept layout against the document
// saved, read anew and laid out whole; the text every layout unit draws
// against its container's components at the unit's place; and Undo and Redo,
// of the run's steps and of every step at the end, against the saved body
// the run knew at that place of the history: the one a step made there, or
// that body with the changes outside the history (a kind, a style, an answer
// laid in) carried to it where the steps between left their blocks alone, or,
// where a kind or a style cannot be carried, the text of its blocks; and
// against the body the move found, changed as its command changed the body
// it was made on (or last undone or redone on), where the changes outside the
// history since lie apart from that change or, for an Undo, inside what the
// command put in; where that cannot be worked out, the text so worked out.
// The unit test draws its fixed runs from seeded bytes, the fuzz target from
// the fuzzer's; both run them here, so they share one oracle.
#pragma once

#include "EditOracles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
constexpr int kNewestVersion = 1;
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
// compared with the saved body the run saw at that place when a step made
// it, with one carried from that across a change outside the history (a
// kind, a style, an answer laid in), with one an Undo or Redo step of the run
// or an earlier pass found there, or with nothing, where such a change
// touched what a step of the history changed.
struct Tally {
    long runs = 0;
    long steps = 0;
    long calculationsPosted = 0;
    long answeredLater = 0;
    long placeholderEdits = 0;
    long outsideChanges = 0;
    // Bodies of other places of the history the run carried across such a
    // change, and those it could not.
    long carried = 0;
    long lost = 0;
    long moves = 0;
    long againstMade = 0;
    long againstCarried = 0;
    long againstLearned = 0;
    long againstLearnedInPass = 0;
    // Where only the text is known there: a change of kind or style touched
    // blocks a step changed.
    long againstText = 0;
    long againstTextLearned = 0;
    long againstNothing = 0;
    // Moves compared with the body the move found, changed as its command
    // changed the body it was made on; of those, where no body a step made
    // or carried there was known. Moves compared with nothing but what an
    // Undo or Redo found there before.
    long againstDerived = 0;
    long derivedOnly = 0;
    // Where no body is known there, moves compared with the text the move
    // found, changed as its command changed the text it was made on.
    long againstDerivedText = 0;
    // Moves whose body differed from the one worked out where changes
    // outside the history came between, so that the text decided.
    long derivedUnsure = 0;
    long onlyAgainstLearned = 0;
    // Runs whose first pass undid every step; of those, the ones where the
    // body at the start was compared with the first bytes, with them carried
    // across changes outside the history, or with nothing.
    long undoneToTheStart = 0;
    long startAgainstFirstBytes = 0;
    long startAgainstCarried = 0;
    long startAgainstDerived = 0;
    long startAgainstFirstText = 0;
    long startAgainstNothing = 0;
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

} // namespace editrun
