// The style of a drawn line packed as the stored form keeps it: thickness
// code, dashing code and arrow heads in one integer beside the colour; and the
// style of a shape, which adds a fill.
#pragma once

#include <QColor>

class DLineProperties {
public:
    static constexpr int kThicknessMask = 0x07;
    static constexpr int kDashingMask = 0x38;
    static constexpr int kRightArrowMask = 0x40;
    static constexpr int kLeftArrowMask = 0x80;
    static constexpr int kNotThicknessMask = ~kThicknessMask;
    static constexpr int kNotDashingMask = ~kDashingMask;
    static constexpr int kNotRightArrowMask = ~kRightArrowMask;
    static constexpr int kNotLeftArrowMask = ~kLeftArrowMask;

    DLineProperties() = default;
    DLineProperties(int thickness, int dashing, const QColor& colour, bool leftHead, bool rightHead)
        : rawStyle_(thickness | dashing << 3 | (leftHead ? kLeftArrowMask : 0)
                    | (rightHead ? kRightArrowMask : 0)),
          lineColor_(colour)
    {}

    int getRawStyle() const { return rawStyle_; }
    int getThickness() const { return rawStyle_ & kThicknessMask; }
    int getDashing() const { return (rawStyle_ >> 3) & 7; }
    bool hasLeftHead() const { return rawStyle_ & kLeftArrowMask; }
    bool hasRightHead() const { return rawStyle_ & kRightArrowMask; }
    const QColor& getLineColor() const { return lineColor_; }

    void setRawStyle(int raw) { rawStyle_ = raw; }
    void setThickness(int code) { rawStyle_ = (rawStyle_ & kNotThicknessMask) | (code & 7); }
    void setDashing(int code) { rawStyle_ = (rawStyle_ & kNotDashingMask) | ((code & 7) << 3); }
    void setLeftHead(bool on) { rawStyle_ = on ? rawStyle_ | kLeftArrowMask : rawStyle_ & kNotLeftArrowMask; }
    void setRightHead(bool on)
    {
        rawStyle_ = on ? rawStyle_ | kRightArrowMask : rawStyle_ & kNotRightArrowMask;
    }
    void setLineColor(const QColor& colour) { lineColor_ = colour; }

private:
    int rawStyle_ = 1;            // thickness code 1, solid, no heads
    QColor lineColor_{Qt::black}; // colour of the line
};

class DDrawingProperties {
public:
    DDrawingProperties() = default;
    explicit DDrawingProperties(const DLineProperties& line) : line_(line) {}
    DDrawingProperties(const DLineProperties& line, bool hasFill, const QColor& fill)
        : line_(line), fillColor_(fill), hasFill_(hasFill)
    {}

    const DLineProperties& getLineProperties() const { return line_; }
    const QColor& getFillColor() const { return fillColor_; }
    bool hasFill() const { return hasFill_; }
    void setLineProperties(const DLineProperties& line) { line_ = line; }
    void setHasFill(bool on) { hasFill_ = on; }
    void setFillColor(const QColor& colour) { fillColor_ = colour; }

private:
    DLineProperties line_;        // the outline
    QColor fillColor_{Qt::white}; // used only with the fill flag
    bool hasFill_ = false;
};
