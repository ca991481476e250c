// The set-up of the tests that drive the real Maxima: the engine's settings
// pointing at maxima on PATH and the project's rule file, Maxima made the
// current engine as the window makes it, and its start awaited. Where maxima
// is not on PATH the tests fail, naming its package.
#pragma once

#include "tests/support/RequiredProgram.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WaitFor.h"

#include "calculation/GGateway.h"
#include "calculation/maxima/GMaximaGateway.h"

#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TView;

namespace testsupport {

// True when a maxima program is on PATH.
inline bool haveMaxima()
{
    return !QStandardPaths::findExecutable(QStringLiteral("maxima")).isEmpty();
}

// Success where a maxima program on PATH can be run; the failure names the
// package that brings it.
inline ::testing::AssertionResult requireMaxima()
{
    return requireProgram(QStringLiteral("maxima"), "maxima");
}

// Settings of this test process only: tests in parallel processes change
// the same keys.
inline void usePrivateSettings()
{
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

// What the engine's settings say; an empty field is left unset.
struct MaximaSettings {
    QString program = QStringLiteral("maxima");
    QString defaultVariable;
};

// Clears the engine's settings and sets them afresh, with the project's own
// rule file.
inline void useMaximaSettings(const MaximaSettings& wanted = MaximaSettings())
{
    QSettings settings;
    settings.remove(QStringLiteral("math"));
    if (!wanted.program.isEmpty())
        settings.setValue(QStringLiteral("math/maximaPath"), wanted.program);
    settings.setValue(
        QStringLiteral("math/rulesPath"),
        QFileInfo(tarvolinTestDataPath(QStringLiteral("../../resources/Calculation/maxima.kxs")))
            .absoluteFilePath());
    if (!wanted.defaultVariable.isEmpty())
        settings.setValue(QStringLiteral("math/defVar"), wanted.defaultVariable);
}

// Makes Maxima the current engine as the window does, with plots of the size
// given (the gateway's own when none is); null when that failed.
inline GMaximaGateway* makeMaximaGateway(QSize plotSize = QSize())
{
    GGateway::setEngine(QStringLiteral("None"));
    GMaximaGateway::registerEngine();
    GGateway::setEngine(QStringLiteral("Maxima"));
    auto* gateway = dynamic_cast<GMaximaGateway*>(GGateway::getInstance());
    if (gateway && plotSize.isValid())
        gateway->setPlotSize(plotSize.width(), plotSize.height());
    return gateway;
}

// Waits while Maxima starts; success when the engine came open.
inline ::testing::AssertionResult maximaStarted(GMaximaGateway* gateway, int milliseconds = 60000)
{
    if (!waitFor([&] { return gateway->isOpen() || !gateway->isStarting(); }, milliseconds))
        return ::testing::AssertionFailure() << "start-up did not end";
    if (!gateway->isOpen())
        return ::testing::AssertionFailure() << gateway->lastError().toStdString();
    return ::testing::AssertionSuccess();
}

// Opens the engine for the view (none for a headless start) and waits until
// Maxima is ready.
inline ::testing::AssertionResult openMaxima(GMaximaGateway* gateway, TView* view, int milliseconds = 60000)
{
    if (!gateway)
        return ::testing::AssertionFailure() << "Maxima is not the current engine";
    if (!gateway->open(view))
        return ::testing::AssertionFailure() << "Maxima was not launched";
    return maximaStarted(gateway, milliseconds);
}

} // namespace testsupport
