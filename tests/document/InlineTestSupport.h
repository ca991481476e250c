// Shared set-up of the inline model tests: the styles and makers started
// once, a painting context over an offscreen image, and helpers that build
// component lists from text in a style.
#pragma once

#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "document/EStructComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextInsertion.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace inline_test {

inline void ensureModel()
{
    static bool started = false;
    if (!started) {
        EInlineModel::startUp();
        started = true;
    }
}

inline void appendText(ECompList* list, const QString& text, short style)
{
    EStyleEntry* entry = gStyles->findEntry(style);
    for (QChar c : text)
        list->appendElement(entry->getComponent(c));
}

inline ECompList* makeList(const QString& text, short style = EStyleDictionary::kMath)
{
    ECompList* list = new ECompList;
    appendText(list, text, style);
    return list;
}

// A painting context over a white image of the given resolution.
class Canvas {
public:
    explicit Canvas(int dpi = 96, int w = 1600, int h = 1200, double printableWidth = 1000)
        : image(w, h, QImage::Format_ARGB32)
    {
        ensureModel();
        const int dotsPerMeter = int(dpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        painter.reset(new QPainter(&image));
        g.reset(new EGraphics(&image, painter.get(), 12, 1.0, printableWidth));
    }
    ~Canvas()
    {
        g.reset();
        painter->end();
    }

    // Whether any pixel of the rectangle differs from white.
    bool hasInk(const QRect& r) const
    {
        const QRect clipped = r.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255) && qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    }
    // The smallest rectangle holding every pixel that differs from white.
    QRect inkBounds() const
    {
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255) && qAlpha(image.pixel(x, y)) != 0)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<EGraphics> g;
};

// A structure without lists, of a fixed size, that may or may not start a line.
class TestStruct : public EStructComp {
public:
    TestStruct(int w, int a, int d, bool breaks = true, TTypeDescriptor tag = gTagMark)
        : w(w), a(a), d(d), breaks(breaks), tag(tag)
    {}
    EElement* clone(TResolver*) override { return new TestStruct(w, a, d, breaks, tag); }
    TTypeDescriptor variety() const override { return tag; }
    void writeTo(TOutStream*) override {}
    void readFrom(TInStream*) override {}
    ScriptObject* getScriptForm(ScriptPosition*) override { return nullptr; }
    void computeLayout(EGraphics*) override
    {
        coreWidth_ = w;
        coreAscent_ = a;
        coreDescent_ = d;
        resetToCore();
    }
    void draw(EGraphics*) override {}
    bool allowsBreak() const override { return breaks; }
    void setShowBraces(bool show) override { showsBraces = show; }

    int w, a, d;
    bool breaks;
    TTypeDescriptor tag;
    bool showsBraces = true;
};

} // namespace inline_test
