// Requests to Maxima from the engine's thread, each bounded in time and
// cancelled when the engine stops; nothing from a document reaches Maxima
// except as one checked expression.
#include "calculation/maxima/GMaximaEvaluator.h"

#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaLispLines.h"
#include "calculation/maxima/MaximaPackageCache.h"
#include "calculation/maxima/MaximaReply.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptAtom.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include <stdexcept>

namespace {

// Questions for one request; Maxima asking more means it loops.
constexpr int kMostQuestions = 20;

QString fromMaxima(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

GMaximaEvaluator::GMaximaEvaluator(QSemaphore* semaphore, bool translate, MaximaLaunch launch)
    : GEvaluator(semaphore), translate_(translate), launch_(std::move(launch))
{}

GMaximaEvaluator::~GMaximaEvaluator() = default;

void GMaximaEvaluator::startEngine()
{
    session_ = std::make_unique<MaximaSession>();
    session_->setCancelCheck([this] { return isCanceled(); });
    if (!session_->start(launch_.program, launch_.startTimeoutMs, launch_.preferredPort)) {
        const QString message = session_->error();
        session_.reset();
        emit engineStarted(false, message);
        return;
    }
    pid_ = session_->pid();
    loadedPackages_.clear();
    for (const std::string& command : launch_.startupCommands) {
        MaximaReply reply = session_->request(command, launch_.commandTimeoutMs);
        // The Lisp escape and its return answer with a bare prompt; any other
        // command that prints a message without a result failed.
        const bool lisp = !command.empty() && command[0] == ':';
        if (reply.kind == MaximaReply::Kind::Incomplete
            || (reply.kind == MaximaReply::Kind::Error && !lisp && !reply.text.empty())
            || reply.kind == MaximaReply::Kind::Question) {
            QString message =
                reply.kind == MaximaReply::Kind::Incomplete ? session_->error() : fromMaxima(reply.text);
            session_->stop(500);
            session_.reset();
            pid_ = -1;
            emit engineStarted(false, tr("Maxima refused the start-up command %1: %2")
                                          .arg(fromMaxima(command.substr(0, 60)), message));
            return;
        }
    }
    // Where this Maxima looks for compiled packages: the program's cache
    // keeps them per Maxima version.
    const MaximaReply objdir = session_->request("maxima_objdir;", launch_.commandTimeoutMs);
    packageVersion_.clear();
    if (objdir.kind == MaximaReply::Kind::Answer) {
        packageVersion_ = MaximaPackageCache().versionOf(fromMaxima(MaximaReply::unquoted(objdir.text)));
    }
    // A Maxima that ends while nothing is asked of it is lost all the same:
    // the editor must not go on offering an engine that is gone.
    session_->setLostHandler(
        [this] { failEngine(tr("%1 The Maxima engine was stopped.").arg(tr("Maxima has stopped."))); });
    holdOnceIdle();
    emit engineStarted(true, session_->confinementNotice());
}

void GMaximaEvaluator::holdOnceIdle()
{
    if (holdPosted_)
        return;
    holdPosted_ = true;
    QMetaObject::invokeMethod(this, &GMaximaEvaluator::holdWhenIdle, Qt::QueuedConnection);
}

void GMaximaEvaluator::holdWhenIdle()
{
    holdPosted_ = false;
    if (session_ && !isCanceled())
        session_->hold();
}

void GMaximaEvaluator::stopEngine()
{
    if (session_) {
        session_->stop(500);
        session_.reset();
    }
    pid_ = -1;
}

void GMaximaEvaluator::failEngine(const QString& message)
{
    if (!isCanceled())
        emit engineFailed(message);
}

MaximaReply GMaximaEvaluator::exchange(const std::string& request, int timeoutMs)
{
    if (!session_ || !session_->isRunning()) {
        failEngine(tr("%1 The Maxima engine was stopped.").arg(tr("Maxima has stopped.")));
        throw std::runtime_error(tr("Maxima is not running.").toStdString());
    }
    // The last guard: one expression, no statement or line end outside a string.
    if (!MathMaximaMaker::isSingleExpression(request))
        throw std::runtime_error(tr("The expression cannot be sent to Maxima.").toStdString());
    MaximaReply reply = session_->request(request + ";", timeoutMs);
    for (int asked = 0; reply.kind == MaximaReply::Kind::Question; ++asked) {
        if (asked == kMostQuestions)
            break;
        QStringList answers;
        for (const std::string& word : reply.answers)
            answers << fromMaxima(word);
        answerWord_.clear();
        // Maxima waits with the user, held.
        session_->hold();
        // Maxima words its question with the names as it was sent them.
        const QString question = fromMaxima(MaximaAllowList::userText(reply.text));
        ScriptNode* answered =
            awaitResponse([this, &question, &answers] { emit hasQuestion(question, answers); });
        const std::string word = answerWord_.toStdString();
        if (isCanceled() || answered == ScriptAtom::undefinedNode
            || std::find(reply.answers.begin(), reply.answers.end(), word) == reply.answers.end())
            throw std::runtime_error(tr("The question of Maxima was not answered.").toStdString());
        reply = session_->request(word + ";", timeoutMs);
    }
    if (reply.kind == MaximaReply::Kind::Question) {
        failEngine(tr("Maxima kept asking questions; the engine was stopped."));
        throw std::runtime_error(tr("Maxima kept asking questions.").toStdString());
    }
    if (reply.kind == MaximaReply::Kind::Incomplete) {
        const QString why = session_->error();
        if (isCanceled())
            throw std::runtime_error(tr("The engine was stopped.").toStdString());
        failEngine(tr("%1 The Maxima engine was stopped.").arg(why));
        throw std::runtime_error(why.toStdString());
    }
    return reply;
}

void GMaximaEvaluator::loadPackages(const std::set<std::string>& packages)
{
    // A Lisp line of the program's own, answered by a bare prompt; a Maxima
    // that does not answer it is lost.
    auto settings = [this](const char* command) {
        if (!session_ || !session_->isRunning()
            || session_->request(command, launch_.commandTimeoutMs).kind == MaximaReply::Kind::Incomplete) {
            const QString why = session_ ? session_->error() : tr("Maxima has stopped.");
            failEngine(tr("%1 The Maxima engine was stopped.").arg(why));
            throw std::runtime_error(why.toStdString());
        }
    };
    for (const std::string& package : packages) {
        if (loadedPackages_.count(package))
            continue;
        if (!MaximaPackageCache().isReady(packageVersion_, package)) {
            // Maxima waits held while a Maxima of its own compiles.
            if (session_)
                session_->hold();
            preparePackage(package);
        }
        // What the load changes in Maxima's settings and own functions is
        // set back after it (lisp/package-settings-*.lisp).
        settings(MaximaLispLines::kPackageSettingsKeep);
        // The package name comes from the generated table, never from a
        // document.
        MaximaReply reply = exchange("load(" + package + ")", launch_.computationTimeoutMs);
        settings(MaximaLispLines::kPackageSettingsRestore);
        if (reply.kind == MaximaReply::Kind::Error)
            throw std::runtime_error(tr("Maxima could not load its package %1: %2")
                                         .arg(QString::fromStdString(package), fromMaxima(reply.text))
                                         .toStdString());
        loadedPackages_.insert(package);
    }
}

void GMaximaEvaluator::preparePackage(const std::string& package)
{
    // Compiled once per user in a Maxima of its own: the time limit starts
    // afresh as long as compiled files grow, and the status line counts them.
    const QString why = MaximaPackageCache().prepare(
        launch_.program, package, launch_.computationTimeoutMs,
        [this, &package](int files) { emit statusMessage(compilingMessage(package, files)); },
        [this] { return isCanceled(); });
    if (isCanceled())
        throw std::runtime_error(tr("The engine was stopped.").toStdString());
    if (!why.isEmpty())
        throw std::runtime_error(tr("Maxima could not compile its package %1: %2")
                                     .arg(QString::fromStdString(package), why)
                                     .toStdString());
}

QString GMaximaEvaluator::compilingMessage(const std::string& package, int files)
{
    return tr("Maxima is compiling its %1 package (files compiled: %2); this happens once")
        .arg(QString::fromStdString(package))
        .arg(files);
}

QString GMaximaEvaluator::noteMessage(const std::string& notes)
{
    // The status line is one line: the printed items follow one another, and
    // a long print-out is cut.
    constexpr int kMostShown = 300;
    QString text = fromMaxima(notes).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral("; "));
    if (text.size() > kMostShown)
        text = text.left(kMostShown) + QChar(0x2026);
    return tr("Maxima: %1").arg(text);
}

QString GMaximaEvaluator::loadingMessage(const std::set<std::string>& packages)
{
    // The statistics functions come in three packages that load one another.
    static const std::set<std::string> statistics = {"descriptive", "distrib", "stats"};
    QStringList names;
    for (const std::string& package : packages) {
        if (statistics.count(package))
            return tr("Maxima is preparing its statistics package; this happens once");
        names << QString::fromStdString(package);
    }
    if (names.isEmpty())
        return QString();
    return names.size() == 1 ? tr("Maxima is loading its %1 package").arg(names.first())
                             : tr("Maxima is loading its packages %1").arg(names.join(QStringLiteral(", ")));
}

void GMaximaEvaluator::stateLine(const char* command)
{
    // A Lisp line answered by a bare prompt; a Maxima that does not answer it
    // is lost.
    if (!session_ || !session_->isRunning()
        || session_->request(command, launch_.commandTimeoutMs).kind == MaximaReply::Kind::Incomplete) {
        const QString why = session_ ? session_->error() : tr("Maxima has stopped.");
        failEngine(tr("%1 The Maxima engine was stopped.").arg(why));
        throw std::runtime_error(why.toStdString());
    }
}

ScriptNode* GMaximaEvaluator::doComputation(ScriptNode* expression)
{
    // However it ends: the hold comes once the work posted meanwhile is done.
    holdOnceIdle();
    // Only mathematics reaches Maxima: the writer judges every name by its
    // role and refuses what a document may never ask for.
    const MathMaximaMaker::Written request = MathMaximaMaker::request(expression, translate_);
    if (request.refusal)
        throw std::runtime_error(MaximaAllowList::message(request.refusal).toStdString());
    std::set<std::string> first;
    for (const std::string& package : request.packages)
        if (!loadedPackages_.count(package))
            first.insert(package);
    if (!first.empty())
        emit statusMessage(loadingMessage(first));
    loadPackages(request.packages);
    if (!first.empty())
        emit statusMessage(QString());
    // What Maxima's functions declare while they compute (ic2's dependency,
    // a fact the integrator assumes) lasts for this request alone.
    stateLine(MaximaLispLines::kRequestStateKeep);
    MaximaReply reply = exchange(request.text, launch_.computationTimeoutMs);
    stateLine(MaximaLispLines::kRequestStateRestore);
    if (reply.kind == MaximaReply::Kind::Error) {
        const std::string message = MaximaReply::withoutBacktrace(reply.text);
        throw std::runtime_error(message.empty() ? tr("Maxima reported an error.").toStdString()
                                                 : MaximaAllowList::userText(message));
    }
    if (MaximaReply::holdsFloatOverflow(reply.text))
        throw std::runtime_error(
            tr("The answer is beyond the range of Maxima's decimal numbers (about 1.8e308).").toStdString());
    // What Maxima printed before its answer is often the reason for it (ode2
    // prints why it answers false): it goes with the answer to the status line.
    if (!reply.notes.empty())
        emit statusMessage(noteMessage(MaximaAllowList::userText(reply.notes)));
    // An answer without a reading comes back as its own text, which the
    // document shows as Maxima printed it.
    return PMaximaParser(reply.text).doParse();
}

void GMaximaEvaluator::doPlot(int requestId, QString request, QString commandName, QString imagePath,
                              QStringList packages)
{
    holdOnceIdle();
    QString error;
    // A bare name, so the file lies in the session's folder, as Maxima sees
    // it and as the editor does; gnuplot reads the editor's copy of it, in a
    // folder that holds nothing else of Maxima's.
    const QString folder = session_ ? session_->gnuplotFolder() : QString();
    const QString here = session_ ? session_->folderHere() : QString();
    const QString commands = folder + QLatin1Char('/') + commandName;
    const QString written = here + QLatin1Char('/') + commandName;
    const bool named = !folder.isEmpty() && !commandName.isEmpty() && !commandName.contains(QLatin1Char('/'));
    auto removeCommands = [&] {
        QFile::remove(written);
        QFile::remove(commands);
    };
    if (named)
        removeCommands();
    try {
        std::set<std::string> needed;
        for (const QString& package : packages)
            needed.insert(package.toStdString());
        loadPackages(needed);
        stateLine(MaximaLispLines::kRequestStateKeep);
        MaximaReply reply = exchange(request.toStdString(), launch_.computationTimeoutMs);
        stateLine(MaximaLispLines::kRequestStateRestore);
        if (reply.kind == MaximaReply::Kind::Error)
            error = reply.text.empty() ? tr("Maxima could not draw the plot.")
                                       : fromMaxima(MaximaAllowList::userText(reply.text));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty()) {
        if (!named || !session_ || !session_->bringHere(commandName)) {
            error = tr("Maxima drew no picture.");
        } else {
            // Maxima waits held while gnuplot draws.
            session_->hold();
            error = session_->drawBrought(commandName, imagePath, launch_.commandTimeoutMs,
                                          [this] { return isCanceled(); });
        }
    }
    if (named)
        removeCommands();
    // The file is new for this request: anything there now was drawn by it.
    if (error.isEmpty()) {
        QFileInfo image(imagePath);
        QImageReader reader(imagePath);
        if (!image.exists() || image.size() == 0)
            error = tr("Maxima drew no picture.");
        else if (!reader.canRead())
            error = tr("The picture Maxima drew cannot be read.");
    }
    // A failed request hands over no file, so whatever it left is removed here.
    if (!error.isEmpty())
        QFile::remove(imagePath);
    emit plotDone(requestId, error.isEmpty() ? imagePath : QString(), error);
}
