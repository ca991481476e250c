// Opening, closing and the GUI-thread side of the Maxima engine: the rule
// set and the start-up notice, Maxima's questions to the user, plot requests
// and their pictures, and the messages when the engine ends on its own.
#include "calculation/maxima/GMaximaGateway.h"

#include "calculation/GEngineSetting.h"
#include "calculation/GPlotRequest.h"
#include "calculation/GPlotTarget.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/maxima/EngineStartingDialog.h"
#include "calculation/maxima/GMaximaEvaluator.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaOptionsDialog.h"
#include "calculation/maxima/MaximaPlotBuilder.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "framework/TView.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

QString GMaximaGateway::engineName_ = QStringLiteral("Maxima");

namespace {

// How long a program the user picked has to answer as Maxima: Maxima starts
// within a second or two, and within this even on a busy machine.
constexpr int kPickedWaitMs = 20000;

// Image names are never reused within a process, so a picture found after a
// request was drawn for it.
std::atomic<int> gPlotCounter{0};

int timeLimitMs(const char* key, int defaultSeconds)
{
    const int seconds = QSettings().value(QLatin1String(key), defaultSeconds).toInt();
    return (seconds > 0 ? seconds : defaultSeconds) * 1000;
}

// How long one calculation may take unless the user chose otherwise.
constexpr int kDefaultTimeLimitSeconds = 300;

} // namespace

GMaximaGateway::GMaximaGateway()
{
    QSettings settings;
    maximaPath_ = settings.value(QStringLiteral("math/maximaPath")).toString();
    port_ = static_cast<quint16>(
        settings.value(QStringLiteral("math/maximaPort"), MaximaSession::kDefaultPort).toUInt() & 0xFFFF);
    defVar_ = settings.value(QStringLiteral("math/defVar"), QStringLiteral("x")).toString();
    translate_ = settings.value(QStringLiteral("math/maximaTranslate"), true).toBool();
    defaultRulesPath_ = GRuleFile::installedFolder() + QStringLiteral("/maxima.kxs");
    rulesPath_ = settings.value(QStringLiteral("math/rulesPath"), defaultRulesPath_).toString();
}

GMaximaGateway::~GMaximaGateway()
{
    // Never leave Maxima running or the worker waiting behind a deleted gateway.
    if (prepared_)
        shutDownEngine();
    hideStartingDialog();
}

void GMaximaGateway::registerEngine()
{
    GGateway::registerEngine(engineName_, [] { return new GMaximaGateway; });
}

QString GMaximaGateway::programFor(const QString& maximaPath)
{
    if (maximaPath.endsWith(QLatin1String(".app")))
        return maximaPath + QStringLiteral("/Contents/Resources/opt/bin/maxima");
    return maximaPath;
}

QString GMaximaGateway::plotFolder()
{
    // Readable by this user only, removed when the program ends.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvolin-plots-XXXXXX"));
        if (!folder->isValid())
            return QString();
        QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder->path();
}

long long GMaximaGateway::maximaPid() const
{
    GMaximaEvaluator* evaluator = maximaEvaluator();
    return evaluator ? evaluator->maximaPid() : -1;
}

GMaximaEvaluator* GMaximaGateway::maximaEvaluator() const
{
    return static_cast<GMaximaEvaluator*>(getEvaluator());
}

bool GMaximaGateway::open(TView* view)
{
    if (prepared_)
        return true;
    lastError_.clear();
    pickedPath_.clear();
    // An engine stopped while its thread waited on what no stop cuts short
    // still reaches the rule set and the arena a start prepares.
    if (GGateway::engineEnding()) {
        lastError_ = tr("Maxima was not started: the engine stopped last is still ending.");
        if (view)
            view->setStatusMessage(lastError_);
        return false;
    }
    if (maximaPath_.isEmpty())
        maximaPath_ = QStandardPaths::findExecutable(QStringLiteral("maxima"));
    if (maximaPath_.isEmpty()) {
        pickedPath_ = locateMaxima(view);
        if (pickedPath_.isEmpty()) {
            lastError_ = tr("Maxima was not started: it was not found.");
            if (view)
                view->setStatusMessage(lastError_);
            return false;
        }
    }
    GRuleSet* rules = GRuleSet::getInstance();
    rules->clearAll();
    rules->startupCommands = MaximaStartup::commands(plotWidth(), plotHeight());
    ScriptNode::init();
    QString message;
    if (!GRuleFile::load(ruleFileToLoad(view), rules, &message)) {
        ScriptNode::shutDown();
        report(view, tr("Maxima was not started: %1").arg(message));
        return false;
    }
    rules->doDeclarations();
    auto* defVar = new ScriptSymbolObject(new ScriptString(defVar_.toUtf8().toStdString()), false, false);
    defVar->validate();
    ScriptNameRegistry::getInstance()->put("defVar", defVar);
    setWidget(view);
    commands_ = rules->startupCommands;
    prepared_ = true;
    starting_ = true;
    // Without a view (a script, a benchmark) there is no one to tell.
    if (view) {
        startingDialog_ = new EngineStartingDialog(view->dialogParent());
        startingDialog_->show();
    }
    startEvaluator();
    if (GMaximaEvaluator* evaluator = maximaEvaluator())
        QMetaObject::invokeMethod(evaluator, &GMaximaEvaluator::startEngine, Qt::QueuedConnection);
    return true;
}

QString GMaximaGateway::ruleFileToLoad(TView* view)
{
    // A chosen file that has gone (moved, deleted, left behind by an
    // upgrade) stays chosen, in case it comes back, but Maxima starts with
    // the program's own rules meanwhile. An empty path is no file that went.
    if (rulesPath_.isEmpty() || rulesPath_ == defaultRulesPath_ || QFileInfo::exists(rulesPath_))
        return rulesPath_;
    notify(view, tr("The rule file \"%1\" chosen in the Engine Options does not exist; Maxima uses the "
                    "default rule file.")
                     .arg(QDir::toNativeSeparators(rulesPath_)));
    return defaultRulesPath_;
}

QString GMaximaGateway::locateMaxima(TView* view)
{
    // One text, so that all of it, the command too, can be selected and copied.
    QMessageBox box(
        QMessageBox::Information, tr("Maxima Not Found"),
        tr("Maxima was not found.\n\nTarvolin calculates with the program Maxima, which is not "
           "installed or not on the search path (PATH). On Debian or Ubuntu, install the packages "
           "maxima, maxima-share and gnuplot-nox (for plots):\n\n"
           "    sudo apt install maxima maxima-share gnuplot-nox\n\n"
           "and start the engine again. If Maxima is installed elsewhere, locate its program."),
        QMessageBox::Cancel, view ? view->dialogParent() : nullptr);
    box.setObjectName(QStringLiteral("maximaNotFound"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* locate = box.addButton(tr("&Locate Maxima..."), QMessageBox::AcceptRole);
    box.setDefaultButton(locate);
    box.exec();
    if (box.clickedButton() != locate)
        return QString();
    return QFileDialog::getOpenFileName(nullptr, tr("Locate Maxima"));
}

GEvaluator* GMaximaGateway::makeEvaluator(QSemaphore* semaphore)
{
    MaximaLaunch launch;
    launch.program = programFor(pickedPath_.isEmpty() ? maximaPath_ : pickedPath_);
    launch.preferredPort = port_;
    launch.startupCommands = commands_;
    // A program the user has just picked may be anything: Maxima connects
    // within a second or two, and anything else is not waited for long.
    launch.startTimeoutMs =
        pickedPath_.isEmpty() ? timeLimitMs("math/maximaStartTimeout", 60) : kPickedWaitMs;
    launch.commandTimeoutMs = timeLimitMs("math/maximaStartTimeout", 60);
    launch.computationTimeoutMs = timeLimit() * 1000;
    return new GMaximaEvaluator(semaphore, translate_, std::move(launch));
}

void GMaximaGateway::connectEvaluator(GEvaluator* evaluator)
{
    auto* maxima = static_cast<GMaximaEvaluator*>(evaluator);
    connect(maxima, &GMaximaEvaluator::engineStarted, this, &GMaximaGateway::engineStarted);
    connect(maxima, &GMaximaEvaluator::engineFailed, this, &GMaximaGateway::engineFailed);
    connect(maxima, &GMaximaEvaluator::hasQuestion, this, &GMaximaGateway::askQuestion);
    connect(maxima, &GMaximaEvaluator::plotDone, this, &GMaximaGateway::plotDone);
    connect(maxima, &GMaximaEvaluator::statusMessage, this, &GMaximaGateway::showStatus);
    // Maxima's process and socket belong to the engine thread: it ends them
    // itself, as its last act.
    connect(maxima->thread(), &QThread::finished, maxima, &GMaximaEvaluator::stopEngine,
            Qt::DirectConnection);
}

void GMaximaGateway::hideStartingDialog()
{
    if (startingDialog_) {
        startingDialog_->hide();
        startingDialog_->deleteLater();
        startingDialog_ = nullptr;
    }
}

void GMaximaGateway::engineStarted(bool ok, QString message)
{
    if (!starting_)
        return;
    starting_ = false;
    hideStartingDialog();
    const QString picked = pickedPath_;
    pickedPath_.clear();
    if (ok && !picked.isEmpty()) {
        // Kept only now that it has answered as Maxima.
        maximaPath_ = picked;
        QSettings().setValue(QStringLiteral("math/maximaPath"), maximaPath_);
    }
    if (ok) {
        setOpened(true);
        if (TView* view = getWidget())
            view->setStatusMessage(tr("Maxima is ready."));
        // Less than the whole confinement, told once per run.
        if (!message.isEmpty() && MaximaConfinement::firstUnconfinedStart())
            notify(getWidget(), message);
        emit engineReady();
        return;
    }
    TView* view = getWidget();
    shutDownEngine();
    if (picked.isEmpty())
        report(view, tr("Maxima could not be started. %1").arg(message));
    else
        report(view, tr("The program %1 did not answer as Maxima: %2 It is not kept as Maxima's location.")
                         .arg(QDir::toNativeSeparators(picked), message));
    emit engineLost(lastError_);
}

void GMaximaGateway::engineFailed(QString message)
{
    if (!isOpen() && !starting_)
        return;
    TView* view = getWidget();
    setOpened(false);
    starting_ = false;
    hideStartingDialog();
    shutDownEngine();
    report(view, message);
    emit engineLost(lastError_);
}

void GMaximaGateway::close()
{
    setOpened(false);
    starting_ = false;
    hideStartingDialog();
    if (prepared_)
        shutDownEngine();
}

void GMaximaGateway::shutDownEngine()
{
    setOpened(false);
    starting_ = false;
    // The plots waiting for a picture get none.
    std::map<int, GPlotTarget*> waiting;
    waiting.swap(pendingPlots_);
    sentRanges_.clear();
    for (auto& entry : waiting)
        entry.second->replotFailed(tr("The engine was stopped before the plot was drawn."), getWidget());
    if (ScriptNode::isActive()) {
        auto* defVar = dynamic_cast<ScriptSymbolObject*>(ScriptNameRegistry::getInstance()->get("defVar"));
        defVar_ = defVar ? QString::fromUtf8(defVar->text().c_str()) : QStringLiteral("x");
        QSettings().setValue(QStringLiteral("math/defVar"), defVar_);
    }
    // Cancels a waiting request, joins the engine thread (which ends Maxima
    // with a time limit, then a kill) and shuts the rule set, the registry
    // and the arena down.
    releaseEngine();
    prepared_ = false;
    pickedPath_.clear();
    setWidget(nullptr);
}

void GMaximaGateway::report(TView* view, const QString& message)
{
    lastError_ = message;
    QMessageBox* box = show(view, QMessageBox::Warning, QStringLiteral("maximaMessage"), message);
    if (box)
        box->open();
}

void GMaximaGateway::notify(TView* view, const QString& message)
{
    lastNotice_ = message;
    // Nothing waits on it, not even the window: the work goes on with it open.
    QMessageBox* box = show(view, QMessageBox::Information, QStringLiteral("maximaNotice"), message);
    if (box) {
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
}

QMessageBox* GMaximaGateway::show(TView* view, int icon, const QString& name, const QString& message)
{
    if (!view)
        return nullptr;
    view->setStatusMessage(message);
    // Not waited for: the editor goes on; Maxima's words are shown as plain
    // text.
    auto* box = new QMessageBox(static_cast<QMessageBox::Icon>(icon), tr("Maxima"), message, QMessageBox::Ok,
                                view->dialogParent());
    box->setTextFormat(Qt::PlainText);
    // Maxima's words can be selected and copied, to look them up or report them.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(name);
    return box;
}

void GMaximaGateway::showStatus(QString text)
{
    if (TView* view = getWidget())
        view->setStatusMessage(text);
}

void GMaximaGateway::askQuestion(QString question, QStringList answers)
{
    QPointer<GEvaluator> asker = getEvaluator();
    TView* view = getWidget();
    QMessageBox box(view ? view->dialogParent() : nullptr);
    box.setObjectName(QStringLiteral("maximaQuestion"));
    box.setWindowModality(Qt::WindowModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    for (const QString& word : answers)
        box.addButton(word, QMessageBox::ActionRole);
    // A question of an engine that has ended is no longer asked.
    connect(this, &GGateway::engineEnded, &box, &QDialog::reject);
    box.exec();
    // The engine may have been stopped while the box was open.
    if (!asker || asker != getEvaluator())
        return;
    auto* clicked = box.clickedButton();
    static_cast<GMaximaEvaluator*>(asker.data())
        ->setAnswerWord(clicked ? clicked->text().remove('&') : QString());
    answer(asker.data(), clicked ? ScriptAtom::trueNode : ScriptAtom::undefinedNode);
}

bool GMaximaGateway::readyToPlot(GPlotTarget* plotter, bool withSettings, ScriptList* expressions)
{
    if (plotter && withSettings && isOpen())
        return true;
    refusePlot(expressions);
    if (plotter)
        plotter->replotFailed(tr("Plots need a running engine."), getWidget());
    return false;
}

std::vector<std::string> GMaximaGateway::boundAround(ScriptNode* whole, ScriptNode* selected) const
{
    return MathMaximaMaker::boundAround(whole, selected);
}

void GMaximaGateway::do2dPlot(GPlotTarget* plotter, E2dPlotSettings* settings, ScriptList* expressions)
{
    if (!readyToPlot(plotter, settings != nullptr, expressions))
        return;
    GPlotRequest request(this, plotter);
    MaximaPlotBuilder::Call call =
        MaximaPlotBuilder::build2d(settings, expressions, [&request] { return request.askOptions(); });
    // The dialog for a missing range runs an event loop: the engine, this
    // gateway and the plot may all be gone now.
    if (request.interrupted()) {
        request.abandon(expressions);
        return;
    }
    sendPlot(plotter, call, expressions);
}

void GMaximaGateway::do3dPlot(GPlotTarget* plotter, E3dPlotSettings* settings, ScriptList* expressions)
{
    if (!readyToPlot(plotter, settings != nullptr, expressions))
        return;
    GPlotRequest request(this, plotter);
    MaximaPlotBuilder::Call call =
        MaximaPlotBuilder::build3d(settings, expressions, [&request] { return request.askOptions(); });
    // The dialog for a missing range runs an event loop: the engine, this
    // gateway and the plot may all be gone now.
    if (request.interrupted()) {
        request.abandon(expressions);
        return;
    }
    sendPlot(plotter, call, expressions);
}

void GMaximaGateway::sendPlot(GPlotTarget* plotter, MaximaPlotBuilder::Call& call, ScriptList* expressions)
{
    const bool nothing = !expressions || expressions->isEmpty();
    std::string text;
    QString path;
    QString commands;
    QStringList packages;
    // The plotted mathematics and the ranges are checked before the program
    // adds the one text of its own, the file of gnuplot's commands: a bare
    // name, which Maxima writes into its session's folder.
    const QString refused = call && !nothing ? MaximaPlotBuilder::refusal(call, translate_) : QString();
    if (call && !nothing && refused.isEmpty()) {
        const int number = ++gPlotCounter;
        path = plotFolder() + QStringLiteral("/plot-%1.png").arg(number);
        commands = QStringLiteral("plot-%1.gnuplot").arg(number);
        QFile::remove(path);
        for (const std::string& package : MaximaPlotBuilder::packages(call, translate_))
            packages << QString::fromStdString(package);
        text = MaximaPlotBuilder::write(call, translate_, commands);
    }
    if (expressions && ScriptNode::isActive())
        expressions->free();
    ScriptNode::cleanUp();
    if (!call)
        return; // the user cancelled the options
    if (nothing || plotFolder().isEmpty() || !refused.isEmpty()) {
        plotter->replotFailed(nothing              ? tr("There is nothing to plot.")
                              : !refused.isEmpty() ? refused
                                                   : tr("No folder for plot pictures."),
                              getWidget());
        return;
    }
    GMaximaEvaluator* evaluator = maximaEvaluator();
    if (!evaluator) {
        // Nobody would ever answer the request.
        plotter->replotFailed(tr("The engine was stopped before the plot was drawn."), getWidget());
        return;
    }
    const int id = ++nextPlotId_;
    pendingPlots_[id] = plotter;
    sentRanges_[id] = call.ranges;
    plotter->replotPending();
    QMetaObject::invokeMethod(evaluator, "doPlot", Qt::QueuedConnection, Q_ARG(int, id),
                              Q_ARG(QString, QString::fromStdString(text)), Q_ARG(QString, commands),
                              Q_ARG(QString, path), Q_ARG(QStringList, packages));
}

void GMaximaGateway::forgetPlotter(GPlotTarget* plotter)
{
    for (auto it = pendingPlots_.begin(); it != pendingPlots_.end();)
        it = it->second == plotter ? pendingPlots_.erase(it) : std::next(it);
}

void GMaximaGateway::plotDone(int requestId, QString imagePath, QString error)
{
    std::vector<MaximaPlotBuilder::Range> ranges;
    auto sent = sentRanges_.find(requestId);
    if (sent != sentRanges_.end()) {
        ranges.swap(sent->second);
        sentRanges_.erase(sent);
    }
    auto found = pendingPlots_.find(requestId);
    if (found == pendingPlots_.end()) {
        // The plot went, or the engine was stopped, while Maxima drew: nobody
        // takes the picture, so it must not stay in the folder.
        if (!imagePath.isEmpty())
            QFile::remove(imagePath);
        return;
    }
    GPlotTarget* plotter = found->second;
    pendingPlots_.erase(found);
    GRangeRefusal refused;
    if (error.isEmpty() && !imagePath.isEmpty())
        plotter->replotComplete(imagePath, getWidget());
    else if (MaximaPlotBuilder::refusedRange(error, ranges, &refused))
        plotter->replotRangeRefused(refused, error, getWidget());
    else
        plotter->replotFailed(error, getWidget());
}

void GMaximaGateway::doOptionsDialog(QWidget* parent)
{
    MaximaOptionsDialog dialog(maximaPath_, port_, rulesPath_, defaultRulesPath_, translate_, parent);
    dialog.setTimeLimit(timeLimit());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QSettings settings;
    GEngineSetting::store(settings, QStringLiteral("math/maximaPath"), dialog.path(), maximaPath_);
    GEngineSetting::store(settings, QStringLiteral("math/maximaPort"), static_cast<int>(dialog.port()),
                          static_cast<int>(port_));
    // The default rule file is never stored: it is looked for beside the
    // program at each start, wherever the program has moved to since.
    if (dialog.rulesPath() == defaultRulesPath_)
        settings.remove(QStringLiteral("math/rulesPath"));
    else
        settings.setValue(QStringLiteral("math/rulesPath"), dialog.rulesPath());
    GEngineSetting::store(settings, QStringLiteral("math/maximaTranslate"), dialog.translate(), translate_);
    GEngineSetting::store(settings, QStringLiteral("math/maximaTimeout"), dialog.timeLimit(), timeLimit());
    maximaPath_ = dialog.path();
    port_ = dialog.port();
    rulesPath_ = dialog.rulesPath();
    translate_ = dialog.translate();
}

int GMaximaGateway::timeLimit()
{
    return timeLimitMs("math/maximaTimeout", kDefaultTimeLimitSeconds) / 1000;
}
