// The loading of a module: dlopen by full path, its entry called once.
#include "framework/TModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <utility>

namespace {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before an application object exists: the kernel's record of the file.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

} // namespace

TModuleLoader::TModuleLoader(QString fileName, QString name, const char* entryName, Open open)
    : fileName_(std::move(fileName)), name_(std::move(name)), entryName_(entryName), open_(open)
{}

QStringList TModuleLoader::folders() const
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!testFolders_.isEmpty())
            return testFolders_;
    }
    const QString folder = executableFolder();
    return {folder, QDir::cleanPath(folder + QStringLiteral("/../lib/tarvolin"))};
}

void* TModuleLoader::load(QString* error) const
{
    const QStringList where = folders();
    QStringList reasons;
    for (const QString& folder : where) {
        const QString path = QDir(folder).absoluteFilePath(fileName_);
        if (!QFileInfo::exists(path))
            continue;
        // RTLD_LOCAL: the Qt libraries it links serve only the module.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(dlerror());
            continue;
        }
        void* entry = dlsym(handle, entryName_);
        void* module = entry ? open_(entry) : nullptr;
        if (module)
            return module;
        reasons << (entry ? QStringLiteral("%1 was built for another version of this program.").arg(path)
                          : QString::fromLocal8Bit(dlerror()));
        // Never closed: nothing was taken from it, and closing a library
        // that loaded Qt libraries is not safe while Qt runs.
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("it is not in %1.").arg(where.join(QStringLiteral(", ")));
    *error = QStringLiteral("The %1 module %2 could not be loaded: %3")
                 .arg(name_, fileName_, reasons.join(QLatin1Char(' ')));
    return nullptr;
}

void* TModuleLoader::get(QString* error)
{
    // Folders are read before the lock: folders() takes it too.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!tried_) {
        lock.unlock();
        QString why;
        void* loaded = load(&why);
        lock.lock();
        if (!tried_) {
            tried_ = true;
            module_ = loaded;
            error_ = why;
        }
    }
    if (!module_ && error)
        *error = error_;
    return module_;
}

void TModuleLoader::setFoldersForTesting(const QStringList& folders)
{
    std::lock_guard<std::mutex> lock(mutex_);
    testFolders_ = folders;
    tried_ = false;
    module_ = nullptr;
    error_.clear();
}
