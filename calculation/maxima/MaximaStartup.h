// What the gateway says to a freshly started Maxima and how it knows the
// connection is from the process it started: the start-up command lines and
// the "pid=N" line Maxima writes first on connecting.
#pragma once

#include <string>
#include <vector>

namespace MaximaStartup {

// The seven start-up lines, each without its line end. The plot image goes
// to plotFile, written as an escaped Maxima string.
std::vector<std::string> commands(int plotWidth, int plotHeight, const std::string& plotFile);

// The process id announced by the first line of what Maxima sent, or -1 while
// that line is incomplete or is not exactly "pid=" and decimal digits.
long long announcedPid(const std::string& received);

// The text after the announcement line, which the prompt protocol reads.
std::string afterAnnouncement(const std::string& received);

} // namespace MaximaStartup
