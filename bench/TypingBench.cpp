// Typing latency in long documents of 2,000, 20,000 and 200,000 paragraphs:
// keys posted one at a time at a caret in the middle, each followed by an
// offscreen render of a window-sized frame around the caret, as the paint
// after a key does. Reports the median and the 99th percentile per key in
// milliseconds, and the median of the key's own handling without the paint.
// The medians should not grow with the document.
#include "app/QTarvolinWidget.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QUndoStack>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

QApplication* ensureApplication()
{
    if (QApplication* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvolin_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    EInlineModel::startUp();
    EDocument::registerElementClasses();
    return &app;
}

void BM_TypingLatency(benchmark::State& state)
{
    ensureApplication();
    QTarvolinWidget view(nullptr);
    ETextFlow* flow = view.getDocument()->getFlow();
    while (flow->getCount() > 0)
        flow->removeElement(0)->free();
    const int paragraphs = int(state.range(0));
    for (int i = 0; i < paragraphs; ++i) {
        auto* p = new EParagraph(i % 10 == 0 ? EParFormat::kHeading : EParFormat::kText);
        p->appendPlainText(
            QStringLiteral("Paragraph %1 of the typing benchmark, long enough to wrap over more "
                           "than one line of the page so that line breaking has work to do.")
                .arg(i));
        flow->appendElement(p);
    }
    view.resize(800, 600);
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    const auto render = [&] {
        const QRect caret = view.getSelection()->regionForm().boundingRect();
        const QRect area(0, std::max(0, caret.top() - 300), 800, 600);
        QPainter painter(&frame);
        view.render(&painter, QPoint(), QRegion(area));
    };
    auto* middle = static_cast<EParagraph*>(flow->getElement(paragraphs / 2));
    render(); // the first full layout is not a keystroke
    view.setSelection(middle->positionToInsertion(10), true);
    render();

    std::vector<double> perKey;
    // The key's own handling, without the paint that follows it.
    std::vector<double> keyOnly;
    const QString letters = QStringLiteral("abcdefghij");
    int k = 0;
    for (auto _ : state) {
        const QChar c = letters.at(k++ % letters.size());
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &press);
        const auto handled = std::chrono::steady_clock::now();
        render();
        const auto end = std::chrono::steady_clock::now();
        perKey.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        keyOnly.push_back(std::chrono::duration<double, std::milli>(handled - start).count());
    }
    std::sort(perKey.begin(), perKey.end());
    if (!perKey.empty()) {
        state.counters["median_ms"] = perKey[perKey.size() / 2];
        state.counters["p99_ms"] = perKey[std::min(perKey.size() - 1, perKey.size() * 99 / 100)];
        std::sort(keyOnly.begin(), keyOnly.end());
        state.counters["key_median_ms"] = keyOnly[keyOnly.size() / 2];
    }
    view.getUndoStack()->clear();
}

} // namespace

BENCHMARK(BM_TypingLatency)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
