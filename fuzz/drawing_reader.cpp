// Feeds arbitrary bytes to the reader of a drawing's body ("Draw"): view,
// settings, named variables, shape and holder records with their interned
// references, and free labels. A read may fail (the drawing then reads as a
// missing element), but it must never crash, leak or free twice; a drawing
// that reads is written again, dragged once and painted.
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "document/MissingMarker.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexModel.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    EInlineModel::startUp();
    MissingMarker::registerMaker();
    DDrawingEnvironment::registerMaker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // The body inside a document's framing: version, tag, length.
    QByteArray bytes(12, '\0');
    qToLittleEndian<qint32>(TOutStream::kVersion, bytes.data());
    bytes.replace(4, 4, QByteArray("Draw", 4));
    qToLittleEndian<qint32>(qint32(size) + 4, bytes.data() + 8);
    bytes.append(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<EElement> element;
    try {
        TInStream in(&buffer, false);
        element.reset(in.readElement());
        in.endRead();
    } catch (const TIOException&) {
        return 0;
    }
    auto* drawing = dynamic_cast<DDrawingEnvironment*>(element.get());
    if (!drawing)
        return 0;
    drawing->doPostRead();
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    {
        TOutStream stream(&out);
        stream.writeElement(drawing);
    }
    DShapeSet* shapes = drawing->getShapes();
    std::unique_ptr<DSet<DVertex*>> vertices(shapes->getVerticesDeep());
    if (vertices->getCount() > 0) {
        DVertex* v = (*vertices)[0];
        DVertexModel model(drawing, v->getPoint());
        model.addVertex(v, true, true, false);
        model.setUpModel();
        if (model.canRun())
            model.runModel(v->getPoint() + DPoint(0.25, 0.5));
        model.removeTemporaries();
        if (DSet<DVarUndo*>* records = model.takeUndoRecords()) {
            for (DVarUndo* r : *records)
                delete r;
            delete records;
        }
    }
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    EGraphics g(&image, &painter, 12, 1.0, 400.0);
    drawing->computeLayout(&g);
    drawing->setBasepoint(QPoint(0, 60));
    drawing->draw(&g);
    return 0;
}
