// The worker-thread half of the Mathematica engine: it owns the link to the
// kernel and its packet reader, launches the kernel, sends the rule file's
// start-up commands, answers computations synchronously and runs plot
// requests. Every link operation happens in its slots, on the worker thread;
// only requestStop may be called from another thread.
#pragma once

#include "mathmodel/GEvaluator.h"

#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class FrameLink;
#include "calculation/GPlotTarget.h"
class MathematicaGateway;
class MMAReader;
class PipeLink;

class GMMAEvaluator : public GEvaluator {
    Q_OBJECT

public:
    struct Settings {
        QString kernelPath;
        bool translate = true;
        // The rule file's start-up strings, copied on the GUI thread.
        std::vector<std::string> startupCommands;
        int activationMs = 10000;
    };

    GMMAEvaluator(MathematicaGateway* gateway, Settings settings, QSemaphore* semaphore);
    ~GMMAEvaluator() override;

    // The program a kernel path names: a bundle leads to the kernel inside
    // it; the result is absolute and canonical. Empty, with the reason, when
    // it is not an existing executable regular file or holds control
    // characters.
    static QString checkedKernelProgram(const QString& kernelPath, QString* why);

    ScriptNode* doComputation(ScriptNode* expression) override;
    // One command line for the kernel to parse and evaluate.
    ScriptNode* sendCommand(const std::string& command);

    // Any thread: the exchange in progress gives up at once and no further
    // exchange starts; the link ends dead.
    void requestStop();

    // Worker thread (tests): whether a link is open and the kernel's process.
    bool hasLink() const;
    qint64 kernelProcessId() const;
    MMAReader* reader() const { return reader_.get(); }

public slots:
    void openLink();
    void closeLink();
    // Writes the request; its answer is not looked at. Reports the end with
    // the image path the request named, so the gateway checks that file.
    void doPlot(GPlotTarget* plotter, ScriptNode* request, QString imagePath);

signals:
    void plotCompleted(GPlotTarget* plotter, QString imagePath);
    void errorMessage(QString message);
    void didClose();
    // The kernel could not be started, or its link died: the engine is gone.
    void linkLost(QString message);
    // Start-up commands have been sent; requests are answered from now on.
    void linkReady();

private:
    // Writes the tree and reads the answer; the error node with a message
    // when the tree cannot be sent or the link fails.
    ScriptNode* exchange(ScriptNode* expression);
    void reportDeadLink();

    Settings settings_;
    std::unique_ptr<PipeLink> link_;
    std::unique_ptr<MMAReader> reader_;
    std::atomic<bool> stop_{false};
    bool launchFailed_ = false;
    bool lostReported_ = false;
};
