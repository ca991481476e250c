// A cubic Bezier side: two ends and two control vertices, shown as handles,
// all held by attachments. It is evaluated only at t = k/32 from two weight
// tables filled once at start-up; its outline, hit test and fill points are
// the 32 chords between those points.
#pragma once

#include "drawing/model/DPoint.h"
#include "drawing/model/DSegment.h"

class DCurve : public DPolySide {
public:
    static constexpr int kSteps = 32;
    // (1 - t)^3 and 3t(1 - t)^2 at t = k/32; the other two weights are these
    // read mirrored.
    static double sT1[kSteps + 1];
    static double sT2[kSteps + 1];
    static void initDCurve();

    DCurve() = default;
    DCurve(DVertex* start, DVertex* end, DVertex* control1, DVertex* control2, DShape* parent = nullptr);
    ~DCurve() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void select() override;
    void deselect() override;
    void hideConstraints() override { showHandles_ = false; }
    void showConstraints() override { showHandles_ = true; }
    void draw(DDrawingGraphics& g) override;
    // The heads follow the tangents at the ends.
    void drawLeftArrowHead(DDrawingGraphics& g) override;
    void drawRightArrowHead(DDrawingGraphics& g) override;
    // The control vertices and their lines, unless hidden.
    void drawHandles(DDrawingGraphics& g);
    void forgetOwnedParts() override;
    DShape* clone(DShapeMap* map) override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isCurve() const override { return true; }
    void makeAttachment(const DPoint& p, DVertexModel* model) override;
    void setParent(DShape* parent) override;
    void disownStrangers(DShape* owner) override;
    void reclaimStrangers() override;
    DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) override;
    DSet<DVertex*>* getVertices() override;
    void getPerimeterPoints(DSet<DPoint>* points) override;
    DSet<DVariable*>* getVariables() override;

    // 0 the start, 1 and 2 the control vertices, anything else the end.
    DVertex* getControlPoint(int i) const;
    DPoint pointAt(int k) const;
    DPoint getCenterPoint() const { return pointAt(kSteps / 2); }
    bool liesInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const;

private:
    DVertex* control1_ = nullptr; // next to the start
    DVertex* control2_ = nullptr; // next to the end
    bool showHandles_ = true;
};
