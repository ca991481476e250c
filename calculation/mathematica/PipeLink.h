// The link to a kernel program started as a child process: frames go to its
// standard input and come from its standard output. The program is started
// from a path and an argument list, never through a shell. The link is made,
// used and closed on one thread (the evaluator's); only the stop request may
// come from another one.
#pragma once

#include "calculation/mathematica/FrameLink.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QProcess;

class PipeLink : public FrameLink {
public:
    struct Options {
        QString program;
        QStringList arguments;
        // How long the kernel may take to report that it is ready.
        int activationMs = 10000;
        // How long the rest of a frame may take once its header arrived.
        int frameMs = 10000;
        // Set from any thread: the exchange in progress gives up at once.
        const std::atomic<bool>* stop = nullptr;
    };

    explicit PipeLink(Options options);
    ~PipeLink() override;

    bool open() override;
    void close() override;

    // The kernel's process id while it runs, 0 otherwise.
    qint64 processId() const;

protected:
    bool sendBytes(const std::string& bytes) override;
    bool receiveFrame(int* kind, std::string* payload) override;

private:
    bool stopRequested() const;
    // Waits for more output; false when the kernel has gone or a stop came.
    bool waitForOutput(int sliceMs);
    void endProcess();

    Options options_;
    std::unique_ptr<QProcess> process_;
    std::string buffer_;
};
