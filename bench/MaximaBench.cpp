// Round trips to a real Maxima through the project's session, beside a raw
// socket client (blocking reads, quick acknowledgement) on a second Maxima in
// the same run, and the start of a session to its first prompt. Skipped when
// maxima is not on PATH.
#include "BenchSupport.h"

#include "calculation/maxima/MaximaSession.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

bool haveMaxima()
{
    return !QStandardPaths::findExecutable("maxima").isEmpty();
}

// Later benchmarks lay out text and need the full application object.
void ensureApp()
{
    benchsupport::ensureInlineModel();
}

// The baseline: plain POSIX calls, reading until the reply's prompt.
class RawMaxima {
public:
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
            close(listener);
            return false;
        }
        fd_ = accept(listener, nullptr, nullptr);
        close(listener);
        int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return fd_ >= 0 && !roundTrip("display2d : false;\n").empty();
    }
    ~RawMaxima()
    {
        if (fd_ >= 0) {
            roundTrip("quit();\n");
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

private:
    int fd_ = -1;
    pid_t pid_ = -1;
};

void BM_MaximaRawRoundTrip(benchmark::State& state, const char* request)
{
    if (!haveMaxima()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    RawMaxima maxima;
    if (!maxima.start()) {
        state.SkipWithError("raw start failed");
        return;
    }
    std::string line = std::string(request) + "\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(maxima.roundTrip(line));
}

void BM_MaximaSessionRoundTrip(benchmark::State& state, const char* request)
{
    if (!haveMaxima()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    ensureApp();
    MaximaSession session;
    if (!session.start("maxima", 60000) || session.request("display2d : false;", 30000).text.empty()) {
        state.SkipWithError("session start failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(session.request(request, 30000));
}

void BM_MaximaSessionStart(benchmark::State& state)
{
    if (!haveMaxima()) {
        state.SkipWithError("maxima is not installed");
        return;
    }
    ensureApp();
    for (auto _ : state) {
        MaximaSession session;
        benchmark::DoNotOptimize(session.start("maxima", 60000));
        session.stop();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_MaximaRawRoundTrip, one_plus_one, "1+1;")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaSessionRoundTrip, one_plus_one, "1+1;")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaRawRoundTrip, integrate, "integrate(x^2*sin(x),x);")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaximaSessionRoundTrip, integrate, "integrate(x^2*sin(x),x);")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximaSessionStart)->Unit(benchmark::kMillisecond)->Iterations(3);
