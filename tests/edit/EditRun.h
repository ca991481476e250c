// Runs of edits as the user makes them, each step drawn from a string of
// bytes and checked by three oracles: the kept layout against the document
// saved, read anew and laid out whole; the text every layout unit draws
// against its container's components at the unit's place; and, at the end,
// Undo and Redo of every step against the saved bytes seen when that step was
// done. The unit test draws its fixed runs from seeded bytes, the fuzz target
// from the fuzzer's; both run them here, so they share one oracle.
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
// that it keeps units only near what it shows), then the most steps to run as
// two bytes, lowest first. The choices follow; the run ends when they run out
// or after its steps, and never goes on past kMostSteps.
constexpr uint8_t kTall = 1;
constexpr uint8_t kOnScreen = 2;
constexpr size_t kHeaderBytes = 3;
constexpr int kMostSteps = 400;

// The input of a fixed run of the unit test: the header, then the 32-bit
// numbers of the Mersenne twister of the seed (std::mt19937) as four bytes
// each, lowest first, as many as fill choiceBytes. scripts/seed-fuzz.sh writes
// the same bytes into the fuzz target's seeds.
std::vector<uint8_t> fixedRunInput(uint32_t seed, bool tall, int steps, size_t choiceBytes);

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

// What a run needs once per process: the styles, the element makers and the
// calculation core. The fuzz target calls it from its initialisation; a run
// calls it too.
void startUp();

// Runs the input on a new view of its own and answers what the oracles found.
Outcome runInput(const uint8_t* data, size_t size);

} // namespace editrun
