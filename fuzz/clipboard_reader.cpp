// Feeds arbitrary bytes to the reader of the editor's private clipboard
// flavour, which another process may have written: the writer's identity, the
// put counter and a clipping of any payload the program registers (text,
// document ranges, columns, grids, derivatives, pictures). A read may fail
// with TIOException but must never crash; what it yields is written again.
#include "app/TStartup.h"
#include "document/EInlineModel.h"
#include "framework/TClipping.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept reachable for the whole run: a static instance is torn down after
    // the leak check and shows up as leaked screens.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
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
    TClipping clipping;
    try {
        TInStream in(&buffer, false);
        in.readIdentity();
        in.readInt();
        clipping.readFrom(&in);
        in.endRead();
    } catch (const TIOException&) {
        return 0;
    }
    clipping.doPostRead();
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    {
        TOutStream stream(&out);
        clipping.writeTo(&stream);
    }
    return 0;
}
