// What the gateway says to a freshly started Maxima, and the "pid=N" line
// Maxima writes first on connecting, which the session takes off before the
// replies. The line proves nothing: whether the connection is from the
// process the session started is checked in the kernel's tables of
// connections (MaximaPeer) before a byte of it is read.
#pragma once

#include <string>
#include <vector>

namespace MaximaStartup {

// The seven start-up lines, each without its line end. Maxima runs no
// program for a plot: it writes gnuplot's commands for a picture of the
// size given into the file the plot names (a bare name lands in Maxima's
// temporary folder), and the engine has gnuplot draw them.
std::vector<std::string> commands(int plotWidth, int plotHeight);

// The process id announced by the first line of what Maxima sent, or -1 while
// that line is incomplete or is not exactly "pid=" and decimal digits. A line
// of another form means the far end is no Maxima speaking its protocol.
long long announcedPid(const std::string& received);

// The text after the announcement line, which the prompt protocol reads.
std::string afterAnnouncement(const std::string& received);

} // namespace MaximaStartup
