// Start-up to the first painted document: builds a main window offscreen (the
// view, its document, actions, menus, toolbar and docks), shows it and runs
// the event loop until the view's first paint. A bare QMainWindow shown the
// same way is the baseline, so the ratio compares across machines.
// Goal: the first paint of a new window within 300 ms.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

QApplication* ensureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvolin_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    QApplication::setOrganizationName("Quennel Software");
    QApplication::setApplicationName("Tarvolin");
    TStartup::initStaticTables();
    return app;
}

class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Shows the window and spins the event loop until the watched widget paints.
void showUntilPainted(QWidget* window, QWidget* watched)
{
    PaintWatch watch;
    watched->installEventFilter(&watch);
    window->show();
    QElapsedTimer guard;
    guard.start();
    while (!watch.painted && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    watched->removeEventFilter(&watch);
}

void BM_StartupBareWindowFirstPaint(benchmark::State& state)
{
    ensureApplication();
    for (auto _ : state) {
        auto* window = new QMainWindow;
        auto* central = new QWidget;
        window->setCentralWidget(central);
        window->resize(870, 700);
        showUntilPainted(window, central);
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupBareWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_StartupMainWindowFirstPaint(benchmark::State& state)
{
    ensureApplication();
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* window = new QTarvolinWindow;
        showUntilPainted(window, window->getView());
        worstMs = std::max(worstMs, timer.nsecsElapsed() / 1e6);
        state.PauseTiming();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_StartupMainWindowFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
