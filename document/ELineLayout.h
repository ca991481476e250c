// The inline box of everything that sits on a text line: a basepoint on the
// baseline, a negative ascent, a descent and a width, plus the core box as
// laid out, which a line may stretch and resetToCore restores.
#pragma once

#include "document/ELayout.h"

class ELineLayout : public ELayout {
public:
    // How an empty component list shows itself.
    enum BoxVisType : int { kInvisibleBox = 0, kGrayFrameBox = 1 };

    QRect getCoreLocation() const override;
    QRect getExtendedLocation() const override;
    bool containsPoint(const QPoint& p) const override;
    bool needsLayout() override { return true; }

    virtual void setBasepoint(const QPoint& p);
    virtual void setAscent(int a) { ascent_ = a; }
    virtual void setDescent(int d) { descent_ = d; }
    // Replaces the left extension (it does not add to it).
    virtual void expandLeft(int n) { leftExtension_ = n; }
    virtual void expandRight(int n) { width_ += n; }
    virtual void resetToCore();

    // Moves a unit that holds no other units up or down, as placing it again
    // one line lower or higher would.
    void shiftVertically(int dy) { basepoint_.ry() += dy; }
    void getBasepoint(QPoint& p) const { p = basepoint_; }
    QPoint getBasepoint() const { return basepoint_; }
    int getAscent() const { return ascent_; }
    int getDescent() const { return descent_; }
    int getWidth() const { return leftExtension_ + width_; }
    int getCoreWidth() const { return coreWidth_; }
    int getCoreAscent() const { return coreAscent_; }
    int getCoreDescent() const { return coreDescent_; }
    int getLeftExtension() const { return leftExtension_; }
    int getHeight() const { return descent_ - ascent_; }
    int getCoreHeight() const { return coreDescent_ - coreAscent_; }

protected:
    QPoint basepoint_;
    int ascent_ = 0;
    int descent_ = 0;
    int width_ = 0;
    int coreAscent_ = 0;
    int coreDescent_ = 0;
    int coreWidth_ = 0;
    int leftExtension_ = 0;
};
