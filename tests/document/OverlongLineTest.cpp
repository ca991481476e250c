// Lines wider than the page. An overlong unit stands alone on its line and
// runs on past the page's right edge, never past its left one, and the boxes
// around it (its paragraph, the document's laid-out size) take it in, so that
// a view can reach every character of it. Lines that fit keep their places.
#include "DocModelSupport.h"

#include "document/ERefSource.h"
#include "document/ETextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace docmodel;
using K = EParFormat::ParKind;

namespace {

// The page of ImageContext: 504 points, a point a pixel.
constexpr int kPage = 504;

// Digits 1 to 9 and 0 over and over, n of them.
QString digits(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + (i + 1) % 10);
    return s;
}

// The boxes of what a paragraph draws: its units but the line markers, and
// its label.
std::vector<QRect> drawnBoxes(const EParagraph* p)
{
    std::vector<QRect> boxes;
    for (const ETextLayout* unit : p->getLayouts())
        if (!unit->isLineBreak())
            boxes.push_back(unit->getCoreLocation());
    if (p->getReference())
        boxes.push_back(p->getReference()->getCoreLocation());
    return boxes;
}

int rightmost(const std::vector<QRect>& boxes)
{
    int right = std::numeric_limits<int>::min();
    for (const QRect& r : boxes)
        right = std::max(right, r.right());
    return right;
}

// A paragraph of the kind holding the math, between two short lines of text.
std::unique_ptr<EDocument> between(K kind, const QString& math)
{
    auto d = documentOf({{K::kText, "before"}, {kind, QString()}, {K::kText, "after"}});
    paragraphAt(d.get(), 1)->appendMathText(math);
    return d;
}

class OverlongLine : public ::testing::Test {
protected:
    void SetUp() override { startModel(); }
};

} // namespace

// A number of 200 digits is one unit several pages wide: on a line of its
// own in every kind of paragraph. Centred kinds used to centre it on the page
// as if it fitted, so that half its overflow went left of the page where no
// view or printer reaches; every kind had the rest stand outside the
// paragraph's box and the document's size, past the view's right edge.
TEST_F(OverlongLine, EveryKindKeepsTheLineRightOfThePagesLeftEdgeAndInsideItsBoxes)
{
    for (K kind : {K::kTitle, K::kDisplayed, K::kEquation, K::kText, K::kHeading, K::kSection,
                   K::kEnumeration, K::kSubEnumeration, K::kItemized, K::kSubItemized, K::kCode}) {
        SCOPED_TRACE(int(kind));
        auto d = between(kind, digits(200));
        layOut(d.get());
        const EParagraph* p = paragraphAt(d.get(), 1);
        const int left = d->getFlow()->getOrigin().x();
        const std::vector<QRect> boxes = drawnBoxes(p);
        int widest = 0;
        for (const QRect& r : boxes)
            widest = std::max(widest, r.width());
        ASSERT_GT(widest, 2 * kPage) << "the number is wider than the page";
        const QRect box = p->getCoreLocation();
        const QSize size = d->layoutSize();
        for (const QRect& r : boxes) {
            EXPECT_GE(r.left(), left) << "a unit starts left of the page";
            EXPECT_TRUE(box.contains(r))
                << "a unit at " << r.left() << ".." << r.right() << " lies outside its paragraph's box "
                << box.left() << ".." << box.right();
            EXPECT_LT(r.right(), size.width()) << "a unit lies outside the document's size";
        }
        // The paragraphs around it keep the page's width.
        EXPECT_EQ(paragraphAt(d.get(), 0)->getCoreLocation().width(),
                  paragraphAt(d.get(), 2)->getCoreLocation().width());
    }
}

// An equation's label stands at the right margin of its first line; when
// that line runs on past the page, the label follows it instead of hiding
// digits under it.
TEST_F(OverlongLine, AnEquationsLabelFollowsAFirstLineThatRunsPastThePage)
{
    auto d = between(K::kEquation, digits(200));
    layOut(d.get());
    const EParagraph* p = paragraphAt(d.get(), 1);
    ASSERT_NE(p->getReference(), nullptr);
    std::vector<QRect> units = drawnBoxes(p);
    units.pop_back();
    const QRect label = p->getReference()->getCoreLocation();
    EXPECT_GT(label.left(), rightmost(units));
    EXPECT_LE(label.bottom(), p->getCoreLocation().bottom());
}

// Lines no wider than the page stand where they did: a centred line that is
// just narrower than the page, and an equation's line too wide for the room
// between the label insets but not for the page, which stays on the page.
TEST_F(OverlongLine, LinesThatFitThePageKeepThePageWidth)
{
    ImageContext context;
    const int inset = context.g()->getLabelInset();
    struct Case {
        const char* name;
        K kind;
        int room; // the width the number is to come near
    };
    const Case cases[] = {
        {"a title just narrower than the page", K::kTitle, kPage},
        {"displayed math just narrower than the page", K::kDisplayed, kPage},
        {"an equation wider than the room between its insets", K::kEquation, kPage - inset},
        {"text just narrower than the page", K::kText, kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width of a digit in the kind's size, from a line of 200.
        auto probe = between(c.kind, digits(200));
        layOut(probe.get());
        const double digit = drawnBoxes(paragraphAt(probe.get(), 1)).front().width() / 200.0;
        ASSERT_GT(inset, 2 * digit);
        auto d = between(c.kind, digits(int(c.room / digit) - 1));
        layOut(d.get());
        const EParagraph* p = paragraphAt(d.get(), 1);
        const int left = d->getFlow()->getOrigin().x();
        std::vector<QRect> units = drawnBoxes(p);
        if (p->getReference())
            units.pop_back();
        ASSERT_EQ(units.size(), 1u) << "the number is one unit on one line";
        if (c.kind == K::kEquation)
            EXPECT_GT(units.front().width(), kPage - 2 * inset) << "too wide for the room between the insets";
        EXPECT_GE(units.front().left(), left);
        EXPECT_LE(units.front().right(), left + kPage);
        EXPECT_EQ(p->getCoreLocation().width(), paragraphAt(d.get(), 0)->getCoreLocation().width());
        EXPECT_EQ(d->layoutSize().width(), d->getFlow()->getCoreLocation().right() + d->margin() + 1);
    }
}
