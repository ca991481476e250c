// The baseline of the Maxima benchmarks: a Maxima spoken to with plain POSIX
// calls the way the session's socket speaks to it (the request and its line
// end in one write with Nagle off; then wait until readable, read what is
// there and re-arm quick acknowledgement, until the reply's prompt), started
// with the same start-up lines as the side it is compared with, so that the
// two Maximas are in the same state; and the per-iteration times whose median
// the goals are stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace maximabench {

class RawMaxima {
public:
    RawMaxima() = default;
    RawMaxima(const RawMaxima&) = delete;
    RawMaxima& operator=(const RawMaxima&) = delete;

    // Starts maxima -s PORT, accepts its connection, reads up to the first
    // prompt and sends the start-up lines, each answered before the next.
    bool start(const std::vector<std::string>& startupLines = {"display2d : false;"})
    {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(listener, 1) != 0
            || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(listener);
            return false;
        }
        std::string port = std::to_string(ntohs(address.sin_port));
        char program[] = "maxima";
        char flag[] = "-s";
        char* argv[] = {program, flag, port.data(), nullptr};
        if (posix_spawnp(&pid_, "maxima", nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            close(listener);
            return false;
        }
        fd_ = accept(listener, nullptr, nullptr);
        close(listener);
        if (fd_ < 0)
            return false;
        int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (readToPrompt().empty())
            return false;
        for (const std::string& line : startupLines)
            if (roundTrip(line + "\n").empty())
                return false;
        return true;
    }
    ~RawMaxima()
    {
        if (fd_ >= 0) {
            const std::string quit = "quit();\n";
            (void)!write(fd_, quit.data(), quit.size());
            close(fd_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string roundTrip(const std::string& request)
    {
        if (write(fd_, request.data(), request.size()) < 0)
            return {};
        return readToPrompt();
    }

private:
    std::string readToPrompt()
    {
        std::string reply;
        char buffer[4096];
        while (!endsInPrompt(reply)) {
            pollfd readable{fd_, POLLIN, 0};
            if (poll(&readable, 1, 30000) != 1)
                return {};
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return {};
            reply.append(buffer, size_t(n));
            int on = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        }
        return reply;
    }

    // "(%iN) " at the start of a line ends the text, as for the session.
    static bool endsInPrompt(const std::string& text)
    {
        if (text.size() < 6 || text.compare(text.size() - 2, 2, ") ") != 0)
            return false;
        size_t digits = text.size() - 2;
        while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
            --digits;
        return digits >= 3 && digits < text.size() - 2 && text.compare(digits - 3, 3, "(%i") == 0
               && (digits == 3 || text[digits - 4] == '\n');
    }

    int fd_ = -1;
    pid_t pid_ = -1;
};

// The processor time of the whole process so far: a request's own cost,
// which a loaded machine's waits for a processor do not inflate.
inline std::chrono::nanoseconds processCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Milliseconds of single iterations; the goals speak of medians, which a
// loaded machine's stragglers do not move the way they move a mean.
class Samples {
public:
    using Clock = std::chrono::steady_clock;

    void add(Clock::duration elapsed)
    {
        ms_.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
    }
    double median() const
    {
        if (ms_.empty())
            return 0;
        std::vector<double> sorted = ms_;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    }
    // The median as a counter of the benchmark's line.
    void report(benchmark::State& state, const char* name) const
    {
        state.counters[name] = benchmark::Counter(median());
    }

private:
    std::vector<double> ms_;
};

} // namespace maximabench
