// Feeds arbitrary bytes to the reader of the older ".qnl" format: preamble
// blocks, text flow, paragraphs, every component it reads and the slides.
// A read may be refused, but it must never crash, leak or overflow; what it
// yields is saved again in the current format.
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/TLegacyInStream.h"
#include "framework/TIOException.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    EInlineModel::startUp();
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
    try {
        TLegacyInStream in(&buffer);
        TDocumentFile::readLegacy(&in, &document, slides);
    } catch (const TIOException&) {
        return 0;
    }
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    {
        TOutStream stream(&out);
        TDocumentFile::write(&stream, &document, slides, EWebExportPrefs());
    }
    return 0;
}
