// The labels are resolved in one pass at the end: a conditional jump holds
// its distance in eight bits, and the fall-through is always the next
// instruction, so that a program reads as a list of tests in order.
#include "calculation/maxima/confinement/MaximaFilterBuilder.h"

#include <cstddef>

#ifdef __linux__
#include <linux/filter.h>
#else
struct sock_filter {};
#endif

namespace {

#ifdef __linux__
constexpr std::uint16_t kLoad = BPF_LD | BPF_W | BPF_ABS;
constexpr std::uint16_t kAnd = BPF_ALU | BPF_AND | BPF_K;
constexpr std::uint16_t kEqual = BPF_JMP | BPF_JEQ | BPF_K;
constexpr std::uint16_t kAtLeast = BPF_JMP | BPF_JGE | BPF_K;
constexpr std::uint16_t kAlways = BPF_JMP | BPF_JA;
constexpr std::uint16_t kReturn = BPF_RET | BPF_K;
#else
constexpr std::uint16_t kLoad = 0, kAnd = 1, kEqual = 2, kAtLeast = 3, kAlways = 4, kReturn = 5;
#endif
// The farthest a conditional jump goes; an unconditional one goes anywhere
// ahead.
constexpr int kFarthest = 255;

} // namespace

MaximaFilterBuilder::Label MaximaFilterBuilder::newLabel()
{
    placed_.push_back(-1);
    return Label(placed_.size() - 1);
}

void MaximaFilterBuilder::place(Label label)
{
    if (label >= 0 && size_t(label) < placed_.size())
        placed_[size_t(label)] = int(code_.size());
}

void MaximaFilterBuilder::load(std::uint32_t offset)
{
    code_.push_back({kLoad, offset, -1});
}

void MaximaFilterBuilder::andWith(std::uint32_t mask)
{
    code_.push_back({kAnd, mask, -1});
}

void MaximaFilterBuilder::jumpIfEqual(std::uint32_t value, Label to)
{
    code_.push_back({kEqual, value, to});
}

void MaximaFilterBuilder::jumpIfAtLeast(std::uint32_t value, Label to)
{
    code_.push_back({kAtLeast, value, to});
}

void MaximaFilterBuilder::goTo(Label to)
{
    code_.push_back({kAlways, 0, to});
}

void MaximaFilterBuilder::give(std::uint32_t action)
{
    code_.push_back({kReturn, action, -1});
}

std::vector<sock_filter> MaximaFilterBuilder::program() const
{
#ifdef __linux__
    std::vector<sock_filter> program;
    program.reserve(code_.size());
    for (size_t at = 0; at < code_.size(); ++at) {
        const Instruction& instruction = code_[at];
        if (instruction.to < 0) {
            program.push_back(BPF_STMT(instruction.code, instruction.value));
            continue;
        }
        const int target = size_t(instruction.to) < placed_.size() ? placed_[size_t(instruction.to)] : -1;
        const int distance = target - int(at) - 1;
        if (target < 0 || distance < 0 || target >= int(code_.size()))
            return {};
        if (instruction.code == kAlways) {
            program.push_back(BPF_STMT(instruction.code, std::uint32_t(distance)));
            continue;
        }
        if (distance > kFarthest)
            return {};
        program.push_back(BPF_JUMP(instruction.code, instruction.value, std::uint8_t(distance), 0));
    }
    return program;
#else
    return {};
#endif
}
