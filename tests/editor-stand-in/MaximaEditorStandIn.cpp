// A program that stands for the editor in the tests of what a calculation
// leaves when its editor ends: it starts a Maxima session as the editor does,
// in Maxima's own network or in the machine's, has it compute or leave a
// program running in the background, tells the test what it started, and
// waits for the test to end it as a crash, a logout or a kill would.
// Usage: maxima_editor_stand_in own|shared computing|earlier|running <package folder>
#include "calculation/maxima/MaximaOwnNetwork.h"
#include "calculation/maxima/MaximaSession.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <string>

namespace {

// A loop that keeps a core busy, sent to the background by Maxima's shell.
const std::string kBackground = "system(\"(while :; do :; done) > /dev/null 2>&1 &\")";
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
    if (arguments.size() != 4) {
        tell(QStringLiteral("usage: own|shared computing|earlier|running <package folder>"));
        return 2;
    }
    if (arguments[1] == QLatin1String("shared"))
        MaximaOwnNetwork::setProbe([] { return false; });
    MaximaSession session;
    session.setPackageFolder(arguments[3]);
    if (!session.start(QStringLiteral("maxima"), 120000)) {
        tell(QStringLiteral("failed ") + session.error());
        return 1;
    }
    tell(QStringLiteral("folder %1").arg(session.folder()));
    tell(QStringLiteral("program %1").arg(session.pid()));
    const QString what = arguments[2];
    if (what == QLatin1String("earlier")) {
        const MaximaReply reply = session.request(kBackground + "$", 60000);
        tell(reply.kind == MaximaReply::Kind::Incomplete ? QStringLiteral("failed ") + session.error()
                                                         : QStringLiteral("answered"));
        // Between calculations, as an editor the user works in.
        for (;;)
            QThread::sleep(60);
    }
    tell(QStringLiteral("computing"));
    const std::string request = what == QLatin1String("running") ? "block(" + kBackground + ", " + kLong + ");"
                                                                  : kLong + ";";
    session.request(request, 3600 * 1000);
    tell(QStringLiteral("answered"));
    return 0;
}
