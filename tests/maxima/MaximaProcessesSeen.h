// The processes of a session as the tests see them in /proc: told by their
// descent from the process that started them, never by their names. Defined
// in MaximaLifetimeTest.cpp.
#pragma once

#include <QString>

#include <set>
#include <string>
#include <vector>

namespace lifetimetest {

// A process as /proc shows it now.
struct Seen {
    long long pid = 0;
    long long parent = 0;
    char state = '?';
    unsigned long long started = 0;
    long long ticks = 0;
    QString name;
};

bool see(long long pid, Seen& seen);
// Every process below root, zombies included.
std::vector<Seen> below(long long root);
// True while the very process seen runs: the same number and start, not a
// zombie.
bool running(const Seen& process);
std::string listed(const std::vector<Seen>& processes);
std::vector<Seen> stillRunning(const std::vector<Seen>& processes);
// Ends what the test made and a fault left running.
void endAll(const std::vector<Seen>& processes);
// The processes from root down to the one given, both excluded: what runs
// that one.
std::set<long long> between(long long root, long long pid);

} // namespace lifetimetest
