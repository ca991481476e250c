// A check whose tool cannot run fails rather than passing without looking:
// every program the tests run beside the editor is installed by
// scripts/deps.sh, so one that is missing is a broken set-up, named with the
// package that brings it.
#pragma once

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Success where program, a name looked up on PATH or an absolute path, can
// be run; its path is then put in found, when given.
inline ::testing::AssertionResult requireProgram(const QString& program, const char* package,
                                                 QString* found = nullptr)
{
    const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isExecutable())
        return ::testing::AssertionFailure()
               << program.toStdString() << " cannot be run here: install the package " << package
               << " (scripts/deps.sh installs it)";
    if (found)
        *found = path;
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
