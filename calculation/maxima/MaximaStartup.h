// What the gateway says to a freshly started Maxima and how it knows the
// connection is from the process it started: the start-up command lines and
// the "pid=N" line Maxima writes first on connecting.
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
// that line is incomplete or is not exactly "pid=" and decimal digits.
long long announcedPid(const std::string& received);

// The text after the announcement line, which the prompt protocol reads.
std::string afterAnnouncement(const std::string& received);

} // namespace MaximaStartup
