// Opening and closing the Mathematica engine, its settings, and the relay of
// the worker's reports to the user and to the plots.
#include "calculation/mathematica/MathematicaGateway.h"

#include "calculation/GEngineSetting.h"
#include "calculation/GPlotTarget.h"
#include "calculation/GRuleFile.h"
#include "calculation/GRuleSet.h"
#include "calculation/mathematica/GMMAEvaluator.h"
#include "calculation/mathematica/MathematicaOptionsDialog.h"
#include "framework/TView.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Carries a kernel session from start to stop and matches finished plot images to the plots that
// asked for them. open loads the rules and starts an evaluator, which gets a copy of the settings;
// after that, requests leave mostly as signals and reports come back to the slots. pendingPlots_
// ties each plot to the one image path it waits for, and an entry is taken out before its plot is
// told the result. close drops the opened flag first, and linkLost and plotCompleted read that
// flag to tell a stop from a failure. The message sink is a single one shared by all gateways.
MathematicaGateway::MessageSink& messageSink()
{
    static MathematicaGateway::MessageSink sink;
    return sink;
}

// These keys name values already stored on users' machines; changing one makes the saved setting
// appear unset.
const char* const kKernelPathKey = "math/kernelPath";
const char* const kDefVarKey = "math/defVar";
const char* const kTranslateKey = "math/mmaTranslate";

} // namespace

const QString& MathematicaGateway::name()
{
    static const QString engine = QStringLiteral("Mathematica");
    return engine;
}

void MathematicaGateway::registerEngine()
{
    // The plot signals carry these pointer types between threads, and Qt can queue an argument
    // only when its type is registered.
    qRegisterMetaType<GPlotTarget*>("GPlotTarget*");
    qRegisterMetaType<ScriptNode*>("ScriptNode*");
    GGateway::registerEngine(name(), [] { return new MathematicaGateway; });
}

void MathematicaGateway::setMessageSink(MessageSink sink)
{
    messageSink() = std::move(sink);
}

MathematicaGateway::MathematicaGateway()
{
    // Each key is tested before it is read, so a missing one keeps the member's default: an empty
    // kernel path, the variable x, and translation on.
    QSettings settings;
    if (settings.contains(kKernelPathKey))
        kernelPath_ = settings.value(kKernelPathKey).toString();
    if (settings.contains(kDefVarKey))
        defaultVariable_ = settings.value(kDefVarKey).toString();
    if (settings.contains(kTranslateKey))
        translate_ = settings.value(kTranslateKey).toBool();
    // Only the installed Calculation folder: never the working directory.
    const QString folder = GRuleFile::installedFolder();
    if (!folder.isEmpty())
        ruleFilePath_ = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("mathematica.kxs")));
}

MathematicaGateway::~MathematicaGateway()
{
    // The virtual call still reaches this class's close here; from the base destructor it no
    // longer would.
    if (getEvaluator())
        close();
}

void MathematicaGateway::showMessage(const QString& title, const QString& text) const
{
    if (messageSink()) {
        messageSink()(title, text);
        return;
    }
    // Not modal on the spot: the message may arrive while another dialog runs.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok,
                                getWidget() ? getWidget()->dialogParent() : nullptr);
    // open returns at once, so the box must outlive this method and deletes itself when it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool MathematicaGateway::open(TView* view)
{
    if (isOpen())
        return true;
    // The user is asked only while no path is known. Cancelling leaves everything untouched, and a
    // chosen path is stored so that the next start does not ask.
    if (kernelPath_.isEmpty()) {
        kernelPath_ = QFileDialog::getOpenFileName(nullptr, tr("Locate the Mathematica Kernel"));
        if (kernelPath_.isEmpty())
            return false;
        QSettings().setValue(kKernelPathKey, kernelPath_);
    }
    // The node system must be up before the rules are parsed and the variable's nodes are made.
    ScriptNode::init();
    QString message;
    const bool parsed =
        !ruleFilePath_.isEmpty()
        && GRuleFile::load(QDir::fromNativeSeparators(ruleFilePath_), GRuleSet::getInstance(), &message);
    GRuleSet::getInstance()->doDeclarations();
    auto* variable =
        new ScriptSymbolObject(new ScriptString(defaultVariable_.toUtf8().toStdString()), false, false);
    variable->validate();
    // close reads the variable back under this same name, so a default changed during the session
    // is kept for the next one.
    ScriptNameRegistry::getInstance()->put("defVar", variable);
    if (!parsed) {
        if (!message.isEmpty())
            showMessage(tr("Mathematica Error"), message);
        // A failed load takes down the rule set, the name registry and the node system again, the
        // node system last because it was started first.
        GRuleSet::shutDown();
        ScriptNameRegistry::shutDown();
        ScriptNode::shutDown();
        return false;
    }
    setWidget(view);
    startEvaluator();
    if (!getEvaluator())
        return false;
    // The worker must be running and connected before this is emitted. The true returned below
    // means that opening was requested; linkReady reports later that the kernel answers.
    emit openLink();
    setOpened(true);
    return true;
}

GEvaluator* MathematicaGateway::makeEvaluator(QSemaphore* semaphore)
{
    // The evaluator works from this copy, so a path, translate flag or time limit changed later
    // takes effect with the next evaluator.
    GMMAEvaluator::Settings settings;
    settings.kernelPath = kernelPath_;
    settings.translate = translate_;
    settings.startupCommands = GRuleSet::getInstance()->startupCommands;
    settings.activationMs = activationMs_;
    return new GMMAEvaluator(nullptr, std::move(settings), semaphore);
}

void MathematicaGateway::connectEvaluator(GEvaluator* evaluator)
{
    // The cast is unchecked and relies on makeEvaluator being the source of the evaluator.
    auto* mma = static_cast<GMMAEvaluator*>(evaluator);
    connect(this, &MathematicaGateway::doPlot, mma, &GMMAEvaluator::doPlot);
    connect(this, &MathematicaGateway::openLink, mma, &GMMAEvaluator::openLink);
    // Closing waits for the worker to have closed the link, so that no
    // kernel outlives the engine.
    connect(this, &MathematicaGateway::closeLink, mma, &GMMAEvaluator::closeLink,
            Qt::BlockingQueuedConnection);
    connect(mma, &GMMAEvaluator::plotCompleted, this, &MathematicaGateway::plotCompleted);
    connect(mma, &GMMAEvaluator::errorMessage, this, &MathematicaGateway::errorMessage);
    connect(mma, &GMMAEvaluator::didClose, this, &MathematicaGateway::didClose);
    connect(mma, &GMMAEvaluator::linkLost, this, &MathematicaGateway::linkLost);
    connect(mma, &GMMAEvaluator::linkReady, this, &MathematicaGateway::linkReady);
}

void MathematicaGateway::close()
{
    // The flag falls before anything else, so a lost link or a failed plot reported from here on
    // is treated as part of the stop.
    setOpened(false);
    // With the node system down, or when the entry is not a symbol, the default variable falls
    // back to x.
    auto* variable = dynamic_cast<ScriptSymbolObject*>(
        ScriptNode::isActive() ? ScriptNameRegistry::getInstance()->get("defVar") : nullptr);
    defaultVariable_ =
        variable ? QString::fromStdString(variable->getValue()->getText()) : QStringLiteral("x");
    QSettings().setValue(kDefVarKey, defaultVariable_);
    auto* evaluator = static_cast<GMMAEvaluator*>(getEvaluator());
    if (!evaluator)
        return;
    // A computation that waits for the kernel gives up now, and a question
    // to the user is answered; then the worker closes the link.
    evaluator->requestStop();
    // Both calls must come before closeLink, whose emit blocks until the worker's slot has run; a
    // worker still waiting for the kernel would hold up this thread as well. Because of that
    // blocking connection, close must not run on the worker's own thread, where it would deadlock.
    evaluator->cancel();
    emit closeLink();
    releaseEngine();
    // Plots still waiting learn that no picture will come.
    std::map<GPlotTarget*, PendingPlot> pending;
    // The loop runs over a local map, so a plot that calls forgetPlotter from its callback changes
    // the emptied member and not the map being walked.
    pending.swap(pendingPlots_);
    for (auto& entry : pending)
        entry.first->replotFailed(tr("The engine was stopped before the plot was drawn."), getWidget());
}

void MathematicaGateway::didClose() {}

void MathematicaGateway::linkReady()
{
    emit engineReady();
}

void MathematicaGateway::linkLost(QString message)
{
    // A report that arrives after close has begun is dropped; otherwise the engine would be closed
    // twice and a deliberate stop announced as a loss.
    if (!isOpen())
        return;
    // Listeners of engineLost find the engine already closed.
    close();
    emit engineLost(message);
}

void MathematicaGateway::errorMessage(QString message)
{
    showMessage(tr("Mathematica Error"), message);
}

void MathematicaGateway::forgetPlotter(GPlotTarget* plotter)
{
    // A picture that arrives later finds no entry, so plotCompleted deletes the file and never
    // calls the plot.
    pendingPlots_.erase(plotter);
}

QString MathematicaGateway::imageFolder()
{
    // Qt replaces the X run with a unique suffix and deletes the folder together with the
    // QTemporaryDir. If it cannot be made, the pointer is reset, so the caller gets an empty path
    // and the next call tries again.
    if (!imageFolder_) {
        imageFolder_ =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("tarvolin-plots-XXXXXX")));
        if (!imageFolder_->isValid()) {
            imageFolder_.reset();
            return QString();
        }
        QFile::setPermissions(imageFolder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return imageFolder_->path();
}

void MathematicaGateway::plotCompleted(GPlotTarget* plotter, QString imagePath)
{
    // The pointer serves only as a map key until an entry confirms it, since the plot may be gone
    // by now. When the same plot has asked again, the paths differ and the newer entry stays.
    auto found = pendingPlots_.find(plotter);
    if (found == pendingPlots_.end() || found->second.imagePath != imagePath) {
        // A plot that went, or asked again meanwhile, takes no picture from
        // this answer; the file is this gateway's own and goes too.
        removeOwnImage(imagePath);
        return;
    }
    // The time is copied because erasing invalidates the iterator. The entry goes before the plot
    // is called, so a new request made in the callback is not erased.
    const QDateTime requested = found->second.requested;
    pendingPlots_.erase(found);
    QFileInfo image(imagePath);
    QString problem;
    // The first test that fails gives the message. The time test allows two seconds, as file times
    // can be coarser than the clock: for a request at 12:00:10, a file from 12:00:08 passes and
    // one from 12:00:07 does not.
    if (!image.exists())
        problem = tr("Mathematica did not write the plot image.");
    else if (image.isSymLink() || !image.isFile() || image.size() == 0)
        problem = tr("The plot image is not a picture file.");
    else if (image.lastModified() < requested.addSecs(-2))
        problem = tr("The plot image is older than the plot request.");
    else if (!QImageReader(imagePath).canRead())
        problem = tr("The plot image cannot be read.");
    if (problem.isEmpty()) {
        // A good image stays on disk, because the plot is given its path and not its contents.
        plotter->replotComplete(imagePath, getWidget());
        return;
    }
    removeOwnImage(imagePath);
    // Stopping the engine cuts the worker's wait for the kernel short; the
    // missing picture is then the stop's doing, and the user is told so.
    plotter->replotFailed(isOpen() ? problem : tr("The engine was stopped before the plot was drawn."),
                          getWidget());
}

void MathematicaGateway::removeOwnImage(const QString& imagePath)
{
    // Only files of the private folder: the path came back from the worker.
    const QString folder = imageFolder_ ? imageFolder_->path() : QString();
    // Only a file directly in the folder matches; one in a subfolder is left alone. When no folder
    // has been made yet, nothing is removed.
    if (!imagePath.isEmpty() && !folder.isEmpty() && QFileInfo(imagePath).absolutePath() == folder)
        QFile::remove(imagePath);
}

void MathematicaGateway::doOptionsDialog(QWidget* parent)
{
    MathematicaOptionsDialog dialog(kernelPath_, translate_, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QSettings settings;
    // store also takes the old value, so both calls must come before the members are updated
    // below.
    GEngineSetting::store(settings, kKernelPathKey, dialog.kernelPath(), kernelPath_);
    GEngineSetting::store(settings, kTranslateKey, dialog.translate(), translate_);
    kernelPath_ = dialog.kernelPath();
    translate_ = dialog.translate();
}
