// Inline and block boxes: containment, stretching and the core box.
#include "document/EBlockLayout.h"
#include "document/ELineLayout.h"

#include <gtest/gtest.h>

namespace {
// Tests the geometry of the inline and block layout bases through two minimal subclasses whose
// constructors fix the size, so no painting context or layout pass is needed. Each test places a
// box and then asks about its edges; ascents are negative because y grows downward.
class Box : public ELineLayout {
public:
    Box()
    {
        coreAscent_ = -8;
        coreDescent_ = 3;
        coreWidth_ = 30;
        resetToCore();
    }
    TTracker* reactToMouse(TView*, const QPoint&, bool, bool) override { return nullptr; }
    void computeLayout(EGraphics*) override {}
    void draw(EGraphics*) override {}
};

class Block : public EBlockLayout {
public:
    Block()
    {
        width_ = 100;
        height_ = 50;
    }
    TTracker* reactToMouse(TView*, const QPoint&, bool, bool) override { return nullptr; }
    bool needsLayout() override { return false; }
    void computeLayout(EGraphics*) override {}
    void draw(EGraphics*) override {}
};
} // namespace

TEST(ELineLayout, ContainmentIsInclusive)
{
    Box b;
    b.setBasepoint(QPoint(10, 20));
    // With the basepoint at (10, 20) the box covers x 10 to 40 and y 12 to 23, both ends included.
    EXPECT_TRUE(b.containsPoint(QPoint(10, 12)));
    EXPECT_TRUE(b.containsPoint(QPoint(40, 23)));
    EXPECT_FALSE(b.containsPoint(QPoint(41, 20)));
    EXPECT_FALSE(b.containsPoint(QPoint(10, 24)));
}

TEST(ELineLayout, LeftExtensionReplacesAndResetRestores)
{
    Box b;
    b.setBasepoint(QPoint(10, 20));
    b.expandLeft(4);
    EXPECT_EQ(b.getExtendedLocation().left(), 6);
    EXPECT_EQ(b.getWidth(), 34);
    b.expandLeft(4);
    EXPECT_EQ(b.getWidth(), 34);
    b.setBasepoint(QPoint(10, 20));
    // The x given is the left edge of the extended box, so the basepoint lands 4 further right.
    EXPECT_EQ(b.getBasepoint(), QPoint(14, 20));
    b.expandRight(5);
    b.setAscent(-20);
    b.resetToCore();
    EXPECT_EQ(b.getWidth(), 30);
    EXPECT_EQ(b.getAscent(), -8);
    EXPECT_EQ(b.getHeight(), 11);
}

TEST(EBlockLayout, ContainsItsCornerButIntersectsOnePixelLess)
{
    Block b;
    b.setOrigin(QPoint(0, 0), nullptr);
    EXPECT_FALSE(b.isLayoutStale());
    EXPECT_TRUE(b.containsPoint(QPoint(100, 50)));
    // Column 100 is contained, yet a rectangle starting there does not intersect.
    EXPECT_FALSE(b.intersects(QRect(QPoint(100, 0), QPoint(120, 10))));
    EXPECT_EQ(b.getCoreLocation().right(), 100);
}
