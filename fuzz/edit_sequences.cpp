// Draws a run of edits from the fuzzer's bytes and plays it on a view, as
// the user would: typing, joins and splits, constructs grown and shrunk,
// copy and paste, pasted text, kinds, clicks, scrolling, calculations
// answered at once or later, Undo and Redo (tests/edit/EditRun.h). Besides
// any crash or sanitizer report, a run fails when a step leaves a layout
// other than the one the document read anew gets, a layout unit that draws
// other text than its place holds, or when Undo and Redo of the history do
// not bring back the saved bodies seen there. The seeds are the fixed runs
// of the unit test. With TARVOLIN_EDIT_RUN_TALLY naming a file, each process
// appends to it, as it ends, a line of how often the oracles compared.
#include "tests/edit/EditRun.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void appendTally()
{
    const QByteArray path = qgetenv("TARVOLIN_EDIT_RUN_TALLY");
    if (FILE* file = std::fopen(path.constData(), "a")) {
        std::fprintf(file, "%s\n", editrun::tallyLine().c_str());
        std::fclose(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The view reads and may write settings: they go to a folder of the
    // run's own, never to the user's, which goes when the process ends.
    static QTemporaryDir settings;
    if (settings.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication::setOrganizationName("Quennel Software");
    QApplication::setApplicationName("Tarvolin");
    // Kept reachable for the whole run: a static instance is torn down after
    // the leak check and shows up as leaked screens.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    editrun::startUp();
    if (!qEnvironmentVariableIsEmpty("TARVOLIN_EDIT_RUN_TALLY"))
        std::atexit(appendTally);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const editrun::Outcome outcome = editrun::runInput(data, size);
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "edit run failed after %d steps: %s\n", outcome.steps, outcome.fault.c_str());
        std::abort();
    }
    return 0;
}
