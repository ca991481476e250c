// The system calls a confined program is refused whatever Landlock's file
// and network rules say, as a seccomp filter the child installs between
// fork and exec. Landlock rules what may be opened, made and connected to,
// not what a program does with a file it can already name: changing modes,
// owners, times and attributes of files, leaving its process group, sockets
// of the kinds its rules do not cover, listening where it only connects,
// pairs of sockets that could send to any socket's path, and rings of
// asynchronous I/O that would do all of that past the filter.
#pragma once

#include <vector>

struct sock_filter;

namespace MaximaSystemCallFilter {

// The named rules of the filter, each refusing a set of calls or of their
// arguments, in the order the filter tests them.
enum class Refusal {
    // A call through another architecture's table (32-bit code on a 64-bit
    // kernel), or through the x32 table, has numbers of its own.
    OtherTable,
    X32Table,
    AsyncRing,
    FileAttributes,
    ProcessGroup,
    AttributeIoctl,
    SocketPair,
    Listening,
    SocketFamily,
    SocketType,
    SocketProtocol,
    kCount
};

// What a program reads from errno when that rule refuses it.
int error(Refusal refusal);
// The rule's name, for messages.
const char* name(Refusal refusal);

// Tests tell the rules apart: with distinct errors each rule answers
// kDistinctError plus its number instead.
constexpr int kDistinctError = 3000;

// The filter's program; empty where it has none for this architecture, so
// the program runs with Landlock's rules alone.
std::vector<sock_filter> program(bool distinctErrors = false);

} // namespace MaximaSystemCallFilter
