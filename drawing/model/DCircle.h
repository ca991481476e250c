// A circle: a centre vertex it holds by an attachment and a radius variable
// it owns, so constraints can fix or relate the radius and the solvers can
// change it. Dragging its outline moves it through a temporary vertex held on
// the circle.
#pragma once

#include "drawing/model/DShape.h"

class DCircle : public DShape {
public:
    DCircle() = default;
    DCircle(DVertex* centre, DVariable* radius, const DDrawingProperties& properties = DDrawingProperties());
    ~DCircle() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    DDrawingElement* containsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    void gatherLabels(DSet<DBaseLabel*>* labels) override;
    void gatherSelectedLabels(DUndoSet* undoSet) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override;
    DShape* clone(DShapeMap* map) override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isCircle() const override { return true; }
    bool canFill() const override { return true; }
    DDrawingProperties getDrawingProperties() const override { return properties_; }
    void setDrawingProperties(const DDrawingProperties& p) override { properties_ = p; }
    void makeAttachment(const DPoint& p, DVertexModel* model) override;
    DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) override;
    DSet<DVertex*>* getVertices() override;
    DSet<DVariable*>* getVariables() override;

    DVertex* getCentre() const { return centre_; }
    DVariable* getRadius() const { return radius_; }

private:
    DVertex* centre_ = nullptr;   // held by one attachment
    DVariable* radius_ = nullptr; // owned
    DDrawingProperties properties_;
};
