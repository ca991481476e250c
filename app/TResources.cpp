// Resource registration, done once whatever the number of callers, and the
// lookup of the folders that stand in for an application bundle's.
#include "app/TResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

static void registerResources()
{
    Q_INIT_RESOURCE(tarvolin);
}

void initTarvolinResources()
{
    static const bool done = (registerResources(), true);
    Q_UNUSED(done);
}

QString locateBundleFolder(const QString& executableDir, const QString& name)
{
    const QDir dir(executableDir);
    const QString candidates[] = {
        dir.filePath(name),
        dir.filePath(QStringLiteral("../share/tarvolin/") + name),
    };
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    return QString();
}

QString bundleFolder(const QString& name)
{
    return locateBundleFolder(QCoreApplication::applicationDirPath(), name);
}
