// Launch, exchanges and close of the kernel link on the worker thread.
#include "calculation/mathematica/GMMAEvaluator.h"

#include "calculation/mathematica/MMAReader.h"
#include "calculation/mathematica/MathematicaMaker.h"
#include "calculation/mathematica/PipeLink.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Nodes built on this thread outside a calculation are protected from the
// GUI thread's sweeps while they are made.
class SweepLock {
public:
    // Takes the lock only when sweeps are still allowed. held_ remembers this, so an inner
    // SweepLock, or one made while sweeps are already prevented, does not allow them again too
    // early.
    SweepLock() : held_(!ScriptNode::isCleanUpPrevented())
    {
        if (held_)
            ScriptNode::preventCleanUp();
    }
    ~SweepLock()
    {
        if (held_)
            ScriptNode::enableCleanUp();
    }
    // A copy would release the same hold a second time.
    SweepLock(const SweepLock&) = delete;
    SweepLock& operator=(const SweepLock&) = delete;

private:
    bool held_;
};

} // namespace

GMMAEvaluator::GMMAEvaluator(MathematicaGateway*, Settings settings, QSemaphore* semaphore)
    : GEvaluator(semaphore, nullptr), settings_(std::move(settings))
{}

GMMAEvaluator::~GMMAEvaluator()
{
    // closeLink has normally run on the worker; a kernel must not outlive us
    // in any case.
    if (link_)
        link_->close();
}

// An empty result means refusal, with the reason in why if the caller passed one. Otherwise the
// result is the canonical path, with symbolic links resolved.
QString GMMAEvaluator::checkedKernelProgram(const QString& kernelPath, QString* why)
{
    auto refuse = [&](const QString& reason) {
        if (why)
            *why = reason;
        return QString();
    };
    QString path = kernelPath;
    // Runs before the test for an empty path, so a path of a single tab is reported as containing
    // control characters and not as unchosen.
    for (QChar c : path)
        if (c.category() == QChar::Other_Control)
            return refuse(
                tr("The kernel path \"%1\" contains control characters.").arg(path.toHtmlEscaped()));
    if (path.trimmed().isEmpty())
        return refuse(tr("No Mathematica kernel has been chosen."));
    // A macOS bundle is a directory, so the program inside it is meant: Foo.app becomes
    // Foo.app/Contents/MacOS/MathKernel.
    if (path.endsWith(QLatin1String(".app")))
        path += QStringLiteral("/Contents/MacOS/MathKernel");
    QFileInfo info(QDir::current().absoluteFilePath(path));
    // Qt gives an empty canonical path for a file that does not exist, so this also serves as the
    // existence test.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return refuse(tr("The Mathematica kernel \"%1\" does not exist.").arg(path));
    // Tests the resolved target, so a link that leads to a directory is refused.
    QFileInfo target(canonical);
    if (!target.isFile() || !target.isExecutable())
        return refuse(tr("The Mathematica kernel \"%1\" is not an executable program.").arg(path));
    return canonical;
}

// Only sets the flag. The link was given its address, and the other methods test it between their
// steps.
void GMMAEvaluator::requestStop()
{
    stop_ = true;
}

bool GMMAEvaluator::hasLink() const
{
    return link_ != nullptr;
}

qint64 GMMAEvaluator::kernelProcessId() const
{
    return link_ ? link_->processId() : 0;
}

// Does nothing when a link exists or a stop was asked for. Otherwise it ends in linkReady or
// linkLost, except that a launch cut short by a stop emits neither.
void GMMAEvaluator::openLink()
{
    if (link_ || stop_)
        return;
    QString why;
    const QString program = checkedKernelProgram(settings_.kernelPath, &why);
    if (program.isEmpty()) {
        launchFailed_ = true;
        emit errorMessage(why);
        emit linkLost(why);
        return;
    }
    PipeLink::Options options;
    options.program = program;
    options.activationMs = settings_.activationMs;
    // The link keeps a pointer to this member, so it must not outlive the evaluator.
    options.stop = &stop_;
    // Stays local until open succeeds, so a failed launch leaves link_ null and hasLink false.
    auto link = std::make_unique<PipeLink>(options);
    if (!link->open()) {
        launchFailed_ = true;
        if (!stop_) {
            const QString message =
                tr("Mathematica could not be started: %1.").arg(QString::fromStdString(link->errorMessage()));
            emit errorMessage(message);
            emit linkLost(message);
        }
        return;
    }
    link_ = std::move(link);
    // The reader holds a plain pointer to the link, which is why closeLink drops the reader first.
    reader_ = std::make_unique<MMAReader>(link_.get());
    reader_->loadNames();
    SweepLock lock;
    for (const std::string& command : settings_.startupCommands) {
        ScriptNode* answer = sendCommand(command);
        // Startup commands are run for their effect on the kernel; their answers are freed at
        // once.
        if (answer)
            answer->free();
    }
    // The kernel may have gone during the names or the startup commands, so readiness is announced
    // only after both.
    if (reader_->isDeadLink())
        reportDeadLink();
    else
        emit linkReady();
}

// Sends EvaluatePacket[ToExpression[command]], so the kernel itself parses the text. Without a
// usable link it answers the error node and does not throw.
ScriptNode* GMMAEvaluator::sendCommand(const std::string& command)
{
    if (!link_ || reader_->isDeadLink() || stop_)
        return MMAReader::generateErrorNode();
    link_->putFunction("EvaluatePacket", 1);
    link_->putFunction("ToExpression", 1);
    link_->putString(command);
    link_->endPacket();
    return reader_->fetchNode();
}

// One full round trip: write the expression, end the packet, wait for the answer. A kernel that is
// not running throws std::runtime_error; a refused expression or a dead link is reported by
// errorMessage and gives the error node.
ScriptNode* GMMAEvaluator::exchange(ScriptNode* expression)
{
    if (!link_ || stop_) {
        // Only a kernel that never ran is an error of the calculation; a
        // stop answers the error node.
        if (launchFailed_ || !link_)
            throw std::runtime_error(tr("Mathematica is not running.").toStdString());
        return MMAReader::generateErrorNode();
    }
    if (reader_->isDeadLink()) {
        emit errorMessage(tr("The link to Mathematica is closed."));
        return MMAReader::generateErrorNode();
    }
    std::string failure;
    if (!MathematicaMaker::write(expression, settings_.translate, link_.get(), &failure)) {
        emit errorMessage(
            tr("The expression was not sent to Mathematica: %1.").arg(QString::fromStdString(failure)));
        return MMAReader::generateErrorNode();
    }
    link_->endPacket();
    ScriptNode* result = reader_->fetchNode();
    // An error text does not discard the answer: the message is emitted and the result is still
    // returned. After a stop the message is held back.
    if (!reader_->errorText().isEmpty() && !stop_)
        emit errorMessage(reader_->errorText());
    if (reader_->isDeadLink())
        reportDeadLink();
    return result;
}

ScriptNode* GMMAEvaluator::doComputation(ScriptNode* expression)
{
    return exchange(expression);
}

void GMMAEvaluator::reportDeadLink()
{
    // Both openLink and exchange can find the link dead, so the flag limits the report to one. A
    // loss after a requested stop is expected and stays silent.
    if (lostReported_ || stop_)
        return;
    lostReported_ = true;
    emit linkLost(reader_ && !reader_->errorText().isEmpty() ? reader_->errorText()
                                                             : tr("The link to Mathematica was lost."));
}

// Takes over the request and frees it whether or not the exchange succeeded. The kernel's answer
// is freed too, as only the image path is passed on.
void GMMAEvaluator::doPlot(GPlotTarget* plotter, ScriptNode* request, QString imagePath)
{
    {
        SweepLock lock;
        ScriptNode* result = nullptr;
        try {
            // exchange throws when no kernel is running; the exception becomes a message here so
            // that the cleanup and the signal below still happen.
            result = exchange(request);
        } catch (const std::exception& e) {
            emit errorMessage(QString::fromUtf8(e.what()));
        }
        // The request was kept from sweeps until it was written.
        if (request)
            request->free();
        if (result)
            result->free();
    }
    // Emitted after failures as well, so a receiver cannot take it as proof that the image was
    // written.
    emit plotCompleted(plotter, imagePath);
}

void GMMAEvaluator::closeLink()
{
    if (link_) {
        // Quit is sent only while both the reader and the link are alive; a dead link is just
        // closed.
        if (reader_ && !reader_->isDeadLink() && !link_->isDead()) {
            link_->putFunction("EvaluatePacket", 1);
            link_->putFunction("Quit", 0);
            link_->endPacket();
        }
        link_->close();
    }
    reader_.reset();
    link_.reset();
    // Emitted even when no link was ever opened, so whoever waits for the close gets its signal.
    emit didClose();
}
