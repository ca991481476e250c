// Edits made while a long document is still being read, each beside the same
// edit once the read has ended, measured in the same run: Return (a new
// paragraph), Backspace at the start of a paragraph (a join) and a paste of
// two lines, each near the top of a document of 200,000 paragraphs, 300 ms
// after its first page was painted or once half of it was read, whichever
// comes first. Each is timed from the key (the paste: the command) to the
// paint that shows it, by the wall clock. Goal: within 250 ms during the
// read, the wait a user takes for a stall. Beside them: how much of the file
// was still unread, and the longest the window went without turning its
// event loop from the edit to the end of the read and the layout, and the
// same without an edit.
#include "bench/WindowBenchSupport.h"

#include "app/QTarvolinWindow.h"
#include "document/EActionRegistry.h"
#include "document/EEditorSelection.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace windowbench;

// kNone makes no edit: the longest wait from the same moment to the end of
// the read and the layout, without one, for the edits' to be set beside.
enum class Edit { kNone, kReturn, kJoin, kPaste };

// Notes the first paint that comes once the edit is on the undo stack: the
// paint that shows it.
class ShowWatch : public QObject {
public:
    ShowWatch(QTarvolinWidget* view) : view_(view), before_(view->getUndoStack()->count())
    {
        view_->installEventFilter(this);
    }
    ~ShowWatch() override { view_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && view_->getUndoStack()->count() > before_)
            shown = true;
        return false;
    }
    bool shown = false;

private:
    QTarvolinWidget* view_;
    int before_;
};

struct Timing {
    double answerMs = 0;
    double longestWaitMs = 0;
    // Paragraphs of the file still to be read when the edit was made.
    double unread = 0;
};

// Opens the file in a window, lets the read go on for a moment after the
// first paint (or, afterRead, to its end), makes the edit near the top and
// times it.
Timing timeEdit(const QString& path, int paragraphs, Edit edit, bool afterRead)
{
    auto* window = new QTarvolinWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(870, 700);
    window->show();
    QTarvolinWidget* view = window->getView();
    view->stopBlinking();
    drain();
    QElapsedTimer clock;
    clock.start();
    {
        PaintWatch watch(view);
        window->loadFile(path);
        while (watch.paints == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const qint64 shown = clock.elapsed();
    // During the read the edit comes 300 ms after the first paint, or as
    // soon as half the file is read: a fast machine reads most of it in
    // 300 ms, and an edit then would show little of what the rest costs.
    const auto unread = [&] { return paragraphs - int(view->getDocument()->getFlow()->getBlocks().size()); };
    while (afterRead ? !allDone(view) && clock.elapsed() < 600000
                     : clock.elapsed() < shown + 300 && unread() > paragraphs / 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Paragraph 5: a join takes it into paragraph 4, a Return breaks it at
    // its end, a paste goes there.
    auto* p = view->getDocument()->getFlow()->getSerialParagraph(5);
    view->setSelection(p->positionToInsertion(edit == Edit::kJoin ? 0 : p->getCount()), true);
    Timing timing;
    timing.unread = unread();
    {
        ShowWatch show(view);
        LoopWatch loop;
        QElapsedTimer key;
        key.start();
        if (edit == Edit::kNone) {
            show.shown = true;
        } else if (edit == Edit::kPaste) {
            view->getActionRegistry()->actionFor(CommandId::Paste)->trigger();
        } else {
            const bool join = edit == Edit::kJoin;
            QKeyEvent event(QEvent::KeyPress, join ? Qt::Key_Backspace : Qt::Key_Return, Qt::NoModifier,
                            join ? QStringLiteral("\b") : QStringLiteral("\r"));
            QApplication::sendEvent(view, &event);
        }
        while (!show.shown && key.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timing.answerMs = key.nsecsElapsed() / 1e6;
        while (!allDone(view) && key.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        drain();
        timing.longestWaitMs = loop.longestMs;
    }
    view->getUndoStack()->clear();
    window->setCurrentFile(QString());
    delete window;
    drain();
    return timing;
}

void BM_EditDuringTheRead(benchmark::State& state)
{
    ensureApplication();
    const int paragraphs = int(state.range(0));
    const QString path = documentFile(paragraphs);
    if (path.isEmpty()) {
        state.SkipWithError("the document was not written");
        return;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("A pasted line\nand a second one"));
    TClipboard::getInstance()->checkClipboard();
    const struct {
        Edit edit;
        const char* name;
    } edits[] = {{Edit::kReturn, "return"}, {Edit::kJoin, "join"}, {Edit::kPaste, "paste"}};
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        figures["none_during_read_longest_wait_ms"].push_back(
            timeEdit(path, paragraphs, Edit::kNone, false).longestWaitMs);
        for (const auto& e : edits) {
            const Timing during = timeEdit(path, paragraphs, e.edit, false);
            const Timing after = timeEdit(path, paragraphs, e.edit, true);
            figures[std::string(e.name) + "_during_read_ms"].push_back(during.answerMs);
            figures[std::string(e.name) + "_after_read_ms"].push_back(after.answerMs);
            figures[std::string(e.name) + "_during_read_longest_wait_ms"].push_back(during.longestWaitMs);
            figures["unread_at_edit"].push_back(during.unread);
        }
    }
    for (const auto& [name, values] : figures)
        state.counters[name] = median(values);
    for (const auto& e : edits) {
        const std::string name(e.name);
        state.counters[name + "_during_vs_after"] =
            median(figures[name + "_during_read_ms"])
            / std::max(1e-6, median(figures[name + "_after_read_ms"]));
    }
    state.counters["goal_during_read_ms"] = 250;
}
BENCHMARK(BM_EditDuringTheRead)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
