// What the editor's child hands the keeper program (tarvolin-keeper) as it
// execs it: the role by its first argument, the one child it keeps by the
// second, whether the program has processes of its own by the third, the
// port whose connects it makes for the program by the fourth, whether it
// answers the program's signals by the fifth, and two pipes at fixed
// descriptors. The child that starts it and the program agree
// on these alone; the program checks each before it keeps anything.
#pragma once

namespace MaximaKeeperProtocol {

// The program's file name, and the name /proc and ps show for it: at most
// the kernel's 15 bytes of a process's name.
constexpr const char* kName = "tarvolin-keeper";

// The outer keeper is the editor's child, the one the editor started; the
// inner keeper is the program's parent, and in processes of the program's
// own their namespace's first process.
constexpr const char* kOuter = "outer";
constexpr const char* kInner = "inner";

// Whether the program runs in processes of its own.
constexpr const char* kOwnProcesses = "own";
constexpr const char* kSharedProcesses = "shared";

// The far end of the pipe only the editor writes to: readable or ended, the
// editor is gone or let the start go. Both keepers hold it.
constexpr int kEditorDescriptor = 3;
// The pipe between the two keepers: the inner one writes the program's wait
// status to it, the outer one reads it; each sees the other's end as the
// pipe's end.
constexpr int kReportDescriptor = 4;

// Whether the inner keeper answers the program's signals to a process by
// its number (its filter hands each such call to the keeper), letting
// through only those to a process of the program's own group: where
// neither Landlock nor processes of its own keep them to that.
constexpr const char* kAnswersSignals = "signals";
constexpr const char* kLeavesSignals = "no-signals";

// Where the inner keeper makes the program's connections or answers its
// signals (its filter hands those calls to the keeper), the socket the
// program sends it the descriptor of those notices on; the port is 0, and
// signals left, elsewhere.
constexpr int kNoticeDescriptor = 5;

// The arguments: the name, the role, the child's number, the processes, the
// port, the signals.
constexpr int kArguments = 6;

} // namespace MaximaKeeperProtocol
