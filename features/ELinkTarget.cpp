// Link targets are typed by users and arrive in shared documents, so a link
// must never run a program: file targets become file URLs through the local
// file mapping (no text splicing that a "?" or "#" in a name could bend), and
// a file that is executable, or a desktop entry that names a program, is
// refused outright.
#include "features/ELinkTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ELink", text);
}

ELinkTarget refuse(const QString& why)
{
    ELinkTarget t;
    t.decision = ELinkTarget::kRefuse;
    t.shown = why;
    return t;
}

ELinkTarget fileTarget(const QString& path)
{
    const QFileInfo info(path);
    // The platform hands a missing file to a helper program and reports
    // success, so nothing at all would happen after the user said "Open".
    if (!info.exists())
        return refuse(tr("The file the link names does not exist:\n%1").arg(path));
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return refuse(tr("The link names a program launcher, which links may not open:\n%1").arg(path));
    if (info.isFile() && info.isExecutable())
        return refuse(tr("The link names a program, which links may not open:\n%1").arg(path));
    ELinkTarget t;
    t.decision = ELinkTarget::kConfirm;
    t.url = QUrl::fromLocalFile(path);
    t.shown = path;
    return t;
}

} // namespace

ELinkTarget ELinkTarget::resolve(const QString& target, bool isFile, const QString& baseFolder)
{
    if (target.trimmed().isEmpty())
        return refuse(tr("The link has no target."));
    // An address that names its scheme ("https://example.org/") is never a
    // path, whatever the link's file flag says: taken as one it became a
    // name in the document's folder that nothing can open. A one-letter
    // "scheme" is a drive letter and stays a path.
    static const QRegularExpression addressScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (isFile && !addressScheme.match(target).hasMatch()) {
        QString path = target;
        if (QFileInfo(target).isRelative())
            path = QDir(baseFolder.isEmpty() ? QDir::currentPath() : baseFolder).absoluteFilePath(target);
        return fileTarget(QDir::cleanPath(path));
    }
    // The schemes a browser or mail program handles open at once, exactly as
    // stored (https stays https).
    for (const char* known : {"http://", "https://", "mailto:"})
        if (target.startsWith(QLatin1String(known))) {
            ELinkTarget t;
            t.decision = kOpen;
            t.url = QUrl(target, QUrl::TolerantMode);
            return t;
        }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(target).hasMatch()) {
        const QUrl url(target, QUrl::TolerantMode);
        if (url.isLocalFile())
            return fileTarget(url.toLocalFile());
        ELinkTarget t;
        t.decision = kConfirm;
        t.url = url;
        t.shown = target;
        return t;
    }
    ELinkTarget t;
    t.decision = kOpen;
    t.url = QUrl(QStringLiteral("http://") + target, QUrl::TolerantMode);
    return t;
}
