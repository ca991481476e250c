// A process's end as the kernel tells it, for the tests that judge what is
// left running: whether a process runs on free, is dying (killed, or
// exiting), or has ended, read from /proc at once; and a wait for the end
// itself through the process's pidfd, which turns readable once its last
// thread is gone. A test judges by the state once the code under test says
// it is done, and waits only for what is already dying; the bound of that
// wait is a safety net, never the test's judgement.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// How long a wait for a dying process to end may take before the test says
// it did not: far past what a killed process takes on a starved core.
constexpr int kEndSafetyMs = 120000;

// The word for a state's letter as /proc/<pid>/stat writes it.
inline std::string stateNamed(char state)
{
    switch (state) {
    case 'R': return "running";
    case 'S': return "sleeping";
    case 'D': return "disk sleep";
    case 'T': return "stopped";
    case 't': return "tracing-stopped";
    case 'Z': return "zombie";
    case 'X': return "dead";
    case 'I': return "idle";
    case 'P': return "parked";
    default: return std::string("state ") + state;
    }
}

// One process as /proc shows it now.
struct ProcessState {
    bool exists = false;
    unsigned long long started = 0; // in clock ticks since the boot
    char state = '?';               // of the main thread ('Z' while it left and others run)
    int liveThreads = 0;            // threads that are no zombie
    bool killed = false;            // a thread has SIGKILL pending
    bool exiting = false;           // a thread is on its way out
    std::string name;

    // Running, and nothing has begun its end.
    bool runsFree() const { return liveThreads > 0 && !killed && !exiting; }
    bool ended() const { return !exists || liveThreads == 0; }
    std::string text() const
    {
        if (!exists)
            return "gone";
        std::string out = name + ", " + state;
        if (liveThreads == 0)
            return out + ", ended";
        out += ", " + std::to_string(liveThreads) + (liveThreads == 1 ? " thread" : " threads");
        if (killed)
            out += ", killed";
        if (exiting)
            out += ", exiting";
        return out;
    }
};

namespace processends {

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of a stat line after the name, which may hold anything.
inline std::vector<std::string> statFields(const std::string& line, std::string* name = nullptr)
{
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    std::vector<std::string> fields;
    if (open == std::string::npos || close == std::string::npos || close < open)
        return fields;
    if (name)
        *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

inline unsigned long long hexField(const std::string& status, const char* key)
{
    const size_t at = status.find(key);
    return at == std::string::npos ? 0
                                   : std::stoull(status.substr(at + std::string(key).size()), nullptr, 16);
}

} // namespace processends

inline ProcessState processState(long long pid)
{
    ProcessState seen;
    const std::string folder = "/proc/" + std::to_string(pid);
    const std::vector<std::string> fields =
        processends::statFields(processends::readAll(folder + "/stat"), &seen.name);
    // state, parent, group, session, terminal, its group, flags (7th) ...
    // start time (20th).
    if (fields.size() < 20)
        return seen;
    seen.exists = true;
    seen.state = fields[0].empty() ? '?' : fields[0][0];
    seen.started = std::stoull(fields[19]);
    DIR* tasks = ::opendir((folder + "/task").c_str());
    if (!tasks)
        return seen;
    constexpr unsigned long long kSigKill = 1ull << (9 - 1);
    constexpr unsigned long kExitingFlag = 0x4; // PF_EXITING
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] < '0' || task->d_name[0] > '9')
            continue;
        const std::string at = folder + "/task/" + task->d_name;
        const std::vector<std::string> thread = processends::statFields(processends::readAll(at + "/stat"));
        if (thread.size() < 7 || thread[0] == "Z" || thread[0] == "X")
            continue;
        ++seen.liveThreads;
        seen.exiting = seen.exiting || (std::stoul(thread[6]) & kExitingFlag);
        const std::string status = processends::readAll(at + "/status");
        seen.killed =
            seen.killed
            || ((processends::hexField(status, "SigPnd:") | processends::hexField(status, "ShdPnd:"))
                & kSigKill);
    }
    ::closedir(tasks);
    return seen;
}

// The same process as the one seen: the number not taken by another since.
inline ProcessState processState(long long pid, unsigned long long started)
{
    ProcessState now = processState(pid);
    if (now.exists && started != 0 && now.started != started)
        return ProcessState{};
    return now;
}

// A process to wait for: its number and start, which tell it from a later
// process given the same number.
struct ProcessSeen {
    long long pid = 0;
    unsigned long long started = 0;
};

// Waits until every one of them has ended, each through its pidfd; the ones
// not ended when the bound ran out.
inline std::vector<ProcessSeen> waitForEnds(const std::vector<ProcessSeen>& processes,
                                            int milliseconds = kEndSafetyMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<ProcessSeen> left;
    for (const ProcessSeen& process : processes) {
        const int handle = int(::syscall(SYS_pidfd_open, pid_t(process.pid), 0));
        // Opened, it is the process of that number now: the one seen, or
        // another once the one seen is gone.
        for (;;) {
            if (processState(process.pid, process.started).ended())
                break;
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (remaining.count() <= 0) {
                left.push_back(process);
                break;
            }
            // Without a pidfd (a kernel before 5.3) the state is read
            // again a little later.
            pollfd end{handle, POLLIN, 0};
            const int ready = handle < 0 ? -1 : ::poll(&end, 1, int(remaining.count()));
            if (ready != 0)
                ::usleep(ready < 0 ? 10000 : 1000);
        }
        if (handle >= 0)
            ::close(handle);
    }
    return left;
}

} // namespace testsupport
