// Helpers of the document-structure tests: the model's start-up (styles and
// element makers), a measuring context on an image, and whole-body round trips
// of documents through the binary streams.
#pragma once

#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <memory>

namespace docmodel {

inline void startModel()
{
    static bool started = false;
    if (!started) {
        EInlineModel::startUp();
        EDocument::registerElementClasses();
        started = true;
    }
}

// A painting context over an image at 72 dpi, so one point is one pixel at
// magnification 1.
class ImageContext {
public:
    explicit ImageContext(int printableWidth = 504, int baseSize = 12)
        : image(1200, 2000, QImage::Format_ARGB32_Premultiplied)
    {
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        painter.begin(&image);
        graphics.reset(new EGraphics(&image, &painter, baseSize, 1.0, printableWidth));
    }
    ~ImageContext()
    {
        graphics.reset();
        painter.end();
    }
    EGraphics* g() { return graphics.get(); }

    QImage image;
    QPainter painter;
    std::unique_ptr<EGraphics> graphics;
};

inline void layOut(EDocument* d)
{
    ImageContext context;
    d->computeLayout(context.g());
}

// The document body (preferences and flow) after the version.
inline QByteArray bodyBytes(EDocument* d)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        d->writeTo(&out);
        out.flush();
    }
    return buffer.data();
}

// Reads a body written by bodyBytes into a new document (ids kept).
inline std::unique_ptr<EDocument> readBody(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<EDocument> d(new EDocument);
    TInStream in(&buffer, true);
    in.setDocument(d.get());
    d->readFrom(&in);
    in.endRead();
    d->doPostRead();
    return d;
}

inline EParagraph* paragraphAt(EDocument* d, int i)
{
    return static_cast<EParagraph*>(d->getFlow()->getElement(i));
}

// A document of paragraphs of the given kinds, each holding its text.
inline std::unique_ptr<EDocument>
documentOf(std::initializer_list<std::pair<EParFormat::ParKind, QString>> pars)
{
    std::unique_ptr<EDocument> d(new EDocument);
    ETextFlow* flow = d->getFlow();
    delete flow->removeElement(0);
    for (const auto& kp : pars) {
        auto* p = new EParagraph(kp.first);
        flow->appendElement(p);
        if (!kp.second.isEmpty())
            p->appendPlainText(kp.second);
    }
    return d;
}

} // namespace docmodel
