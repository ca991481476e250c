// What a session's programs may hold together: the policy sets them as the
// confinement's limits on each start, and the session reads them to tell
// the user which one a program reached. Here, below both, so that the
// confinement knows nothing of the session that uses it.
#pragma once

#include <QtGlobal>

namespace MaximaLimits {

// What Maxima and all it starts may hold: processes (threads included)
// and the address space of each. GCL sizes its heap to the room it is
// given and reports a computation that outgrows it as a Lisp error; the
// C compiler of a share package needs a fraction of it.
constexpr int kMostProcesses = 64;
constexpr quint64 kMostMemory = 2ULL * 1024 * 1024 * 1024;
// The largest file any of them may write, gnuplot's picture included.
// The largest real ones measured are some sixteen times smaller: a share
// package compiled with the C compiler's optimisation (the linear
// algebra's dgesvd.o, 4.2 MB; its C source 0.9 MB) and a plot's picture
// at the largest size the editor asks for (a dense colour map of
// 2640 x 1980 points, 1.6 MB). A program that writes without end stops
// here within seconds.
constexpr quint64 kMostFileSize = 64ULL * 1024 * 1024;
// All a session may hold in its working folder at once, where it has a
// mount namespace of its own (a memory file system, whose pages a
// delegated control group counts): room for a few files at the size
// limit, where what a session writes there (a plot's commands, the C
// compiler's passing files) comes to a few megabytes. Its files and
// folders hold kernel memory of their own beside their bytes: a session
// has a handful at a time, and one that makes them without end stops
// here.
constexpr quint64 kMostFolderBytes = 4 * kMostFileSize;
constexpr quint64 kMostFolderEntries = 16384;

} // namespace MaximaLimits
