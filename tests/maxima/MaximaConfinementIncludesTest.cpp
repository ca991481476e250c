// The confinement lies below the engine that uses it: of the calculation
// layer, its files (the keeper's among them) include only the confinement's
// own headers, never the session's or the gateway's, so that what confines
// Maxima can be read, built and changed without them. The layer check sees
// only folders at the top; this looks inside one.
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

namespace {

// What the confinement's files include of the layer it is in but outside
// it, as "file -> header"; empty where it includes none.
QStringList includesAbove(const QString& root)
{
    const QString folder = QStringLiteral("calculation/maxima/confinement/");
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QStringList found;
    QDirIterator files(QDir(root).filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            found << file.fileName() + QStringLiteral(" cannot be read");
            continue;
        }
        const QString name = QDir(root).relativeFilePath(file.fileName());
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QRegularExpressionMatch match = include.match(QString::fromUtf8(line));
            if (!match.hasMatch())
                continue;
            // Written from the root, or beside the including file.
            QString header = match.captured(1);
            if (header.startsWith(QLatin1Char('.')) || !header.contains(QLatin1Char('/')))
                header = QDir::cleanPath(QFileInfo(name).path() + QLatin1Char('/') + header);
            if (header.startsWith(QStringLiteral("calculation/")) && !header.startsWith(folder))
                found << name + QStringLiteral(" -> ") + header;
        }
    }
    return found;
}

TEST(MaximaConfinementIncludes, TheConfinementIncludesNothingOfTheEngineThatUsesIt)
{
    const QString root = QDir::cleanPath(tarvolinTestDataPath(QStringLiteral("../..")));
    ASSERT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("calculation/maxima/confinement/"
                                                                 "MaximaConfinement.h"))))
        << "the sources are not at " << root.toStdString();
    const QStringList above = includesAbove(root);
    EXPECT_TRUE(above.isEmpty()) << above.join(QLatin1Char('\n')).toStdString();
}

} // namespace
