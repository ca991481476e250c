// Entry point of every test executable: a Qt application on the offscreen
// platform with settings kept apart from the user's, then all tests.
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // No test writes into the user's home folder, nor reads what an earlier
    // run left there: each process has a home of its own, and the caches are
    // the build folder's, where the build compiled Maxima's share packages
    // for the tests.
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tarvolinBuildPath(QStringLiteral("test-cache"))));
    // ctest runs the tests of one executable side by side, each in its own
    // process: each keeps its settings in a folder of its own, so a folder
    // one test remembers never reaches a test that checks another.
    QTemporaryDir settingsDir;
    if (settingsDir.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QApplication::setOrganizationName("Quennel Software");
    QApplication::setApplicationName("Tarvolin");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
