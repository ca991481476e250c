// The baseline of the Maxima benchmarks: a Maxima spoken to with plain POSIX
// calls (blocking reads until the reply's prompt, quick acknowledgement
// re-armed after each read), and the per-iteration times whose median the
// goals are stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace maximabench {

class RawMaxima {
public:
    RawMaxima() = default;
    RawMaxima(const RawMaxima&) = delete;
    RawMaxima& operator=(const RawMaxima&) = delete;

    // Starts maxima -s PORT, accepts its connection and reads up to the
    // first prompt; with display2d off, as the project's start-up has it.
    bool start()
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
        return !readToPrompt().empty() && !roundTrip("display2d : false;\n").empty();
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
        while (reply.find("(%i") == std::string::npos || reply.back() != ' ') {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return {};
            reply.append(buffer, size_t(n));
            int on = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        }
        return reply;
    }

    int fd_ = -1;
    pid_t pid_ = -1;
};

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
