// Classic BPF for a seccomp filter, written with labels instead of counted
// jumps: a jump names the place it goes to, and the builder counts the
// instructions between them once the whole program is written. The
// kernel's jumps only go forward, and a conditional one only so far; a
// program that breaks either rule is not made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct sock_filter;

class MaximaFilterBuilder {
public:
    using Label = int;

    // A place not yet in the program.
    Label newLabel();
    // The next instruction is the label's.
    void place(Label label);

    // Loads the word at that offset of the call's data.
    void load(std::uint32_t offset);
    void andWith(std::uint32_t mask);
    // Goes to the label when the loaded word is (at least) the value, on to
    // the next instruction otherwise.
    void jumpIfEqual(std::uint32_t value, Label to);
    void jumpIfAtLeast(std::uint32_t value, Label to);
    void goTo(Label to);
    // Ends the filter with the action (SECCOMP_RET_...).
    void give(std::uint32_t action);
    // How many instructions are written so far: the index the next one
    // takes in the program.
    std::size_t size() const { return code_.size(); }

    // The program; empty when a jump goes backward, too far, or to a label
    // never placed.
    std::vector<sock_filter> program() const;

private:
    struct Instruction {
        std::uint16_t code;
        std::uint32_t value;
        Label to;
    };
    std::vector<Instruction> code_;
    // Where each label is placed, -1 while it is not.
    std::vector<int> placed_;
};
