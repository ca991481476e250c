// The gateway of the Maxima engine. Opening prepares the rule set from the
// rule file and starts the engine thread, which starts Maxima and sends the
// start-up commands; the engine counts as open once they are answered. A
// Maxima that cannot start, crashes or stops answering closes the engine
// with a message; the editor goes on without it.
#pragma once

#include "calculation/GGateway.h"
#include "calculation/maxima/MaximaPlotBuilder.h"

#include <QPointer>
#include <QString>

#include <map>

class EngineStartingDialog;
class GMaximaEvaluator;
class QDialog;
class QMessageBox;

class GMaximaGateway : public GGateway {
    Q_OBJECT

public:
    GMaximaGateway();
    ~GMaximaGateway() override;

    // Makes the gateway known under the engine name "Maxima".
    static void registerEngine();
    static QString engineName_;

    bool open(TView* view) override;
    void close() override;
    QString engineName() const override { return engineName_; }
    void doOptionsDialog(QWidget* parent) override;
    std::vector<std::string> boundAround(ScriptNode* whole, ScriptNode* selected) const override;
    void do2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings, ScriptList* expressions) override;
    void do3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings, ScriptList* expressions) override;
    void forgetPlotter(GPlotTarget* plotter) override;

    // True from a successful open until the engine is ready or closed.
    bool isStarting() const override { return starting_; }
    // The running Maxima's process id, or -1.
    long long maximaPid() const;
    // The message of the last failure to start or to go on.
    QString lastError() const { return lastError_; }
    // The last notice given: at a start, that the chosen rule file is gone;
    // at a start that went well, that Maxima runs unconfined. Empty when
    // none was.
    QString lastNotice() const { return lastNotice_; }
    // The private folder of this process's plot images (made on first use).
    // gnuplot does not write there: the program writes gnuplot's output.
    static QString plotFolder();

    // The program to start for a configured path: an application bundle
    // names the program inside it.
    static QString programFor(const QString& maximaPath);

    // Settings members, as the options dialog edits them.
    QString maximaPath() const { return maximaPath_; }
    quint16 port() const { return port_; }
    QString rulesPath() const { return rulesPath_; }
    QString defaultRulesPath() const { return defaultRulesPath_; }
    bool translate() const { return translate_; }
    // How long one calculation may take, in seconds ("math/maximaTimeout").
    static int timeLimit();

protected:
    GEvaluator* makeEvaluator(QSemaphore* semaphore) override;
    void connectEvaluator(GEvaluator* evaluator) override;

private slots:
    void engineStarted(bool ok, QString message);
    void engineFailed(QString message);
    void askQuestion(QString question, QStringList answers);
    void plotDone(int requestId, QString imagePath, QString error);
    void showStatus(QString text);

private:
    // Says that Maxima was not found and how to install it, then offers to
    // locate it; the program picked, or empty.
    static QString locateMaxima(TView* view);
    // The rule file to start with: the one in use, or the default with a
    // notice when the chosen one no longer exists.
    QString ruleFileToLoad(TView* view);
    // Ends everything of an opening; the arena and registry go too.
    void shutDownEngine();
    // Tells the user why the engine ended.
    void report(TView* view, const QString& message);
    // Tells the user something worth knowing about a running engine.
    void notify(TView* view, const QString& message);
    // Puts the message in the status line and makes its box, not yet
    // shown (none without a view); icon is a QMessageBox::Icon.
    static QMessageBox* show(TView* view, int icon, const QString& name, const QString& message);
    void hideStartingDialog();
    // False when a plot cannot go (no plot, no settings or no engine): the
    // expressions are freed and the plot, if there is one, is told why.
    bool readyToPlot(GPlotTarget* plotter, bool withSettings, ScriptList* expressions);
    void sendPlot(GPlotTarget* plotter, MaximaPlotBuilder::Call& call, ScriptList* expressions);
    GMaximaEvaluator* maximaEvaluator() const;

    QPointer<EngineStartingDialog> startingDialog_;
    quint16 port_;
    QString maximaPath_;
    // A program the user picked for this start, kept as maximaPath_ only
    // once it has answered as Maxima.
    QString pickedPath_;
    QString defaultRulesPath_;
    QString rulesPath_;
    QString defVar_;
    bool translate_;
    bool starting_ = false;
    bool prepared_ = false;
    QString lastError_;
    QString lastNotice_;
    std::vector<std::string> commands_;
    int nextPlotId_ = 1;
    std::map<int, GPlotTarget*> pendingPlots_;
    // The ranges each request sent, to tell which one Maxima refused.
    std::map<int, std::vector<MaximaPlotBuilder::Range>> sentRanges_;
};
