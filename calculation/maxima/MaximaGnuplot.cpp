// gnuplot as a confined child of the engine's thread, with no input and its
// picture as its output.
#include "calculation/maxima/MaximaGnuplot.h"

#include "calculation/maxima/MaximaConfinedProcess.h"
#include "calculation/maxima/MaximaConfinement.h"
#include "calculation/maxima/MaximaOwnNetwork.h"
#include "calculation/maxima/MaximaPolicy.h"
#include "calculation/maxima/MaximaPrograms.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIODevice>

namespace MaximaGnuplot {

namespace {

// The end of gnuplot's complaint is where it names the line at fault.
constexpr int kMostComplaint = 400;
// How often a wait for gnuplot looks whether the engine is stopping.
constexpr int kWaitSliceMs = 100;

QString tr(const char* text)
{
    return QCoreApplication::translate("MaximaGnuplot", text);
}

} // namespace

QString draw(const QString& commandFile, const QString& imagePath, const QString& sessionFolder, int timeoutMs,
             const std::function<bool()>& cancelled)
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
    const MaximaConfinement confinement(MaximaPolicy::rules(MaximaPolicy::Kind::Gnuplot, places));
    MaximaConfinedProcess process(&confinement);
    process.setEnvironmentOfItsOwn(MaximaPolicy::environment(MaximaPolicy::Kind::Gnuplot, places));
    process.setProgram(gnuplot.executable.first());
    process.setArguments({commandFile});
    process.setWorkingDirectory(sessionFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(imagePath, QIODevice::Truncate);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return tr("gnuplot could not be started: %1").arg(process.errorString());
    // Whatever gnuplot starts ends with it.
    struct GroupEnd {
        long long leader;
        ~GroupEnd() { MaximaConfinement::endGroup(leader); }
    } groupEnd{process.processId()};
    QDeadlineTimer deadline(timeoutMs);
    while (!process.waitForFinished(kWaitSliceMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired() || (cancelled && cancelled())) {
            process.kill();
            process.waitForFinished(timeoutMs);
            return deadline.hasExpired() ? tr("gnuplot did not draw the plot in time.")
                                         : tr("The plot was cancelled.");
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString complaint = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().right(kMostComplaint);
        if (process.exitCode() == MaximaConfinement::kNotEnteredExit)
            return tr("gnuplot could not be confined, so it was not started. %1").arg(confinement.failure());
        return complaint.isEmpty() ? tr("gnuplot could not draw the plot.")
                                   : tr("gnuplot could not draw the plot: %1").arg(complaint);
    }
    return QString();
}

} // namespace MaximaGnuplot
