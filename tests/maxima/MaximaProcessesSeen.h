// The processes of a session as the tests see them in /proc: told by their
// descent from the process that started them, never by their names. Defined
// in MaximaLifetimeTest.cpp.
#pragma once

#include <QString>

#include <functional>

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

// Each with its state as the kernel tells it now: running, killed, exiting.
std::string described(const std::vector<Seen>& processes);
// The ones that run on with nothing ending them: neither killed nor exiting.
std::vector<Seen> runningFree(const std::vector<Seen>& processes);
// Waits, through their pidfds, until each has ended; the ones that had not
// once the safety bound ran out.
std::vector<Seen> endedOrLeft(const std::vector<Seen>& processes);
// Judges what find() shows once the code under test said it was done:
// nothing may run free; what is dying is waited for, and then looked for
// again, until nothing is left. A failure names what it saw, when.
void expectNothingRunsOn(const std::function<std::vector<Seen>()>& find, const std::string& when);

// A named pipe of the test's that the processes it starts open for writing,
// their children inheriting it: once no process holds it, the pipe tells so,
// and none of them runs, however briefly each lived.
class HeldPipe {
public:
    explicit HeldPipe(const QString& path);
    ~HeldPipe();
    HeldPipe(const HeldPipe&) = delete;
    HeldPipe& operator=(const HeldPipe&) = delete;

    bool made() const { return reading_ >= 0; }
    std::string why() const { return why_; }
    // The processes that hold it open now.
    std::vector<Seen> holders() const;
    // Once the code under test said it was done: no holder may run free;
    // the dying ones are waited for until the pipe tells its writers gone.
    // The beat, a file the holders grow, is named in a failure.
    void expectLetGo(const std::string& when, const QString& beat = QString()) const;

private:
    QString path_;
    int reading_ = -1;
    std::string why_;
};

} // namespace lifetimetest
