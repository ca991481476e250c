// Compiling a share package in a Maxima of its own and moving the result in.
// The compiling session writes only its own staging folder inside the cache
// and reads nothing of the cache: a package that another one loads is
// compiled again there, once, rather than trusted from a folder it may not
// write. Each file moves in by a rename, which a reader sees whole or not at
// all.
#include "calculation/maxima/MaximaPackageCache.h"

#include "calculation/maxima/MaximaLispLines.h"
#include "calculation/maxima/MaximaSession.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// A staging folder older than this belongs to no compilation still going.
constexpr qint64 kStagingLeftAfterSeconds = 24 * 60 * 60;
// The compiling Maxima's start is given at least as long as the engine's own
// (a minute): the limit a caller passes is the user's for one computation,
// which may be a few seconds, and a busy machine takes longer than that to
// start Maxima.
constexpr int kLeastStartMs = 60000;

QMutex gDefaultLock;
QString gDefaultFolder;

// The compilation's signs of progress: its files and their bytes.
struct Tally {
    int files = 0;
    qint64 bytes = 0;
    bool operator!=(const Tally& other) const { return files != other.files || bytes != other.bytes; }
};

Tally tally(const QString& folder)
{
    Tally counted;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        ++counted.files;
        counted.bytes += it.fileInfo().size();
    }
    return counted;
}

} // namespace

MaximaPackageCache::MaximaPackageCache(QString folder) : folder_(std::move(folder)) {}

QString MaximaPackageCache::defaultFolder()
{
    {
        QMutexLocker lock(&gDefaultLock);
        if (!gDefaultFolder.isEmpty())
            return gDefaultFolder;
    }
    // Without a blank in it: the Lisp hands the paths of its package files
    // to the C compiler through the shell as they are.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    // Earlier versions let every session write their compiled packages, so
    // nothing in that folder can be trusted.
    const QString untrusted = cache + QStringLiteral("/tarvolin/maxima");
    if (QFileInfo(untrusted).isDir())
        QDir(untrusted).removeRecursively();
    return cache + QStringLiteral("/tarvolin/maxima-packages");
}

void MaximaPackageCache::setDefaultFolder(const QString& folder)
{
    QMutexLocker lock(&gDefaultLock);
    gDefaultFolder = folder;
}

QString MaximaPackageCache::objects() const
{
    return folder_.isEmpty() ? QString() : folder_ + QStringLiteral("/objects");
}

QString MaximaPackageCache::versionOf(const QString& objdir) const
{
    const QString base = QDir::cleanPath(objects()) + QLatin1Char('/');
    const QString path = QDir::cleanPath(objdir);
    if (objects().isEmpty() || !path.startsWith(base))
        return QString();
    const QString version = path.mid(base.size());
    return version.split(QLatin1Char('/')).contains(QStringLiteral("..")) ? QString() : version;
}

QString MaximaPackageCache::readyFile(const QString& version, const std::string& package) const
{
    return folder_ + QStringLiteral("/ready/") + version + QLatin1Char('/') + QString::fromStdString(package);
}

bool MaximaPackageCache::isReady(const QString& version, const std::string& package) const
{
    return !version.isEmpty() && QFileInfo::exists(readyFile(version, package));
}

bool MaximaPackageCache::moveIn(const QString& staging) const
{
    const QString target = objects();
    for (QDirIterator it(staging, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString source = it.next();
        const QString destination = target + source.mid(staging.size());
        const QFileInfo there(destination);
        if (there.exists() && there.size() == it.fileInfo().size()
            && there.lastModified() == it.fileInfo().lastModified())
            continue;
        if (!QDir().mkpath(there.absolutePath()))
            return false;
        // A rename over the old file: a reader has one or the other whole.
        if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) != 0)
            return false;
    }
    return true;
}

QString MaximaPackageCache::prepare(const QString& program, const std::string& package, int timeoutMs,
                                    const Progress& progress, const std::function<bool()>& cancelled)
{
    if (folder_.isEmpty() || !QDir().mkpath(objects()))
        return QStringLiteral("there is no folder to keep it in (%1)").arg(QDir::toNativeSeparators(folder_));
    // A compilation whose program was killed left its folder; none takes a
    // day, and another program's may be under way beside this one.
    for (const QFileInfo& left : QDir(folder_).entryInfoList({QStringLiteral("staging-*")}, QDir::Dirs)) {
        if (left.lastModified().secsTo(QDateTime::currentDateTime()) > kStagingLeftAfterSeconds)
            QDir(left.filePath()).removeRecursively();
    }
    // Inside the cache, so that its files move in by a rename.
    QTemporaryDir staging(folder_ + QStringLiteral("/staging-XXXXXX"));
    if (!staging.isValid())
        return QStringLiteral("its folder could not be made in %1").arg(QDir::toNativeSeparators(folder_));
    MaximaSession session;
    session.setPackageFolder(staging.path(), true);
    session.setCancelCheck(cancelled);
    // Progress is the compiled files growing, or the Lisp and the C compiler
    // working on the next one: a large file takes the compiler many seconds
    // before anything of it is written. Only this session's own compilation
    // of the program's package runs here, so work is progress.
    Tally seen;
    long long worked = 0;
    session.setProgressCheck([&] {
        const long long ticks = session.processorTicks();
        const bool working = ticks > worked;
        worked = std::max(worked, ticks);
        const Tally now = tally(staging.path());
        if (!(now != seen))
            return working;
        seen = now;
        if (progress)
            progress(now.files);
        return true;
    });
    if (!session.start(program, std::max(timeoutMs, kLeastStartMs)))
        return session.error();
    auto ask = [&](const std::string& line) {
        const MaximaReply reply = session.request(line, timeoutMs);
        if (reply.kind == MaximaReply::Kind::Incomplete)
            return std::make_pair(false, session.error().toStdString());
        // A line ended by "$" answers with a bare prompt, no result.
        const bool ok = reply.kind == MaximaReply::Kind::Answer
                        || (reply.kind == MaximaReply::Kind::Error && reply.text.empty());
        return std::make_pair(ok, reply.kind == MaximaReply::Kind::Question ? "Maxima asked: " + reply.text
                                                                            : reply.text);
    };
    // GCL's C compiler without optimisation and debugging information
    // (lisp/quick-compiler.lisp). A Lisp line answers with what Lisp
    // printed, not as Maxima would.
    if (session.request(MaximaLispLines::kQuickCompiler, timeoutMs).kind == MaximaReply::Kind::Incomplete)
        return session.error();
    const auto plain = ask("display2d: false$");
    if (!plain.first)
        return QString::fromStdString(plain.second);
    // Maxima keeps compiled files in a folder of its version and its Lisp's.
    const auto objdir = ask("maxima_objdir;");
    const QString where = QString::fromStdString(MaximaReply::unquoted(objdir.second));
    const QString base = QDir::cleanPath(staging.path()) + QLatin1Char('/');
    const QString version =
        QDir::cleanPath(where).startsWith(base) ? QDir::cleanPath(where).mid(base.size()) : QString();
    if (!objdir.first || version.isEmpty() || version.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("Maxima did not say where it keeps compiled packages");
    if (isReady(version, package))
        return QString();
    // The package's name is the program's own; nothing else is sent.
    const auto loaded = ask("load(" + package + ");");
    if (!loaded.first)
        return QString::fromStdString(loaded.second);
    session.stop();
    if (!moveIn(staging.path()))
        return QStringLiteral("its compiled files could not be moved into %1")
            .arg(QDir::toNativeSeparators(objects()));
    // The mark comes last: until it is there, the package counts as not
    // compiled and is compiled again.
    const QString ready = readyFile(version, package);
    QSaveFile mark(ready);
    if (!QDir().mkpath(QFileInfo(ready).absolutePath()) || !mark.open(QIODevice::WriteOnly) || !mark.commit())
        return QStringLiteral("its mark could not be written in %1").arg(QDir::toNativeSeparators(folder_));
    return QString();
}
