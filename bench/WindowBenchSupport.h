// What the window benchmarks share: the application and the model started
// once, CPU clocks, a median, the documents they open (built in code, or
// written to a file once per size for the whole run), a watch on the view's
// paints and one on the event loop's turns.
#pragma once

#include "BenchSupport.h"

#include "app/QTarvolinWidget.h"
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace windowbench {

// The application and the inline model as the layout benchmarks have them,
// and the element classes and static tables a window needs.
inline void ensureApplication()
{
    benchsupport::ensureInlineModel();
    static bool started = false;
    if (started)
        return;
    started = true;
    TStartup::registerElementClasses();
    TStartup::initStaticTables();
}

// The process's CPU time in milliseconds.
inline double cpuMs()
{
    return 1e3 * double(std::clock()) / CLOCKS_PER_SEC;
}

// This thread's CPU time in milliseconds: unlike the wall clock, it does not
// count the time other programs of a shared machine took the core.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// With a long equation, the equation of paragraph 9 wraps over five rows, as
// one typed on and on does.
inline std::unique_ptr<EDocument> makeDocument(int paragraphs, bool withEquations, bool longEquation = false)
{
    std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
    ETextFlow* flow = document->getFlow();
    flow->setParent(document.get());
    for (int i = 0; i < paragraphs; ++i) {
        if (withEquations && i % 5 == 4) {
            auto* p = new EParagraph(EParFormat::kEquation);
            flow->appendElement(p);
            p->appendMathText(
                QStringLiteral("x^2+%1y-z").arg(i)
                + (longEquation && i == 9 ? QStringLiteral("+a b+c d+e f+g h").repeated(24) : QString())
                + QStringLiteral("=0"));
            continue;
        }
        auto* p = new EParagraph(EParFormat::kText);
        flow->appendElement(p);
        p->appendPlainText(QStringLiteral("Paragraph %1 holds a line of plain text to lay out %2.")
                               .arg(i)
                               .arg(QString(QChar('a' + i % 26)).repeated(1 + i % 7)));
    }
    return document;
}

class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* view) : view_(view) { view_->installEventFilter(this); }
    ~PaintWatch() override { view_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += double(r.width()) * r.height();
        }
        return false;
    }
    int paints = 0;
    double area = 0;

private:
    QWidget* view_;
};

// Lets queued work and paints run until nothing is left.
inline void drain()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Written once per size for the whole run.
inline QString documentFile(int paragraphs)
{
    static QTemporaryDir folder;
    static std::map<int, QString> written;
    auto at = written.find(paragraphs);
    if (at != written.end())
        return at->second;
    const QString path = folder.filePath(QStringLiteral("open-%1.tvdc").arg(paragraphs));
    std::unique_ptr<EDocument> document = makeDocument(paragraphs, false);
    ESlideShow slides;
    EWebExportPrefs web;
    QString reason;
    if (!TDocumentFile::save(path, document.get(), slides, web, &reason))
        return QString();
    written[paragraphs] = path;
    return path;
}

// The longest stretch between two turns of the event loop: a timer that
// should fire every couple of milliseconds notes how late it came, by the
// wall clock and by the CPU time the GUI thread spent meanwhile.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            longestMs = std::max(longestMs, now - lastMs_);
            longestCpuMs = std::max(longestCpuMs, cpu - lastCpuMs_);
            lastMs_ = now;
            lastCpuMs_ = cpu;
        });
        clock_.start();
        lastCpuMs_ = threadCpuMs();
        timer_.start(2);
    }
    double longestMs = 0;
    double longestCpuMs = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double lastMs_ = 0;
    double lastCpuMs_ = 0;
};

inline bool allDone(QTarvolinWidget* view)
{
    EDocument* d = view->getDocument();
    return !d->isReading() && !d->hasEstimatedBlocks() && !d->needsLayout();
}

} // namespace windowbench
