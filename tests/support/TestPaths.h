// Where tests find their committed data and where they may leave pictures for
// a person to look at. The paths come from the environment that CTest sets,
// so compile commands stay the same in every checkout (and the compiler
// cache keeps working) and the build folder may lie anywhere.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <gtest/gtest.h>

inline QString tarvolinBuildPath(const QString& relative)
{
    QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_BUILD_DIR"));
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(relative);
}

// No guess from the executable's place: a build folder outside the checkout
// would silently read nothing, so a missing variable fails the test here.
inline QString tarvolinTestDataPath(const QString& relative)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_TEST_DATA"));
    if (dir.isEmpty()) {
        ADD_FAILURE() << "TARVOLIN_TEST_DATA is not set; run the tests through ctest or set it to tests/data";
        return relative;
    }
    return QDir(dir).filePath(relative);
}
