// A program that stands for the editor in the tests of what a calculation
// leaves when its editor ends: it starts a Maxima session as the editor does,
// in Maxima's own network or in the machine's, has it compute, leave a
// program running in the background or wait for requests, or draws a plot
// whose commands never end, or only holds a session's folder as a running
// editor does; it tells the test what it started, and waits for the test to
// end it as a crash, a logout or a kill would.
// Usage: maxima_editor_stand_in own|shared computing|earlier|running|plotting|waiting <package folder> <mark>
//        maxima_editor_stand_in holding
// The mark is an argument of the background program, by which the test
// finds it wherever it runs.
#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaOwnNetwork.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaSessionFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A loop that keeps a core busy, sent to the background by Maxima's shell,
// which waits until the loop has begun: it marks that with a file.
std::string background(const QString& mark)
{
    return "system(\"sh -c ': > begun; while :; do :; done' " + mark.toStdString()
           + " > /dev/null 2>&1 & while [ ! -e begun ]; do :; done\")";
}
// Two factors of some forty digits each: Maxima's factoring takes hours.
const std::string kLong = "factor(2^301-1)";

void tell(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 2 && arguments[1] == QLatin1String("holding")) {
        // A session's folder in the temporary folder, made and marked as a
        // session makes it, without a Maxima.
        QString why;
        const std::unique_ptr<MaximaSessionFolder> folder =
            MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
        if (!folder || !QDir().mkpath(folder->path() + QStringLiteral("/work"))) {
            tell(QStringLiteral("failed: no folder ") + why);
            return 1;
        }
        tell(QStringLiteral("folder %1/work").arg(folder->path()));
        for (;;)
            QThread::sleep(60);
    }
    if (arguments.size() != 5) {
        tell(QStringLiteral(
            "usage: own|shared computing|earlier|running|plotting|waiting <package folder> <mark>, "
            "or holding"));
        return 2;
    }
    if (arguments[1] == QLatin1String("shared"))
        MaximaOwnNetwork::setProbe([] { return false; });
    if (arguments[2] == QLatin1String("plotting")) {
        QTemporaryDir folder;
        QFile commands(folder.filePath(QStringLiteral("endless.gnuplot")));
        if (!folder.isValid() || !commands.open(QIODevice::WriteOnly)) {
            tell(QStringLiteral("failed: no folder for the plot"));
            return 1;
        }
        commands.write("i = 0\nwhile (1) { i = i + 1 }\n");
        commands.close();
        tell(QStringLiteral("computing"));
        tell(MaximaGnuplot::draw(commands.fileName(), folder.filePath(QStringLiteral("picture.png")),
                                 folder.path(), 3600 * 1000, nullptr));
        return 0;
    }
    MaximaSession session;
    session.setPackageFolder(arguments[3]);
    if (!session.start(QStringLiteral("maxima"), 120000)) {
        tell(QStringLiteral("failed ") + session.error());
        return 1;
    }
    tell(QStringLiteral("folder %1").arg(session.folder()));
    tell(QStringLiteral("program %1").arg(session.pid()));
    const QString what = arguments[2];
    if (what == QLatin1String("waiting")) {
        tell(QStringLiteral("waiting"));
        for (;;)
            QThread::sleep(60);
    }
    if (what == QLatin1String("earlier")) {
        const MaximaReply reply = session.request(background(arguments[4]) + "$", 60000);
        tell(reply.kind == MaximaReply::Kind::Incomplete ? QStringLiteral("failed ") + session.error()
                                                         : QStringLiteral("answered"));
        // Between calculations, as an editor the user works in.
        for (;;)
            QThread::sleep(60);
    }
    tell(QStringLiteral("computing"));
    const std::string request = what == QLatin1String("running")
                                    ? "block(" + background(arguments[4]) + ", " + kLong + ");"
                                    : kLong + ";";
    session.request(request, 3600 * 1000);
    tell(QStringLiteral("answered"));
    return 0;
}
