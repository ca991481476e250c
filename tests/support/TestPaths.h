// Where tests find their committed data and where they may leave pictures for
// a person to look at. The paths come from the environment that CTest sets,
// so compile commands stay the same in every checkout (and the compiler
// cache keeps working); run by hand, the test executable sits in the build
// folder, which lies inside the source tree.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

inline QString tarvolinBuildPath(const QString& relative)
{
    QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_BUILD_DIR"));
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(relative);
}

inline QString tarvolinTestDataPath(const QString& relative)
{
    QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_TEST_DATA"));
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).filePath("../tests/data");
    return QDir(dir).filePath(relative);
}
