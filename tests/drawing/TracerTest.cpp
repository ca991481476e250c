// The implicit-curve tracer over the default view of a new drawing (320 by
// 240 points at 72 dpi): straight lines take the longest steps, circles
// close on themselves, and failures of evaluation never produce a point
// that is not finite or touch the drawing's own variables.
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DPlotBuilder.h"
#include "drawing/model/DPlotData.h"
#include "framework/TSubscriber.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Counter : TSubscriber {
    explicit Counter(TPublisher* p) : TSubscriber(p) {}
    ~Counter() override { detach(); }
    void notify() override { ++count; }
    int count = 0;
};

class TracerTest : public ::testing::Test {
protected:
    TracerTest() { graphics_.setArea(QPoint(0, 0), 320, 240); }
    ~TracerTest() override
    {
        for (DPlotData* d : plots_)
            delete d;
    }
    void trace(MathEvaluator* e)
    {
        expression_.reset(e);
        DPlotFunction f(&x_, &y_, expression_.get());
        DPlotBuilder builder(graphics_, f, DPlotBuilder::kDefaultResolution);
        plots_ = builder.makePlots();
    }
    static void expectFinite(const DPlotData* d)
    {
        for (int i = 0; i < d->getCount(); ++i) {
            EXPECT_TRUE(std::isfinite(d->getPoint(i).x));
            EXPECT_TRUE(std::isfinite(d->getPoint(i).y));
        }
    }

    DDrawingGraphics graphics_;
    DVariable x_{0.25}, y_{-0.5};
    std::unique_ptr<MathEvaluator> expression_;
    std::vector<DPlotData*> plots_;
};

TEST_F(TracerTest, ALineGivesTwoPolylinesFromOneCrossingAtTheLongestStep)
{
    trace(MNSubtract(MN(&y_), MN(&x_)));
    ASSERT_EQ(plots_.size(), 2u);
    for (const DPlotData* d : plots_) {
        EXPECT_NEAR(d->getPoint(0).x, 5.12, 1e-9);
        EXPECT_NEAR(d->getPoint(0).y, 5.12, 1e-9);
        EXPECT_NEAR(d->getPoint(0).distance(d->getPoint(1)), 0.36, 1e-9);
    }
    EXPECT_EQ(plots_[0]->getCount(), 3);
    EXPECT_EQ(plots_[1]->getCount(), 37);
}

TEST_F(TracerTest, ACircleClosesOnItself)
{
    trace(MNSubtract(MNAdd(MNSquare(MN(&x_)), MNSquare(MN(&y_))), MNConstant(1)));
    ASSERT_EQ(plots_.size(), 1u);
    const DPlotData* d = plots_[0];
    EXPECT_EQ(d->getCount(), 18);
    EXPECT_EQ(d->getPoint(0), d->getPoint(d->getCount() - 1));
    for (int i = 0; i < d->getCount(); ++i)
        EXPECT_NEAR(d->getPoint(i).distance(DPoint(0, 0)), 1.0, 1e-3);
}

TEST_F(TracerTest, TracingLeavesTheDrawingsVariablesAloneAndNotifiesNobody)
{
    Counter cx(&x_), cy(&y_);
    trace(MNSubtract(MN(&y_), MNSquare(MN(&x_))));
    EXPECT_FALSE(plots_.empty());
    EXPECT_EQ(x_.getValue(), 0.25);
    EXPECT_EQ(y_.getValue(), -0.5);
    EXPECT_EQ(cx.count + cy.count, 0);
}

TEST_F(TracerTest, APoleIsNotACurve)
{
    // y - 1/x changes sign across x = 0 without a zero there.
    trace(MNSubtract(MN(&y_), MNDivide(MNConstant(1), MN(&x_))));
    for (const DPlotData* d : plots_) {
        expectFinite(d);
        EXPECT_GT(std::fabs(d->getPoint(0).x), 0.05);
    }
}

TEST_F(TracerTest, EdgesWithBothEndsOnTheCurveGiveFinitePoints)
{
    // x*y is exactly 0 along both axes, which run through grid samples of
    // the default view only where they cross the grid; y alone vanishes on
    // a whole row of samples when the row lies on y = 0.
    graphics_.setView(DPoint(-7.5, 7.5), 15.0 / 320);
    trace(MNTimes(MN(&x_), MN(&y_)));
    ASSERT_FALSE(plots_.empty());
    for (const DPlotData* d : plots_)
        expectFinite(d);
}

TEST_F(TracerTest, AnExpressionThatFailsEverywhereGivesNothing)
{
    trace(MNRoot(MNSubtract(MNConstant(-1), MNSquare(MN(&x_)))));
    EXPECT_TRUE(plots_.empty());
}

TEST_F(TracerTest, PolylinesCrossAndOwnWhatTheyShould)
{
    DPlotData d(0.1);
    EXPECT_TRUE(d.addPoint(DPoint(0, 0)));
    EXPECT_TRUE(d.addPoint(DPoint(1, 0)));
    EXPECT_TRUE(d.crossesSegment(DPoint(0.5, -1), DPoint(0.5, 1)));
    EXPECT_FALSE(d.crossesSegment(DPoint(0.5, 0), DPoint(0.5, 1))); // touching only
    EXPECT_FALSE(d.crossesSegment(DPoint(2, -1), DPoint(2, 1)));
    EXPECT_TRUE(d.ownsPoint(DPoint(0.5, 0.05), 0.1));
    EXPECT_TRUE(d.addPoint(DPoint(1, 1)));
    EXPECT_FALSE(d.addPoint(DPoint(0.05, 0))); // back at the start: closes
    EXPECT_EQ(d.getCount(), 4);
    EXPECT_EQ(d.getPoint(3), DPoint(0, 0));
}

} // namespace
