// gnuplot as a confined child of the engine's thread, with no input and its
// picture as its output.
#include "calculation/maxima/MaximaGnuplot.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinedProcess.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaPolicy.h"
#include "calculation/maxima/confinement/MaximaPrograms.h"
#include "calculation/maxima/confinement/MaximaSessionProcesses.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QIODevice>

#include <csignal>

namespace MaximaGnuplot {

namespace {

// The end of gnuplot's complaint is where it names the line at fault.
constexpr int kMostComplaint = 400;
// What is kept of its standard error: the complaint, with room for a
// character set of several bytes to a character.
constexpr int kMostKept = 4 * kMostComplaint;
// How often a wait for gnuplot looks whether the engine is stopping.
constexpr int kWaitSliceMs = 100;
// How long gnuplot's keeper is given to end it once let go.
constexpr int kEndMs = 2000;

QString tr(const char* text)
{
    return QCoreApplication::translate("MaximaGnuplot", text);
}

// A picture that reached the size limit of a session's files: gnuplot was
// ended by SIGXFSZ as it wrote past it, or, had it ignored that signal, was
// refused every write past it (EFBIG) and left the picture at the limit.
bool pastTheLimit(const QProcess& process, const QString& imagePath)
{
    return (process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGXFSZ)
           || QFileInfo(imagePath).size() >= qint64(MaximaSession::kMostFileSize);
}

QString tooLarge()
{
    return tr("gnuplot's picture grew past the size limit of a session's files (%1 MB), so the plot was not "
              "drawn.")
        .arg(MaximaSession::kMostFileSize / (1024 * 1024));
}

} // namespace

QString draw(const QString& commandFile, const QString& imagePath, const QString& sessionFolder,
             int timeoutMs, const std::function<bool()>& cancelled)
{
    const MaximaPrograms::Found gnuplot = MaximaPrograms::forGnuplot();
    if (gnuplot.executable.isEmpty())
        return tr("gnuplot, which draws Maxima's plots, was not found.");
    MaximaPolicy::Places places;
    places.programs = gnuplot.executable;
    places.work = sessionFolder;
    // A network with nothing in it, where the system has one: Landlock
    // before version 4 rules no ports.
    places.ownNetwork = MaximaOwnNetwork::available();
    places.controlGroup = MaximaControlGroup::delegation();
    MaximaConfinement confinement(MaximaPolicy::rules(MaximaPolicy::Kind::Gnuplot, places));
    MaximaConfinedProcess process(&confinement);
    process.setEnvironmentOfItsOwn(MaximaPolicy::environment(MaximaPolicy::Kind::Gnuplot, places));
    process.setProgram(gnuplot.executable.first());
    process.setArguments({commandFile});
    process.setWorkingDirectory(sessionFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(imagePath, QIODevice::Truncate);
    process.setReadChannel(QProcess::StandardError);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return tr("gnuplot could not be started: %1").arg(process.errorString());
    // Whatever gnuplot starts ends with it, in its group; and where the
    // outer keeper did not end of itself (killed, or ended by a signal), what
    // is left of the keepers, in theirs. The plot's control group, where it
    // has one, ends with the confinement, after these.
    struct GroupEnd {
        const QProcess& process;
        long long keepers;
        long long program;
        ~GroupEnd()
        {
            if (process.exitStatus() != QProcess::NormalExit)
                MaximaSessionProcesses::endGroup(keepers);
            MaximaSessionProcesses::endGroup(program);
        }
    } groupEnd{process, process.processId(), MaximaSessionProcesses::programOf(process.processId())};
    // Its complaint is read as it comes, at most what the pipe holds at a
    // time, and only its end is kept: a command file that prints without
    // end would otherwise fill the editor's memory until the time limit.
    QByteArray complaint;
    auto keepTail = [&] {
        complaint += process.readAllStandardError();
        if (complaint.size() > kMostKept)
            complaint.remove(0, complaint.size() - kMostKept);
    };
    QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(kWaitSliceMs))
            process.waitForFinished(0);
        keepTail();
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired() || (cancelled && cancelled())) {
            // Let go, the keepers end gnuplot and all it started.
            confinement.release();
            if (!process.waitForFinished(kEndMs)) {
                process.kill();
                process.waitForFinished(kEndMs);
            }
            if (pastTheLimit(process, imagePath))
                return tooLarge();
            return deadline.hasExpired() ? tr("gnuplot did not draw the plot in time.")
                                         : tr("The plot was cancelled.");
        }
    }
    keepTail();
    if (pastTheLimit(process, imagePath))
        return tooLarge();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(complaint).trimmed().right(kMostComplaint);
        if (process.exitCode() == MaximaConfinement::kNotEnteredExit)
            return tr("gnuplot could not be confined, so it was not started. %1").arg(confinement.failure());
        return said.isEmpty() ? tr("gnuplot could not draw the plot.")
                              : tr("gnuplot could not draw the plot: %1").arg(said);
    }
    return QString();
}

} // namespace MaximaGnuplot
