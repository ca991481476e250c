// Drawings in the LaTeX and HTML exports: every exported picture is the
// drawing area as the screen shows it, pixel for pixel, whether the drawing
// was painted before the export or was only laid out (out of sight in the
// window), so shapes at the right and bottom edges are not cut off. The
// pictures are compared with a paint of the whole document at the screen's
// resolution.
#include "ExportSupport.h"

#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"
#include "tests/support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

using namespace docmodel;
using namespace exporting;

namespace drawing_picture_export {

constexpr int kScreenDpi = 96;

QImage screenSurface(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(kScreenDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(kScreenDpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

// Lays the document out as the window does, the whole of it.
void layOutOnScreen(EDocument* d)
{
    const QImage device = screenSurface(QSize(1, 1));
    d->computeLayout(&device);
}

// The whole document as the view paints it.
QImage paintOnScreen(EDocument* d)
{
    layOutOnScreen(d);
    QImage canvas = screenSurface(d->layoutSize());
    QPainter painter(&canvas);
    d->draw(&painter, canvas.rect());
    return canvas;
}

std::vector<DDrawingEnvironment*> drawingsOf(EDocument* d)
{
    std::vector<DDrawingEnvironment*> drawings;
    for (EDocBlock* block : d->getFlow()->getBlocks())
        if (block->isParagraph())
            for (ETextComp* component : static_cast<EParagraph*>(block)->getElements())
                if (auto* drawing = dynamic_cast<DDrawingEnvironment*>(component))
                    drawings.push_back(drawing);
    return drawings;
}

// The drawing area on the paint: the drawing's frame less its margins.
QImage areaOnScreen(const QImage& canvas, DDrawingEnvironment* drawing, const EDocumentPrefs& prefs)
{
    QImage device = screenSurface(QSize(1, 1));
    QPainter painter(&device);
    EGraphics g(&device, &prefs, &painter, nullptr);
    const QRect core = drawing->getCoreLocation();
    const int mx = drawing->getShowFrame() ? g.scaleFixedPoints(4, true) : 0;
    const int my = drawing->getShowFrame() ? g.scaleFixedPoints(4, false) : 0;
    return canvas.copy(
        QRect(core.left() + mx, core.top() + my, core.width() - 1 - 2 * mx, core.height() - 1 - 2 * my));
}

QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ between two pictures of one size.
int differingPixels(const QImage& a, const QImage& b)
{
    const QImage x = comparable(a), y = comparable(b);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            differing += x.pixel(column, row) != y.pixel(column, row) ? 1 : 0;
    return differing;
}

// The picture files an export wrote, in their numbered order.
std::vector<QImage> picturesIn(const QDir& dir, const QString& infix)
{
    std::vector<QImage> pictures;
    for (int n = 1; QFileInfo::exists(dir.filePath(QStringLiteral("d-%1-%2.png").arg(infix).arg(n))); ++n)
        pictures.emplace_back(dir.filePath(QStringLiteral("d-%1-%2.png").arg(infix).arg(n)));
    return pictures;
}

std::vector<QImage> exportedToTeX(EDocument* d, const QDir& dir)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    {
        ETeXStream out(&stream, QStringLiteral("d"), dir.path());
        d->getFlow()->exportToTeX(&out);
        out.flushBuffer();
    }
    return picturesIn(dir, QStringLiteral("tex"));
}

std::vector<QImage> exportedToHTML(EDocument* d, const QDir& dir)
{
    EHTMLFileStream out(nullptr, dir.path(), QStringLiteral("d"), QStringLiteral("t"));
    d->getFlow()->writeToHTML(&out);
    return picturesIn(dir, QStringLiteral("html"));
}

// The exported picture that shows the drawing as the screen does: of the
// area's size and with no more than a few pixels apart.
bool holdsArea(const std::vector<QImage>& pictures, const QImage& area)
{
    for (const QImage& picture : pictures)
        if (picture.size() == area.size()
            && differingPixels(picture, area) <= area.width() * area.height() / 200)
            return true;
    return false;
}

// Dark pixels inside a part of the picture given in fractions of its size.
int inkIn(const QImage& picture, const QRectF& part)
{
    const QImage image = comparable(picture);
    const QRect r(int(part.left() * image.width()), int(part.top() * image.height()),
                  int(part.width() * image.width()), int(part.height() * image.height()));
    int ink = 0;
    for (int row = r.top(); row <= r.bottom(); ++row)
        for (int column = r.left(); column <= r.right(); ++column)
            ink += qGray(image.pixel(column, row)) < 128 ? 1 : 0;
    return ink;
}

using Exporter = std::function<std::vector<QImage>(EDocument*, const QDir&)>;

struct Export {
    const char* name;
    Exporter run;
};

const Export kExports[] = {{"LaTeX", exportedToTeX}, {"HTML", exportedToHTML}};

class DrawingPictureExport : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        static const bool registered = [] {
            TStartup::registerElementClasses();
            TStartup::initStaticTables();
            return true;
        }();
        (void)registered;
    }

    static std::unique_ptr<EDocument> gallery()
    {
        QString error;
        TDocumentFile::Loaded loaded =
            TDocumentFile::load(tarvolinBuildPath(QStringLiteral("Documentation/Gallery.tvdc")), &error);
        EXPECT_TRUE(loaded.document) << "the editor's build writes the Gallery: " << error.toStdString();
        return std::move(loaded.document);
    }

    // A drawing with a segment just inside each edge of the area the screen
    // shows, alone in its paragraph.
    static std::unique_ptr<EDocument> shapesAtTheEdges()
    {
        auto d = documentOf({{K::kText, ""}});
        auto* drawing = new DDrawingEnvironment;
        paragraphAt(d.get(), 0)->appendComponent(drawing);
        layOutOnScreen(d.get());
        const DDrawingGraphics& view = drawing->getDrawingGraphics();
        const DPoint topLeft = view.getTopLeftPoint(), bottomRight = view.getBottomRightPoint();
        const double dx = bottomRight.x - topLeft.x, dy = topLeft.y - bottomRight.y;
        auto at = [&](double fx, double fy) { return new DVertex(topLeft.x + fx * dx, topLeft.y - fy * dy); };
        drawing->addShape(new DSegment(at(0.03, 0.3), at(0.03, 0.7)));
        drawing->addShape(new DSegment(at(0.97, 0.3), at(0.97, 0.7)));
        drawing->addShape(new DSegment(at(0.3, 0.03), at(0.7, 0.03)));
        drawing->addShape(new DSegment(at(0.3, 0.97), at(0.7, 0.97)));
        drawing->markChanged(true);
        return d;
    }
};

TEST_F(DrawingPictureExport, EveryGalleryDrawingIsExportedAsTheScreenShowsIt)
{
    std::unique_ptr<EDocument> shown = gallery();
    ASSERT_TRUE(shown);
    const QImage screen = paintOnScreen(shown.get());
    std::vector<QImage> areas;
    for (DDrawingEnvironment* drawing : drawingsOf(shown.get()))
        areas.push_back(areaOnScreen(screen, drawing, shown->getPrefs()));
    ASSERT_GE(areas.size(), 2u) << "the constrained drawing and the state diagram";
    for (const QImage& area : areas)
        ASSERT_GT(inkIn(area, QRectF(0, 0, 1, 1)), 0) << "the screen shows the drawing";

    for (const Export& e : kExports) {
        // Painted before the export, and only laid out, as a drawing out of
        // sight in the window is.
        for (bool painted : {true, false}) {
            SCOPED_TRACE(std::string(e.name) + (painted ? ", painted first" : ", only laid out"));
            std::unique_ptr<EDocument> d = gallery();
            ASSERT_TRUE(d);
            if (painted)
                paintOnScreen(d.get());
            else
                layOutOnScreen(d.get());
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const std::vector<QImage> pictures = e.run(d.get(), QDir(dir.path()));
            for (size_t i = 0; i < areas.size(); ++i)
                EXPECT_TRUE(holdsArea(pictures, areas[i])) << "drawing " << i << " (" << areas[i].width()
                                                           << "x" << areas[i].height() << " on screen)";
        }
    }
}

TEST_F(DrawingPictureExport, ShapesAtEveryEdgeOfTheDrawingAreExported)
{
    const QRectF left(0.0, 0.25, 0.06, 0.5), right(0.94, 0.25, 0.06, 0.5);
    const QRectF top(0.25, 0.0, 0.5, 0.06), bottom(0.25, 0.94, 0.5, 0.06);

    std::unique_ptr<EDocument> shown = shapesAtTheEdges();
    const QImage screen = paintOnScreen(shown.get());
    const QImage area = areaOnScreen(screen, drawingsOf(shown.get()).front(), shown->getPrefs());
    for (const QRectF& edge : {left, right, top, bottom})
        ASSERT_GT(inkIn(area, edge), 0) << "the screen shows a segment at each edge";

    for (const Export& e : kExports) {
        for (bool painted : {true, false}) {
            SCOPED_TRACE(std::string(e.name) + (painted ? ", painted first" : ", only laid out"));
            std::unique_ptr<EDocument> d = shapesAtTheEdges();
            if (painted)
                paintOnScreen(d.get());
            else
                layOutOnScreen(d.get());
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const std::vector<QImage> pictures = e.run(d.get(), QDir(dir.path()));
            ASSERT_EQ(pictures.size(), 1u);
            const QImage& picture = pictures.front();
            EXPECT_GT(inkIn(picture, left), 0) << "left edge";
            EXPECT_GT(inkIn(picture, right), 0) << "right edge";
            EXPECT_GT(inkIn(picture, top), 0) << "top edge";
            EXPECT_GT(inkIn(picture, bottom), 0) << "bottom edge";
            EXPECT_TRUE(holdsArea(pictures, area));
        }
    }
}

} // namespace drawing_picture_export
