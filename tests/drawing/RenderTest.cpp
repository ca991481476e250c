// Painting a drawing: the fixture document (a triangle with a labelled angle,
// a circle with a radius label, the plot y = a x x, grid and axes) is stored,
// read back and stored again byte for byte; its screen picture and its print
// to PDF (rasterised by pdftoppm at the same resolution) show the same
// drawing. The pictures stay in the build folder for a person to look at.
#include "app/TDocumentFile.h"
#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DPlotData.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DTriangle.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "mathmodel/MathEvaluator.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"
#include "tests/support/RequiredProgram.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>

using namespace drawingtest;

namespace {

constexpr int kDpi = 72;
constexpr double kDotsPerMeter = kDpi / 0.0254;
const QPoint kBasepoint(36, 36 + 248);

class RenderTest : public DrawingFixture {
protected:
    void buildFixture()
    {
        drawing->setShowGrid(true);
        drawing->setShowAxes(true);
        auto* triangle = new DTriangle(new DVertex(1, 0), new DVertex(4, 0), new DVertex(2, 2.5));
        drawing->addShape(triangle);
        auto* angle =
            hold(new DAngleCH(triangle->getVertex(1), triangle->getVertex(0), triangle->getVertex(2)));
        angle->generateLabel(drawing.get());
        auto* circle = new DCircle(new DVertex(-4, 2), new DVariable(1.5, false));
        drawing->addShape(circle);
        auto* radius = hold(new DRadiusCH(circle->getCentre(), circle->getRadius(), true, nullptr));
        radius->generateLabel(drawing.get());
        drawing->getNamedVariable("a")->setValue(0.5);
        auto* plotLabel = new DPlotLabel(new ECompList(QString("y=a x x")));
        auto* plot = new DPlot(plotLabel, true);
        drawing->addShape(plot);
        plot->updateEvaluator();
    }
    // Lays the drawing out and paints it at 72 dpi, on screen or on a printer.
    static void paint(DDrawingEnvironment* d, QPaintDevice* device, bool printing)
    {
        QPainter painter(device);
        EGraphics g(device, &painter, 11, 1.0, 500.0, printing);
        d->computeLayout(&g);
        d->setBasepoint(kBasepoint);
        d->draw(&g);
    }
};

TEST_F(RenderTest, TheFixtureStoresReadsAndStoresAgainUnchanged)
{
    buildFixture();
    auto* plot = dynamic_cast<DPlot*>(drawing->getShapes()->getItem(2));
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->getPlotLabel()->getMathEvaluator(), nullptr) << "the plot's equation does not parse";
    const QByteArray stored = store(drawing.get());
    expectGolden(body(stored), "Draw-fixture.bin");
    std::unique_ptr<EElement> back = load(stored);
    ASSERT_NE(dynamic_cast<DDrawingEnvironment*>(back.get()), nullptr);
    EXPECT_EQ(store(back.get()).toHex().toStdString(), stored.toHex().toStdString());
}

// The fixture as a whole document file, for the window's test: saved, opened
// and saved again it is the same file byte for byte.
TEST_F(RenderTest, TheFixtureDocumentSavesOpensAndSavesAgainUnchanged)
{
    buildFixture();
    EDocument document;
    ETextFlow* flow = document.getFlow();
    auto* paragraph = new EParagraph(EParFormat::kEquation);
    paragraph->appendComponent(drawing.release());
    delete flow->removeElement(0);
    flow->appendElement(paragraph);
    QDir().mkpath(tarvolinBuildPath("pictures"));
    const QString path = tarvolinBuildPath("pictures/drawing-fixture.tvdc");
    ESlideShow slides;
    EWebExportPrefs web;
    QString error;
    ASSERT_TRUE(TDocumentFile::save(path, &document, slides, web, &error)) << error.toStdString();
    TDocumentFile::Loaded back = TDocumentFile::load(path, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    EXPECT_EQ(back.unreadParts, 0);
    const QString again = tarvolinBuildPath("pictures/drawing-fixture-again.tvdc");
    ASSERT_TRUE(TDocumentFile::save(again, back.document.get(), *back.slides, *back.web, &error));
    QFile first(path), second(again);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll().toHex().toStdString(), second.readAll().toHex().toStdString());
}

TEST_F(RenderTest, ThePlotTracesItsParabolaAndFollowsItsVariable)
{
    buildFixture();
    QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(kDotsPerMeter));
    image.setDotsPerMeterY(int(kDotsPerMeter));
    paint(drawing.get(), &image, false);
    auto* plot = dynamic_cast<DPlot*>(drawing->getShapes()->getItem(2));
    ASSERT_TRUE(plot->isTraced());
    ASSERT_FALSE(plot->getCurves().empty());
    for (const auto& curve : plot->getCurves())
        for (int i = 0; i < curve->getCount(); ++i)
            EXPECT_NEAR(curve->getPoint(i).y, 0.5 * curve->getPoint(i).x * curve->getPoint(i).x, 1e-3);
    drawing->getNamedVariable("a")->setValue(1.0);
    EXPECT_FALSE(plot->isTraced());
    drawing->getNamedVariable("x")->setValue(3.0);
}

TEST_F(RenderTest, TheScreenPictureAndThePrintShowTheSameDrawing)
{
    QString pdftoppm;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftoppm"), "poppler-utils", &pdftoppm));
    buildFixture();
    std::unique_ptr<EElement> back = load(store(drawing.get()));
    auto* read = dynamic_cast<DDrawingEnvironment*>(back.get());
    ASSERT_NE(read, nullptr);

    QImage screen(640, 400, QImage::Format_ARGB32_Premultiplied);
    screen.setDotsPerMeterX(int(kDotsPerMeter));
    screen.setDotsPerMeterY(int(kDotsPerMeter));
    screen.fill(Qt::white);
    paint(read, &screen, false);

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString pdf = scratch.filePath("drawing.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(kDpi);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSize(640, 400), QPageSize::Point));
        paint(read, &printer, true);
    }
    QProcess rasterise;
    rasterise.start(pdftoppm,
                    {"-r", QString::number(kDpi), "-png", "-singlefile", pdf, scratch.filePath("print")});
    ASSERT_TRUE(rasterise.waitForFinished(60000));
    QImage printed(scratch.filePath("print.png"));
    ASSERT_FALSE(printed.isNull());

    QDir().mkpath(tarvolinBuildPath("pictures"));
    screen.save(tarvolinBuildPath("pictures/drawing-screen.png"));
    printed.save(tarvolinBuildPath("pictures/drawing-print.png"));

    // Compare ink: a dark pixel of one picture must have a dark pixel of the
    // other within one pixel, inside the drawing's frame. Antialiasing and
    // font hinting differ a little between the two paths; shapes, marks,
    // labels and grid must be in the same places.
    const QRect frame(kBasepoint.x(), kBasepoint.y() - 248, 336, 256);
    const auto ink = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 160;
    };
    const auto near = [&ink](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(image, x + dx, y + dy))
                    return true;
        return false;
    };
    int inkScreen = 0, inkPrint = 0, unmatched = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x) {
            if (ink(screen, x, y)) {
                ++inkScreen;
                unmatched += !near(printed, x, y);
            }
            if (ink(printed, x, y)) {
                ++inkPrint;
                unmatched += !near(screen, x, y);
            }
        }
    EXPECT_GT(inkScreen, 1000);
    EXPECT_GT(inkPrint, 1000);
    EXPECT_LT(unmatched, (inkScreen + inkPrint) / 20) << "ink without a match: " << unmatched << " pixels";
}

// A filled polygon shows its fill only while it is closed.
TEST_F(RenderTest, APolygonIsFilledOnlyWhileClosed)
{
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        drawing = std::make_unique<DDrawingEnvironment>();
        auto* p = new DPolygon();
        std::vector<DVertex*> v = {new DVertex(-2, -2), new DVertex(2, -2), new DVertex(2, 2),
                                   new DVertex(-2, 2)};
        for (size_t i = 0; i + 1 < v.size(); ++i)
            p->addSegment(new DSegment(v[i], v[i + 1], p));
        if (closed)
            p->addSegment(new DSegment(v.back(), v.front(), p));
        p->setDrawingProperties(DDrawingProperties(DLineProperties(), true, Qt::red));
        drawing->addShape(p);
        QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(kDotsPerMeter));
        image.setDotsPerMeterY(int(kDotsPerMeter));
        image.fill(Qt::white);
        paint(drawing.get(), &image, false);
        const QPoint centre = drawing->getDrawingGraphics().modelToLogical(DPoint(0, 0));
        ASSERT_TRUE(image.rect().contains(centre));
        EXPECT_EQ(image.pixelColor(centre) == QColor(Qt::red), closed);
    }
}

// Arrow heads: each end whose line style asks for one gets a filled head
// pointing at it, on screen and in print alike; sides of composites leave
// them to the composite, which draws them only at the ends of an open chain.
struct ArrowCase {
    const char* name;
    double y;       // the row of the model plane the shape lies on
    bool leftHead;  // at x = -2
    bool rightHead; // at x = 2
};

TEST_F(RenderTest, ArrowHeadsAreDrawnAtTheEndsThatAskForThemOnScreenAndInPrint)
{
    const auto line = [](bool left, bool right) { return DLineProperties(1, 0, Qt::black, left, right); };
    const auto add = [this](DShape* shape, const DLineProperties& l) {
        shape->setDrawingProperties(DDrawingProperties(l));
        drawing->addShape(shape);
    };
    // Segment, right head.
    add(new DSegment(new DVertex(-2, 4), new DVertex(2, 4)), line(false, true));
    // Segment, left head.
    add(new DSegment(new DVertex(-2, 3), new DVertex(2, 3)), line(true, false));
    // Segment, no head.
    add(new DSegment(new DVertex(-2, 2), new DVertex(2, 2)), line(false, false));
    // A curve whose end tangents run along the row: both heads.
    add(new DCurve(new DVertex(-2, 1), new DVertex(2, 1), new DVertex(-1, 1), new DVertex(1, 1)),
        line(true, true));
    // An open chain of two sides, every side asking for a right head: one
    // head, at the chain's end.
    auto* open = new DPolygon();
    auto* a = new DVertex(-2, 0);
    auto* m = new DVertex(0, 0);
    auto* b = new DVertex(2, 0);
    open->addSegment(new DSegment(a, m, open));
    open->addSegment(new DSegment(m, b, open));
    add(open, line(false, true));
    // A closed chain asks in vain.
    auto* closed = new DPolygon();
    auto* p = new DVertex(-2, -1);
    auto* q = new DVertex(2, -1);
    auto* r = new DVertex(0, -3);
    closed->addSegment(new DSegment(p, q, closed));
    closed->addSegment(new DSegment(q, r, closed));
    closed->addSegment(new DSegment(r, p, closed));
    add(closed, line(true, true));
    const ArrowCase cases[] = {
        {"segment, right head", 4, false, true}, {"segment, left head", 3, true, false},
        {"segment, no head", 2, false, false},   {"curve, both heads", 1, true, true},
        {"open chain", 0, false, true},          {"closed chain", -1, false, false},
    };

    QImage screen(480, 360, QImage::Format_ARGB32_Premultiplied);
    screen.setDotsPerMeterX(int(kDotsPerMeter));
    screen.setDotsPerMeterY(int(kDotsPerMeter));
    screen.fill(Qt::white);
    paint(drawing.get(), &screen, false);
    QDir().mkpath(tarvolinBuildPath("pictures"));
    screen.save(tarvolinBuildPath("pictures/drawing-arrows.png"));
    std::vector<std::pair<const char*, QImage>> pictures = {{"screen", screen}};

    QString pdftoppm;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftoppm"), "poppler-utils", &pdftoppm));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        const QString pdf = scratch.filePath("arrows.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(kDpi);
            printer.setFullPage(true);
            printer.setPageSize(QPageSize(QSize(480, 360), QPageSize::Point));
            paint(drawing.get(), &printer, true);
        }
        QProcess rasterise;
        rasterise.start(pdftoppm,
                        {"-r", QString::number(kDpi), "-png", "-singlefile", pdf, scratch.filePath("print")});
        ASSERT_TRUE(rasterise.waitForFinished(60000));
        QImage printed(scratch.filePath("print.png"));
        ASSERT_FALSE(printed.isNull());
        printed.save(tarvolinBuildPath("pictures/drawing-arrows-print.png"));
        pictures.emplace_back("print", printed);
    }

    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    // Inside a head, 8 pixels back from its tip and 2 pixels off the line
    // (the head is 9 long and 3 to each side), there is ink only when the
    // head is drawn: the line itself is one pixel wide.
    const auto headAt = [&g](const QImage& image, DPoint tip, int back) {
        const QPoint t = g.modelToLogical(tip);
        int dark = 0;
        for (int side : {-2, 2})
            dark += qGray(image.pixel(t.x() + back, t.y() + side)) < 128;
        return dark == 2;
    };
    for (const auto& picture : pictures)
        for (const ArrowCase& c : cases) {
            SCOPED_TRACE(std::string(picture.first) + ": " + c.name);
            EXPECT_EQ(headAt(picture.second, DPoint(-2, c.y), 8), c.leftHead);
            EXPECT_EQ(headAt(picture.second, DPoint(2, c.y), -8), c.rightHead);
        }
    // No head at the inner end of a chain's side.
    EXPECT_FALSE(headAt(screen, DPoint(0, 0), -8));
}

} // namespace
