// The painting contexts made from a document's preferences: the screen one
// takes the device's resolution and the document's size, magnification and
// printable width; the printer one takes magnification 1.0 and half the pen.
#include "DocModelSupport.h"

#include "document/EDocumentPrefs.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <cmath>
#include <gtest/gtest.h>

using namespace docmodel;

// Two contexts are built for the same image, one from the preferences and one from the same values
// passed directly. They must agree, so no derived size has to be written into the test.
TEST(EGraphicsContext, ScreenContextTakesTheDocumentsSettings)
{
    struct Case {
        int dpi;
        int baseSize;
        float magnification;
        int printableWidth;
    };
    for (const Case& c : {Case{72, 12, 1.25f, 504}, Case{96, 10, 2.0f, 300}}) {
        EDocumentPrefs prefs;
        prefs.setBasePointSize(c.baseSize);
        prefs.setMagnification(c.magnification);
        prefs.setPrintingPageWidth(c.printableWidth);
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        // QImage stores its resolution per metre, and 0.0254 metres make an inch. Adding 0.5
        // rounds: 72 dpi gives 2835 and 96 dpi gives 3780.
        image.setDotsPerMeterX(int(c.dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(c.dpi / 0.0254 + 0.5));
        QPainter painter(&image);
        EGraphics byPrefs(&image, &prefs, &painter, nullptr);
        EGraphics byHand(&image, &painter, c.baseSize, c.magnification, c.printableWidth);
        EXPECT_EQ(byPrefs.getDpiX(), c.dpi);
        EXPECT_EQ(byPrefs.getRightEdge(), byHand.getRightEdge());
        // Both magnifications are exact in binary, so going from float to double loses nothing.
        EXPECT_DOUBLE_EQ(byPrefs.getMagnification(), double(c.magnification));
        EXPECT_EQ(byPrefs.getPointSize(), byHand.getPointSize());
        EXPECT_EQ(byPrefs.spacing(), byHand.spacing());
        EXPECT_FALSE(byPrefs.isPrinting());
    }
}

TEST(EGraphicsContext, PrinterContextIgnoresTheMagnification)
{
    EDocumentPrefs prefs;
    prefs.setMagnification(3.0f);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath("tarvolin-context-test.pdf"));
    QPainter painter(&printer);
    {
        // The context uses the painter, so the scope ends its life before the painter is closed.
        EGraphics g(&printer, &prefs, &painter);
        EXPECT_TRUE(g.isPrinting());
        EXPECT_EQ(g.getView(), nullptr);
        EXPECT_DOUBLE_EQ(g.getMagnification(), 1.0);
        const int dpi = printer.logicalDpiX();
        // No width was set, so the default of 504 points applies. That is 7 inches, or 672 pixels
        // at 96 dpi.
        EXPECT_EQ(g.getRightEdge(), int(std::floor(dpi * 504.0 / 72.0 + 0.5)));
    }
    // Painting must end before the file is removed, because the PDF is completed at that point.
    painter.end();
    QFile::remove(printer.outputFileName());
}
