// Start-up to the first painted document: builds a main window offscreen (the
// view, its document, actions, menus, toolbar and docks), shows it and runs
// the event loop until the view's first paint. A bare QMainWindow shown the
// same way is the baseline, so the ratio compares across machines.
// Goal: the first paint of a new window within 300 ms.
// Whole processes, side by side: the editor started until its first window
// has painted, beside a bare Qt window with one menu and a text field started
// the same way, in turn; the goal is the editor within 1.3x of the bare one.
// A third run in each turn is the bare window showing what the editor's first
// window shows (its menu titles, toolbar buttons, status bar and document
// font): what is left beside it is the editor's own start-up work. A fourth
// is the bare window with all of the editor's code linked in and none of it
// called: what a program of the editor's size costs to load and relocate.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/TextPrefs.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

// CPU seconds (user + system) of the children reaped so far.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString besideBench(const QString& name)
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2)
           + QLatin1Char('/') + name;
}

// Runs the program to its end; answers its CPU seconds, or -1 on a failure.
double runWhole(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const double before = childCpuSeconds();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return childCpuSeconds() - before;
}

void BM_StartupProcessBesideBareWindow(benchmark::State& state)
{
    const QString editor = besideBench(QStringLiteral("tarvolin"));
    const QString bare = besideBench(QStringLiteral("bare_window"));
    const QString linked = besideBench(QStringLiteral("bare_window_linked"));
    if (!QFileInfo(editor).isExecutable() || !QFileInfo(bare).isExecutable()
        || !QFileInfo(linked).isExecutable()) {
        state.SkipWithError("tarvolin, bare_window or bare_window_linked is not beside the benchmarks");
        return;
    }
    // Settings of their own, so that nothing the user keeps changes the
    // editor's start-up and nothing it writes reaches the user's.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("TARVOLIN_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    // What the editor's first window shows, read from a window made here.
    ensureApplication();
    TStartup::registerElementClasses();
    QStringList asShown;
    {
        QTarvolinWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        asShown << QStringLiteral("--as-shown") << TextPrefs().textFont
                << QString::number(window.mathToolBar()->actions().size());
        for (QAction* title : window.menuBar()->actions())
            asShown << title->text();
    }
    std::vector<double> editorCpu;
    std::vector<double> bareCpu;
    std::vector<double> shownCpu;
    std::vector<double> ratios;
    std::vector<double> shownRatios;
    std::vector<double> linkedCpu;
    std::vector<double> linkedRatios;
    for (auto _ : state) {
        // In turn, so that a change in the machine's load reaches all four.
        const double b = runWhole(bare, QStringList(), environment);
        const double e = runWhole(editor, QStringList(), environment);
        const double s = runWhole(bare, asShown, environment);
        const double l = runWhole(linked, QStringList(), environment);
        if (b <= 0 || e <= 0 || s <= 0 || l <= 0) {
            state.SkipWithError("a program did not start or end");
            return;
        }
        bareCpu.push_back(b);
        editorCpu.push_back(e);
        shownCpu.push_back(s);
        ratios.push_back(e / b);
        shownRatios.push_back(e / s);
        linkedCpu.push_back(l);
        linkedRatios.push_back(l / b);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["editor_cpu_ms"] = median(editorCpu) * 1000;
    state.counters["bare_cpu_ms"] = median(bareCpu) * 1000;
    state.counters["cpu_ratio"] = median(ratios);
    state.counters["goal_ratio"] = 1.3;
    state.counters["as_shown_cpu_ms"] = median(shownCpu) * 1000;
    state.counters["beside_as_shown_ratio"] = median(shownRatios);
    // The bare window with the editor's code linked in and not run.
    state.counters["linked_cpu_ms"] = median(linkedCpu) * 1000;
    state.counters["linked_ratio"] = median(linkedRatios);
}
BENCHMARK(BM_StartupProcessBesideBareWindow)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

} // namespace
