// Reads a saved document and prints the value of every constraint equation of
// every drawing in it, one line each, so that a script driving the real window
// can check what it drew and that what it dragged still satisfies its
// constraints.
// Usage: drawing_equations <document>; exit status 0 when the file was read.
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/EStyleDictionary.h"
#include "document/ETextFlow.h"
#include "document/TextPrefs.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"
#include "mathmodel/MathEvaluator.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Prints the kinds of the drawing's top-level shapes in painting order on one
// line, then one line per equation: drawing number, holder number and kind,
// equation number and g (zero when the constraint holds). Answers the
// number of equations printed.
int printDrawing(int number, DDrawingEnvironment* drawing)
{
    std::printf("drawing %d shapes:", number);
    DShapeSet* shapes = drawing->getShapes();
    for (int i = 0; i < shapes->getCount(); ++i)
        std::printf(" %s", qPrintable(shapes->getItem(i)->getDClass().toString()));
    std::printf("\n");
    int printed = 0;
    int holderNumber = 0;
    for (DConstraintHolder* holder : *drawing->getConstraints()) {
        const QString kind = holder->getDClass().toString();
        for (unsigned i = 0; i < holder->getConstraintCount(); ++i) {
            std::unique_ptr<MathEvaluator> g(holder->getConstraintPtr(i).getEquation());
            const double value = g ? g->evaluate() : std::nan("");
            std::printf("drawing %d holder %d %s equation %u: %.17g\n", number, holderNumber,
                        qPrintable(kind), i, value);
            ++printed;
        }
        ++holderNumber;
    }
    return printed;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawing_equations <document>\n");
        return 2;
    }
    // The start-up of the editor itself, so the file reads as it would there.
    TextPrefs prefs;
    EStyleDictionary styles(&prefs);
    gStyles = &styles;
    TStartup::registerElementClasses();
    TStartup::initStaticTables();
    QString error;
    TDocumentFile::Loaded loaded = TDocumentFile::load(QString::fromLocal8Bit(argv[1]), &error);
    if (!loaded.document) {
        std::fprintf(stderr, "drawing_equations: %s\n", qPrintable(error));
        TStartup::shutDownSubsystems();
        gStyles = nullptr;
        return 1;
    }
    int drawings = 0;
    int equations = 0;
    for (EDocBlock* block : loaded.document->getFlow()->getBlocks()) {
        auto* paragraph = dynamic_cast<EParagraph*>(block);
        if (!paragraph)
            continue;
        for (int i = 0; i < paragraph->getComponentCount(); ++i)
            if (auto* drawing = dynamic_cast<DDrawingEnvironment*>(paragraph->getComponent(i)))
                equations += printDrawing(++drawings, drawing);
    }
    std::printf("%d drawings, %d equations\n", drawings, equations);
    loaded = TDocumentFile::Loaded();
    TStartup::shutDownSubsystems();
    gStyles = nullptr;
    return 0;
}
