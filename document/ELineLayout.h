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
    virtual void setAscent(int a) { ascent = a; }
    virtual void setDescent(int d) { descent = d; }
    // Replaces the left extension (it does not add to it).
    virtual void expandLeft(int n) { leftExtension = n; }
    virtual void expandRight(int n) { width += n; }
    virtual void resetToCore();

    void getBasepoint(QPoint& p) const { p = basepoint; }
    QPoint getBasepoint() const { return basepoint; }
    int getAscent() const { return ascent; }
    int getDescent() const { return descent; }
    int getWidth() const { return leftExtension + width; }
    int getCoreWidth() const { return coreWidth; }
    int getCoreAscent() const { return coreAscent; }
    int getCoreDescent() const { return coreDescent; }
    int getLeftExtension() const { return leftExtension; }
    int getHeight() const { return descent - ascent; }
    int getCoreHeight() const { return coreDescent - coreAscent; }

protected:
    QPoint basepoint;
    int ascent = 0;
    int descent = 0;
    int width = 0;
    int coreAscent = 0;
    int coreDescent = 0;
    int coreWidth = 0;
    int leftExtension = 0;
};
