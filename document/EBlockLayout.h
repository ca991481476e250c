// The box of a block stacked vertically in a text flow (paragraphs, sections,
// the flow itself): an origin, a width and a height. Subclasses set width and
// height while they lay out.
#pragma once

#include "document/ELayout.h"

class EBlockLayout : public ELayout {
public:
    QRect getCoreLocation() const override;
    bool containsPoint(const QPoint& p) const override;
    virtual void setOrigin(const QPoint& p, EGraphics* g);

    // One pixel narrower and lower than the core location: the blocks that
    // merely touch a repainted rectangle are not drawn.
    bool intersects(const QRect& r) const;
    void getOrigin(QPoint& p) const { p = origin_; }
    QPoint getOrigin() const { return origin_; }
    int getHeight() const { return height_; }
    int getWidth() const { return width_; }
    bool isLayoutStale() const { return layoutStale_; }

protected:
    int width_ = 0;
    int height_ = 0;
    QPoint origin_;
    bool layoutStale_ = true;
};
