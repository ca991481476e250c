// The primitives of a drawing's background: grid lines, axis lines and the
// numbered ticks of the axes, collected in owning groups that the drawing
// keeps between paints and rebuilds when its view or device changes.
#pragma once

#include "drawing/model/DPoint.h"

#include <QString>
#include <memory>
#include <vector>

class DDrawingGraphics;

class DPlotGraphics {
public:
    virtual ~DPlotGraphics() = default;
    virtual void draw(DDrawingGraphics& g) const = 0;
};

class DPlotLine : public DPlotGraphics {
public:
    DPlotLine() = default;
    DPlotLine(const DPoint& from, const DPoint& to) : from_(from), to_(to) {}
    void draw(DDrawingGraphics& g) const override;

private:
    DPoint from_;
    DPoint to_;
};

// A tick with its number (two significant digits). Orientation 0 puts the
// tick on the positive side of its axis and the text on the negative side;
// 1 the reverse.
class DTickLabel : public DPlotGraphics {
public:
    enum LabelOrientation { kNormal = 0, kFarSide = 1 };

    DTickLabel(const DPoint& position, double value, LabelOrientation orientation);
    const QString& getText() const { return text_; }

protected:
    // Tick length: 4 pixels on screen; 2 fixed points on a printer, so the
    // tick keeps its size against the text.
    static double tickLength(const DDrawingGraphics& g);

    DPoint position_;
    QString text_;
    LabelOrientation orientation_;
};

class DHorizAxisLabel : public DTickLabel {
public:
    DHorizAxisLabel(const DPoint& position, LabelOrientation orientation)
        : DTickLabel(position, position.x, orientation)
    {}
    void draw(DDrawingGraphics& g) const override;
};

class DVertAxisLabel : public DTickLabel {
public:
    DVertAxisLabel(const DPoint& position, LabelOrientation orientation)
        : DTickLabel(position, position.y, orientation)
    {}
    void draw(DDrawingGraphics& g) const override;
};

class DPlotGroup {
public:
    void addElement(DPlotGraphics* element) { elements_.emplace_back(element); }
    void draw(DDrawingGraphics& g) const;
    int getCount() const { return int(elements_.size()); }
    const DPlotGraphics* getElement(int i) const { return elements_[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<DPlotGraphics>> elements_;
};
