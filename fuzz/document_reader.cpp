// Feeds arbitrary bytes to the whole-document reader: framing, preferences,
// flows, paragraphs, sections, labels, references, every math construct,
// picture and drawing the program knows, and the end blocks. A read may fail,
// but it must never crash; what it yields is saved again and laid out.
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    EInlineModel::startUp();
    // Every stored class, as the program registers them: an unregistered tag
    // reads as a missing marker and leaves its reader unfuzzed.
    TStartup::registerElementClasses();
    TStartup::initStaticTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EDocument document;
    ESlideShow slides;
    EWebExportPrefs web;
    try {
        TInStream in(&buffer, true);
        TDocumentFile::read(&in, &document, slides, web);
    } catch (const TIOException&) {
        return 0;
    }
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    {
        TOutStream stream(&out);
        TDocumentFile::write(&stream, &document, slides, web);
    }
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const EDocumentPrefs& prefs = document.getPrefs();
    EGraphics g(&image, &painter, prefs.getBaseFontSize(), prefs.getMagnification(),
                prefs.getPrintableWidth());
    document.computeLayout(&g);
    return 0;
}
