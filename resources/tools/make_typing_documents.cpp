// Writes the long documents the typing-cost script opens in the real window:
// "text-<n>.tvdc" (n paragraphs of about 60 characters of text),
// "math-<n>.tvdc" (the same with an equation in every fifth paragraph, the
// last paragraph text, so that the caret at the end is in text with
// equations on screen) and "equation-<n>.tvdc" (the same with the last
// paragraph an equation, so that the caret at the end is in an equation).
// Usage: make_typing_documents <folder> [paragraphs, default 2000]
// With --lay-out <file> it writes nothing: it reads the file whole and lays
// it out in one call, as a document without a window is laid out, at the
// screen's resolution, and prints the CPU milliseconds of each: the baseline
// the window's open of the same file is measured against.
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

enum class Equations { None, LastIsText, LastIsEquation };

bool writeDocument(const QString& path, int paragraphs, Equations equations)
{
    std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
    ETextFlow* flow = document->getFlow();
    flow->setParent(document.get());
    for (int i = 0; i < paragraphs; ++i) {
        // Counted from the end, so that the last paragraph is what was asked.
        const int fromEnd = paragraphs - 1 - i;
        const bool equation = (equations == Equations::LastIsText && fromEnd % 5 == 2)
                              || (equations == Equations::LastIsEquation && fromEnd % 5 == 0);
        if (equation) {
            auto* p = new EParagraph(EParFormat::kEquation);
            flow->appendElement(p);
            p->appendMathText(QStringLiteral("x^2+%1y-z=0").arg(i));
            continue;
        }
        auto* p = new EParagraph(EParFormat::kText);
        flow->appendElement(p);
        // About 60 characters, varied so that no two lines are alike.
        p->appendPlainText(QStringLiteral("Paragraph %1 holds a line of plain text to lay out %2.")
                               .arg(i)
                               .arg(QString(QChar('a' + i % 26)).repeated(1 + i % 7)));
    }
    ESlideShow slides;
    EWebExportPrefs web;
    QString reason;
    if (TDocumentFile::save(path, document.get(), slides, web, &reason))
        return true;
    std::fprintf(stderr, "make_typing_documents: %s: %s\n", qPrintable(path), qPrintable(reason));
    return false;
}

// The process's CPU time in milliseconds.
double cpuMs()
{
    return 1e3 * double(std::clock()) / CLOCKS_PER_SEC;
}

int layOutInOneCall(const QString& path)
{
    const double start = cpuMs();
    QString reason;
    TDocumentFile::Loaded loaded = TDocumentFile::load(path, &reason);
    if (!loaded.document) {
        std::fprintf(stderr, "make_typing_documents: %s: %s\n", qPrintable(path), qPrintable(reason));
        return 1;
    }
    const double read = cpuMs();
    // The document measures on an image of the widget's resolution.
    QWidget screen;
    loaded.document->computeLayout(&screen);
    const double laidOut = cpuMs();
    std::printf("make_typing_documents: %s read in %.0f ms, laid out in one call in %.0f ms of CPU\n",
                qPrintable(QFileInfo(path).fileName()), read - start, laidOut - read);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--lay-out") {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        return layOutInOneCall(QString::fromLocal8Bit(argv[2]));
    }
    const int paragraphs = argc == 3 ? QByteArray(argv[2]).toInt() : 2000;
    if (argc < 2 || argc > 3 || paragraphs <= 0) {
        std::fprintf(stderr, "usage: make_typing_documents <folder> [paragraphs]\n"
                             "       make_typing_documents --lay-out <file>\n");
        return 2;
    }
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.absolutePath()))
        return 1;
    const bool ok = writeDocument(folder.filePath(QStringLiteral("text-%1.tvdc").arg(paragraphs)), paragraphs,
                                  Equations::None)
                    && writeDocument(folder.filePath(QStringLiteral("math-%1.tvdc").arg(paragraphs)),
                                     paragraphs, Equations::LastIsText)
                    && writeDocument(folder.filePath(QStringLiteral("equation-%1.tvdc").arg(paragraphs)),
                                     paragraphs, Equations::LastIsEquation);
    return ok ? 0 : 1;
}
