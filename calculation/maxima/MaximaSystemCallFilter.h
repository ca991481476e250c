// The system calls a confined program is refused whatever Landlock's file
// and network rules say, as a seccomp filter the child installs between
// fork and exec. Landlock rules what may be opened, made and connected to,
// not what a program does with a file it can already name: changing modes,
// owners, times and attributes of files, leaving its process group, sockets
// of the kinds its rules do not cover, and rings of asynchronous I/O that
// would do all of that past the filter.
#pragma once

#include <vector>

struct sock_filter;

namespace MaximaSystemCallFilter {

// The filter's program; empty where it has none for this architecture, so
// the program runs with Landlock's rules alone.
std::vector<sock_filter> program();

} // namespace MaximaSystemCallFilter
