// Where tests find their committed data and where they may leave pictures for
// a person to look at. CTest sets both folders in the environment; a test
// executable run by hand, from any folder, falls back to the source tree and
// the build folder this build was configured with. Only TestPaths.cpp carries
// those two paths, so every other compile command stays the same in every
// checkout and the compiler cache keeps working across them.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <gtest/gtest.h>

// The folders this build was configured with (TestPaths.cpp).
QString tarvolinConfiguredTestData();
QString tarvolinConfiguredBuildDir();

inline QString tarvolinBuildPath(const QString& relative)
{
    QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_BUILD_DIR"));
    if (dir.isEmpty())
        dir = tarvolinConfiguredBuildDir();
    return QDir(dir).filePath(relative);
}

inline QString tarvolinTestDataPath(const QString& relative)
{
    QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_TEST_DATA"));
    if (dir.isEmpty())
        dir = tarvolinConfiguredTestData();
    return QDir(dir).filePath(relative);
}
