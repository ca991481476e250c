// Finding and loading the network module. It is opened by its full path only,
// from the folders of this program's own installation, never through the
// library search path: a library of the same name elsewhere is not ours.
// A module once loaded stays loaded (its objects may outlive any user).
#include "framework/TNetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex gMutex;
TNetwork::Module* gModule = nullptr;
QString gError;
bool gTried = false;
QStringList gTestFolders;

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before an application object exists: the kernel's record of the file.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

TNetwork::Module* load(QString* error)
{
    const QStringList folders = TNetwork::moduleFolders();
    QStringList reasons;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(TNetwork::moduleFileName());
        if (!QFileInfo::exists(path))
            continue;
        // RTLD_LOCAL: its Qt Network symbols serve only the module.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(dlerror());
            continue;
        }
        auto entry = reinterpret_cast<TNetwork::Entry>(dlsym(handle, TNetwork::kEntryName));
        TNetwork::Module* module = entry ? entry(TNetwork::kInterfaceVersion) : nullptr;
        if (module)
            return module;
        reasons << (entry ? QStringLiteral("%1 was built for another version of this program.").arg(path)
                          : QString::fromLocal8Bit(dlerror()));
        // Never closed: nothing was taken from it, and closing a library
        // that loaded Qt libraries is not safe while Qt runs.
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("it is not in %1.").arg(folders.join(QStringLiteral(", ")));
    *error = QStringLiteral("The network module %1 could not be loaded: %2")
                 .arg(TNetwork::moduleFileName(), reasons.join(QLatin1Char(' ')));
    return nullptr;
}

} // namespace

namespace TNetwork {

QString moduleFileName()
{
    return QStringLiteral("libtarvolin_network.so");
}

QStringList moduleFolders()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gTestFolders.isEmpty())
            return gTestFolders;
    }
    const QString folder = executableFolder();
    return {folder, QDir::cleanPath(folder + QStringLiteral("/../lib/tarvolin"))};
}

Module* module(QString* error)
{
    // Folders are read before the lock: moduleFolders() takes it too.
    std::unique_lock<std::mutex> lock(gMutex);
    if (!gTried) {
        lock.unlock();
        QString why;
        Module* loaded = load(&why);
        lock.lock();
        if (!gTried) {
            gTried = true;
            gModule = loaded;
            gError = why;
        }
    }
    if (!gModule && error)
        *error = gError;
    return gModule;
}

void setModuleFoldersForTesting(const QStringList& folders)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gTestFolders = folders;
    gTried = false;
    gModule = nullptr;
    gError.clear();
}

} // namespace TNetwork
