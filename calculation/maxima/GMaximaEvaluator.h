// The worker side of the Maxima engine: it owns the running Maxima (process,
// loopback connection) and talks to it synchronously on the engine's own
// thread, so the editor never waits on Maxima. Computations come from the
// evaluation of calculations, plots from the GUI thread as queued requests;
// Maxima's questions go to the user through the gateway's hand-over.
#pragma once

#include "mathmodel/GEvaluator.h"

#include <QString>
#include <QStringList>

#include <atomic>

#include <memory>
#include <set>
#include <string>
#include <vector>

class MaximaSession;
struct MaximaReply;

// What the worker needs to start Maxima; copied from the gateway at open.
struct MaximaLaunch {
    QString program;
    quint16 preferredPort = 0;
    std::vector<std::string> startupCommands;
    int startTimeoutMs = 60000;
    int commandTimeoutMs = 60000;
    int computationTimeoutMs = 300000;
};

class GMaximaEvaluator : public GEvaluator {
    Q_OBJECT

public:
    GMaximaEvaluator(QSemaphore* semaphore, bool translate, MaximaLaunch launch);
    ~GMaximaEvaluator() override;

    // Worker thread: writes the tree as Maxima input, answers Maxima's
    // questions through the user and reads the answer back. Maxima's error
    // messages, and a lost engine, are thrown as the calculation's error.
    ScriptNode* doComputation(ScriptNode* expression) override;

    // GUI thread, before the permit of a question's answer is released.
    void setAnswerWord(const QString& word) { answerWord_ = word; }

    // The process id of the running Maxima, or -1.
    long long maximaPid() const { return pid_; }

    // What the status line says while these share packages load for the
    // first time: a first load can take minutes on a busy machine, and
    // "Working..." alone does not say why.
    static QString loadingMessage(const std::set<std::string>& packages);
    // What it says while a package compiles, with the files compiled so far.
    static QString compilingMessage(const std::string& package, int files);
    // The status line's text for what Maxima printed before an answer.
    static QString noteMessage(const std::string& notes);

public slots:
    // Worker thread: starts Maxima and sends the start-up commands.
    void startEngine();
    // Worker thread: one plot request, after the share packages it calls.
    // Maxima writes gnuplot's commands into the file of that name in the
    // session's folder, which the request names; gnuplot then draws them
    // into imagePath.
    void doPlot(int requestId, QString request, QString commandName, QString imagePath, QStringList packages);
    // Worker thread: ends Maxima (quit, a time limit, then kill).
    void stopEngine();
    // Worker thread, queued behind the work already posted: holds Maxima
    // (MaximaSession::hold) once the engine has nothing more to ask of it.
    void holdWhenIdle();

signals:
    // The message says why the start failed; after a start it is empty, or
    // tells what is missing of the confinement (MaximaSession's notice).
    void engineStarted(bool ok, QString message);
    // The engine cannot go on (lost connection, crash, no answer in time).
    void engineFailed(QString message);
    void hasQuestion(QString question, QStringList answers);
    void plotDone(int requestId, QString imagePath, QString error);
    // What the engine waits for, for the status line; empty when that is over.
    void statusMessage(QString text);

private:
    // A request with its questions answered; throws on a lost engine.
    MaximaReply exchange(const std::string& request, int timeoutMs);
    // Loads the share packages this session has not loaded yet, compiling
    // those not compiled yet in a Maxima of their own; throws when Maxima
    // cannot compile or load one.
    void loadPackages(const std::set<std::string>& packages);
    void preparePackage(const std::string& package);
    // Sends one of the Lisp lines that keep and restore a request's state;
    // throws on a lost engine.
    void stateLine(const char* command);
    void failEngine(const QString& message);
    // Posts holdWhenIdle() once: it runs once the work posted before it is
    // done, so that the requests of one calculation (and of a burst of them)
    // pay for one hold between them and the next idle spell.
    void holdOnceIdle();

    bool translate_;
    MaximaLaunch launch_;
    std::unique_ptr<MaximaSession> session_;
    QString answerWord_;
    // The share packages loaded in this Maxima session.
    std::set<std::string> loadedPackages_;
    // Where the program keeps the compiled packages, and the folder of this
    // Maxima's version below it (empty when Maxima keeps them elsewhere).
    QString packageVersion_;
    std::atomic<long long> pid_{-1};
    // A holdWhenIdle() is posted and has not run yet.
    bool holdPosted_ = false;
};
