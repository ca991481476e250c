// A drawing's view of its model plane and its painter. It places the model
// plane in the widget (the model point at the drawing area's top-left corner
// and a scale in model units per page point), converts between model
// coordinates (y up) and logical pixels (y down), pans and zooms, and turns
// the primitives of shapes, marks and labels into calls on the paint pass's
// EGraphics, keeping the pen state of selected elements and dash patterns.
#pragma once

#include "drawing/model/DLineProperties.h"
#include "drawing/model/DPoint.h"

#include <QColor>
#include <QPen>
#include <QPoint>
#include <memory>

class DrawingInStream;
class DrawingOutStream;
class EGraphics;
class EPageScaler;
template <class T>
class DSet;

class DDrawingGraphics {
public:
    // Sizes of glyphs and hit tolerances in page points; users multiply them
    // by the scale, so marks keep their size on screen at any zoom.
    static constexpr double kDClickTolerance = 3.0;
    static constexpr double kDCircleRadius = 6.0;
    static constexpr double kDAngleRadius = 12.0;
    static constexpr double kDBracketOffset = 4.0;
    static constexpr double kDDistanceOffset = 8.0;
    static constexpr double kDParallelXSpacing = 2.0;
    static constexpr double kDParallelYHeight = 4.0;
    static constexpr double kDRightAngleSide = 8.0;
    static constexpr double kShapeDefaultSideLength = 75.0;
    // Zoom requests are refused while the scale lies outside these bounds;
    // a request that leads back toward them is still taken.
    static constexpr double kMinScale = 0.0002;
    static constexpr double kMaxScale = 5000.0;
    static const QColor kFadedRedColor;
    static const QColor kGrayColor;

    DDrawingGraphics();
    DDrawingGraphics(const DDrawingGraphics& other);
    DDrawingGraphics& operator=(const DDrawingGraphics& other);
    ~DDrawingGraphics();

    const DPoint& getModelOrigin() const { return modelOrigin_; }
    double getScale() const { return scale_; }
    const QPoint& getLogicalOrigin() const { return logicalOrigin_; }
    void setView(const DPoint& modelOrigin, double scale)
    {
        modelOrigin_ = modelOrigin;
        scale_ = scale;
    }
    // The area and device without painting (layout and tests).
    void setArea(const QPoint& logicalOrigin, int width, int height);
    void setScaler(const EPageScaler& scaler);

    QPoint modelToLogical(const DPoint& p) const;
    int modelToLogical(double length) const;
    DPoint logicalToModel(const QPoint& q) const;
    double logicalToModel(int pixels) const;
    DPoint getTopLeftPoint() const;
    DPoint getCenterPoint() const;
    DPoint getBottomRightPoint() const;

    void moveCanvas(const QPoint& delta);
    // Answers whether the request was taken.
    bool rescaleAround(const QPoint& centre, double factor);

    void writeTo(DrawingOutStream* out) const;
    void readFrom(DrawingInStream* in);
    // The legacy view: the logical and model origins (the legacy scale is
    // dropped) and the legacy document's page scaler until the first pass.
    void readFromLegacy(DrawingInStream* in);

    // Paint pass.
    void beginDrawing(EGraphics* g, const QPoint& logicalOrigin, int width, int height);
    void endDrawing();
    EGraphics* getGraphics() const { return graphics_; }
    unsigned pushSelectLevel();
    void popSelectLevel();
    void setLineColor(const QColor& colour);
    void setConstraintDrawingColor(bool selected);
    void setLineProperties(const DLineProperties& props, bool force);
    void resetDashing(const DLineProperties& props);
    void drawLine(const DPoint& a, const DPoint& b);
    void drawLine(const DPoint& a, const DPoint& b, const DLineProperties& props, bool force);
    void drawDot(const DPoint& p, const DLineProperties& props);
    void drawCircle(const DPoint& centre, double radius);
    void drawCircle(const DPoint& centre, double radius, const DLineProperties& props);
    void fillCircle(const DPoint& centre, double radius, const QColor& colour);
    void drawArc(const DPoint& centre, double radius, const DPoint& from, const DPoint& to);
    void drawFilledPath(DSet<DPoint>* points, const QColor& colour);
    void drawLabelFrame(const DPoint& p1, const DPoint& p2);
    void drawLabelFrame(const DPoint& p1, const DPoint& p2, const DPoint& attach);
    void drawText(const DPoint& p, const QString& text);
    double textWidth(const QString& text) const;
    // Height of the text above its baseline, in model units.
    double textHeight(const QString& text) const;
    // The small upright style of tick labels, and back.
    void beginAxesText();
    void endAxesText();

    double getDashPhase() const { return dashPhase_; }

private:
    void putPen(int width);
    int penWidthFor(const DLineProperties& props) const;
    const EPageScaler& scaler() const;

    DPoint modelOrigin_{-7.2, 5.76}; // model point at the area's top-left corner
    double scale_ = 0.04;            // model units per page point
    QPoint logicalOrigin_;           // area's top-left corner in the widget
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    std::unique_ptr<EPageScaler> scaler_; // device of the last pass; 72 dpi before any
    EGraphics* graphics_ = nullptr;       // paint pass in progress, not owned
    QColor currentColor_{Qt::black};      // colour of the pens put on the painter
    QPen savedPen_;                       // painter's pen when the pass began
    double dash_[4] = {0, 0, 0, 0};       // first dash end, gap end, second dash end, period
    int dashCode_ = 0;                    // 0 is solid
    double dashPhase_ = 0.0;              // where the next dashed line starts in the period
    unsigned selectLevel_ = 0;            // depth of selected elements being drawn
};
