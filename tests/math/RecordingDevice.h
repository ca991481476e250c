// A paint device that keeps what is painted on it instead of pixels: every
// run of text with its baseline origin and font, and every line. Layout tests
// use it to compare where glyphs and marks land without reading pixels.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace mathtest {

struct DrawnText {
    QPointF origin;
    QString text;
    QFont font;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({p, item.text(), item.font()});
    }
    void drawLines(const QLineF* l, int n) override { lines.insert(lines.end(), l, l + n); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;
    std::vector<QLineF> lines;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // The ink of a recorded run in device coordinates. A string's tight box
    // always reaches down to the baseline, so a lone glyph (an accent, a
    // prime) is measured as a glyph.
    QRectF inkOf(DrawnText const& t) const
    {
        const QFontMetrics fm(t.font, this);
        const QRect ink = t.text.size() == 1 ? fm.boundingRect(t.text[0]) : fm.tightBoundingRect(t.text);
        return QRectF(ink).translated(t.origin);
    }
    qreal advanceOf(DrawnText const& t) const { return QFontMetrics(t.font, this).horizontalAdvance(t.text); }

    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 2000;
        case PdmWidthMM:
        case PdmHeightMM: return 529;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

} // namespace mathtest
