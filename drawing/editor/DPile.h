// The pile of a vertex drag: one row per element that lies under the point
// where the drag ended, and a connector for each constraint between them. The
// pile floater shows it; pressing a row or connector selects, dragging from
// a vertex row to another row glues the two by a new incidence constraint.
#pragma once

#include "mathmodel/DSet.h"

#include <QColor>
#include <QLine>
#include <QPoint>

class DConstraintHolder;
class DDrawingEnvironment;
class DPileElement;
class DShape;
class QPainter;
class QPileDisplayWidget;

// The pile's drawing aid: pen and brush in the drawing colours.
class DPDE {
public:
    explicit DPDE(QPainter* painter);
    void setColor(bool active, bool selected);
    void revertColor();
    void drawDot(int x, int y);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawCircle(int x, int y, int r);
    void drawEllipse(int left, int top, int right, int bottom);
    void drawPolyline(const QPoint* points, int count);

private:
    void use(const QColor& colour);
    QPainter* painter_;
    QColor colour_;
};

class DPileConnector {
public:
    static const short sideBands[15];

    explicit DPileConnector(DConstraintHolder* holder) : holder_(holder) {}
    // Makes the incidence holder that glues the vertex at one end to the
    // shape at the other, when the ends allow one (holder stays null else).
    DPileConnector(DPileElement* top, int topChannel, DPileElement* bottom, int bottomChannel);

    DConstraintHolder* getHolder() const { return holder_; }
    DPileElement* getTopElement() const { return top_; }
    DPileElement* getBottomElement() const { return bottom_; }
    int getTopChannel() const { return topChannel_; }
    int getBottomChannel() const { return bottomChannel_; }
    void setTopElement(DPileElement* element, int channel)
    {
        top_ = element;
        topChannel_ = channel;
    }
    void setBottomElement(DPileElement* element, int channel)
    {
        bottom_ = element;
        bottomChannel_ = channel;
    }
    void setOffset(int offset) { offset_ = offset; }
    int getOffset() const { return offset_; }
    void getSpan(int& topRow, int& bottomRow, int& topChannel) const;
    bool ownsPoint(int x, int y) const;
    void draw(DPDE* de) const;

private:
    int laneDisplacement() const;

    DConstraintHolder* holder_ = nullptr; // the drawing's
    DPileElement* top_ = nullptr;
    DPileElement* bottom_ = nullptr;
    int offset_ = 0;
    int topChannel_ = 0;
    int bottomChannel_ = 0;
};

class DPile {
public:
    // Takes over the rows; reads and frees the holder set (not the holders).
    DPile(DSet<DPileElement*>* elements, DSet<DConstraintHolder*>* holders, DDrawingEnvironment* drawing);
    ~DPile();
    DPile(const DPile&) = delete;
    DPile& operator=(const DPile&) = delete;

    int getWidth() const { return 144; }
    int getHeight() const { return 24 * elements_.getCount(); }
    int getElementCount() const { return elements_.getCount(); }
    DPileElement* getElement(int i) const { return elements_[i]; }
    int getConnectorCount() const { return connectors_.getCount(); }
    DPileConnector* getConnector(int i) const { return connectors_[i]; }
    bool isDragLineShown() const { return dragLineShown_; }

    void draw(QPainter* painter) const;
    void click(QPileDisplayWidget* widget, int x, int y);
    void dragTo(int x, int y);
    void endDrag(int x, int y, bool extend);
    // Gives each connector between equal channels the first lane free of the
    // earlier connectors whose rows overlap its own. Runs when the pile is
    // built and whenever a drag adds a connector.
    void routeConnectors();

private:
    void addConnector(DConstraintHolder* holder, DShape* a, DShape* b);
    int rowAt(int y) const;
    void repaint();

    DSet<DPileElement*> elements_;
    DSet<DPileConnector*> connectors_;
    bool elementDrag_ = false;
    bool connectorDrag_ = false;
    DPileElement* dragElement_ = nullptr;
    int dragChannel_ = 0;
    DPileConnector* dragConnector_ = nullptr;
    DDrawingEnvironment* drawing_;
    QPileDisplayWidget* widget_ = nullptr;
    QPoint pressPoint_;
    QPoint currentPoint_;
    QLine dragLine_;
    bool dragLineShown_ = false;
};
