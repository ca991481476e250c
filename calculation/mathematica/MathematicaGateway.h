// The engine gateway for a Mathematica kernel. It lives on the GUI thread,
// keeps the back-end's settings, loads the rule file from the installed
// Calculation folder, starts the worker whose evaluator owns the kernel link,
// builds plot requests, and relays what the worker reports: kernel errors,
// finished plots, a lost link. It never touches the link itself.
#pragma once

#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class GMMAEvaluator;
class GPlotRequest;
class QTemporaryDir;
class ScriptNode;

class MathematicaGateway : public GGateway {
    Q_OBJECT

public:
    MathematicaGateway();
    ~MathematicaGateway() override;

    // Makes "Mathematica" choosable; called once at start-up.
    static void registerEngine();
    static const QString& name();

    bool open(TView* view) override;
    void close() override;
    QString engineName() const override { return name(); }
    void doOptionsDialog(QWidget* parent) override;
    void do2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings, ScriptList* expressions) override;
    void do3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings, ScriptList* expressions) override;
    void forgetPlotter(GPlotTarget* plotter) override;

    QString kernelPath() const { return kernelPath_; }
    void setKernelPath(const QString& path) { kernelPath_ = path; }
    bool translate() const { return translate_; }
    void setTranslate(bool translate) { translate_ = translate; }
    QString defaultVariable() const { return defaultVariable_; }
    QString ruleFilePath() const { return ruleFilePath_; }
    // The private folder plot images are exported to (made on first use).
    QString imageFolder();
    // How long the kernel may take to report that it is ready.
    void setActivationLimit(int milliseconds) { activationMs_ = milliseconds; }

    // How "Mathematica Error" and other boxes reach the user; tests record
    // them instead. Null restores the message box.
    using MessageSink = std::function<void(const QString& title, const QString& text)>;
    static void setMessageSink(MessageSink sink);

    // The pieces of plot requests.
    ScriptNode* exportPath(const QString& imagePath) const;
    ScriptNode* imageSizeOption() const;
    // A bound as typed, read as the plot dialogs check it (1.5e-3 is a
    // number): parsed, or a literal of the text when it does not parse, so a
    // bound is never missing.
    static ScriptNode* bound(const QString& text);
    // The 2-d and 3-d plot expressions (without the Export around them);
    // null when the user cancelled the options dialog. A request, when given,
    // runs that dialog and notices what ended meanwhile.
    ScriptNode* make2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings, ScriptList* expressions,
                           GPlotRequest* request = nullptr);
    ScriptNode* make3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings, ScriptList* expressions,
                           GPlotRequest* request = nullptr);

signals:
    void doPlot(GPlotTarget* plotter, ScriptNode* request, QString imagePath);
    void openLink();
    void closeLink();

public slots:
    void plotCompleted(GPlotTarget* plotter, QString imagePath);
    void errorMessage(QString message);
    // The worker has closed the link; the shutdown itself happens in close,
    // which waits for it.
    void didClose();
    void linkLost(QString message);
    void linkReady();

protected:
    GEvaluator* makeEvaluator(QSemaphore* semaphore) override;
    void connectEvaluator(GEvaluator* evaluator) override;

private:
    // False when there is nothing to plot or no kernel to plot it: the
    // expressions are freed and the plot is told why.
    bool readyToPlot(GPlotTarget* plotter, ScriptList* expressions);
    void sendPlot(GPlotTarget* plotter, ScriptNode* plot);
    // Removes a picture no plot takes, when it lies in the private folder.
    void removeOwnImage(const QString& imagePath);
    void showMessage(const QString& title, const QString& text) const;

    QString kernelPath_;
    QString ruleFilePath_;
    QString defaultVariable_ = QStringLiteral("x");
    bool translate_ = true;
    int activationMs_ = 10000;
    std::unique_ptr<QTemporaryDir> imageFolder_;
    int imageCounter_ = 0;
    struct PendingPlot {
        QString imagePath;
        QDateTime requested;
    };
    std::map<GPlotTarget*, PendingPlot> pendingPlots_;
};
