// A folder's mark is a file its session's programs may not write. The
// mark is read without following links, and a folder is judged only when it
// is this user's: another user's folders, and those being made, are left
// alone.
#include "calculation/maxima/MaximaSessionFolders.h"

#include "calculation/maxima/MaximaProcessStat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#ifdef __linux__
#include <unistd.h>
#endif

namespace {

#ifdef __linux__

// The editor's identity: its number, its start and the system's boot.
QByteArray identity(long long pid)
{
    const MaximaProcessStat process = MaximaProcessStat::of(pid);
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!process.complete || !boot.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::number(pid) + ' ' + QByteArray::number(process.started) + ' '
           + boot.readAll().trimmed();
}

#endif

// The file in a session's folder that names its editor. The session's
// programs may not write there: only in the folders below.
const char* const kMark = "editor";

} // namespace

#ifdef __linux__

bool MaximaSessionFolders::markFolder(const QString& folder)
{
    const QByteArray mine = identity(::getpid());
    QFile mark(folder + QLatin1Char('/') + QLatin1String(kMark));
    return !mine.isEmpty() && mark.open(QIODevice::WriteOnly | QIODevice::NewOnly)
           && mark.write(mine) == mine.size();
}

void MaximaSessionFolders::sweepFolders(const QString& parent, const QString& prefix)
{
    const QByteArray boot = identity(::getpid()).split(' ').value(2);
    if (boot.isEmpty())
        return;
    const QFileInfoList folders = QDir(parent).entryInfoList(
        {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() != ::getuid() || folder.isSymLink())
            continue;
        // A folder without a mark is no session's that this program can
        // judge, or one being made: it is left as it is.
        QFile mark(folder.filePath() + QLatin1Char('/') + QLatin1String(kMark));
        if (QFileInfo(mark.fileName()).isSymLink() || !mark.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> named = mark.read(256).trimmed().split(' ');
        if (named.size() != 3 || named[0].toLongLong() <= 0)
            continue;
        // Its editor runs while its number names a process of the same start
        // since the same boot.
        if (named[2] == boot && identity(named[0].toLongLong()) == named.join(' '))
            continue;
        QDir(folder.filePath()).removeRecursively();
    }
}

#else

bool MaximaSessionFolders::markFolder(const QString&)
{
    return true;
}
void MaximaSessionFolders::sweepFolders(const QString&, const QString&) {}

#endif
