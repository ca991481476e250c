// The point shape. Its two coordinate variables are the unknowns of the
// constraint solvers; sides and circles that end at it keep it alive by an
// attachment count, and the last of them to go deletes it.
#pragma once

#include "drawing/model/DPoint.h"
#include "drawing/model/DShape.h"

class DShapeLabel;

class DVertex : public DShape {
public:
    // For the readers: no variables yet.
    DVertex();
    DVertex(double x, double y, DShape* parent = nullptr);
    DVertex(DVariable* x, DVariable* y, DShapeLabel* label, const DLineProperties& line, bool visible,
            DShape* parent);
    // An independent, unfixed vertex at the other's place, without its label.
    DVertex(const DVertex& other, DShape* parent);
    ~DVertex() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void hide() override { visible_ = false; }
    void show() override { visible_ = true; }
    void draw(DDrawingGraphics& g) override;
    bool canMakeLabel() const override { return !label_; }
    DBaseLabel* generateLabel(DDrawingEnvironment* drawing) override;
    bool hasLabel() const override { return label_ != nullptr; }
    DBaseLabel* getLabel() const override;
    void removeLabel() override { label_ = nullptr; }
    void restoreLabel(DBaseLabel* label) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override;

    DShape* clone(DShapeMap* map) override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isVertex() const override { return true; }
    DDrawingProperties getDrawingProperties() const override;
    void setDrawingProperties(const DDrawingProperties& p) override;
    void makeAttachment(const DPoint& p, DVertexModel* model) override;
    DPileElement* makePileElement() override;
    DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) override;
    DSet<DVertex*>* getVertices() override;
    DSet<DVariable*>* getVariables() override;

    DVariable* getX() const { return x_; }
    DVariable* getY() const { return y_; }
    double getTheXValue() const;
    double getTheYValue() const;
    DPoint getPoint() const { return DPoint(getTheXValue(), getTheYValue()); }
    int getAttachmentCount() const { return attachments_; }
    bool getReserved() const { return reserved_; }
    void addLabel(DShapeLabel* label) { label_ = label; }
    const DLineProperties& getLineProperties() const { return line_; }

    void fix();
    void free();
    bool isFixed() const;
    void attachToClient() { ++attachments_; }
    // Answers the new count.
    int detachFromClient() { return --attachments_; }
    // Moves the coordinates that are not fixed, notifying their subscribers.
    void displaceBy(const DPoint& delta);
    // Sets both coordinates, fixed or not.
    void displaceTo(const DPoint& p);
    bool isNear(DVertex* other, const DDrawingGraphics& g) const;
    bool liesInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const;

private:
    DVariable* x_ = nullptr;       // owned
    DVariable* y_ = nullptr;       // owned
    int attachments_ = 0;          // sides and circles that use the vertex
    bool reserved_ = false;        // stored and read back, otherwise unused
    DShapeLabel* label_ = nullptr; // owned
    DLineProperties line_;
};
