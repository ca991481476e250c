// Slots wider than the page. A numerator, a radicand or a cell holding a
// number of 120 digits is laid out at its own width, as it would be on a page
// wide enough for it: every digit at its place. Its construct then stands as
// any unit wider than the page does, alone on its line, right of the page's
// left edge, and inside its paragraph's box and the document's laid-out
// size, so that a view reaches every digit and printing scales the line.
#include "MathTestSupport.h"
#include "tests/document/DocModelSupport.h"
#include "tests/support/WideSlots.h"

#include "document/ETextLayout.h"

namespace overlongslot {

using namespace mathtest;
using namespace docmodel;
using K = EParFormat::ParKind;

// The page of ImageContext: 504 points, a point a pixel.
constexpr int kPage = 504;
// A page on which the number fits.
constexpr int kRoomyPage = 20000;

// A document of a line of text, the paragraph of the given kind holding
// "k=" and the construct, and another line of text; laid out on a page of
// the given width.
struct Laid {
    std::unique_ptr<EDocument> document;
    EStructComp* construct = nullptr;
};

Laid layOutKind(const wideslots::Kind& kind, K parKind, int page)
{
    Laid laid;
    laid.document = documentOf({{K::kText, "before"}, {parKind, QString()}, {K::kText, "after"}});
    laid.construct = wideslots::appendTo(paragraphAt(laid.document.get(), 1), kind, wideslots::number(120));
    ImageContext context(page);
    laid.document->computeLayout(context.g());
    return laid;
}

class OverlongSlot : public MathFixture {
protected:
    void SetUp() override { startModel(); }
};

// Each caret place of the slot stands where it stands on a page the number
// fits, measured from the construct's left edge: the digits are drawn at
// their own places. The slot used to be one small gray box instead, all its
// caret places at the box's middle.
TEST_F(OverlongSlot, EveryDigitHasItsPlaceAsOnAPageItFits)
{
    for (const wideslots::Kind& kind : wideslots::kKinds) {
        for (K parKind : {K::kDisplayed, K::kText, K::kEquation}) {
            SCOPED_TRACE(std::string(kind.name) + " in paragraph kind " + std::to_string(int(parKind)));
            const Laid narrow = layOutKind(kind, parKind, kPage);
            const Laid roomy = layOutKind(kind, parKind, kRoomyPage);
            const ECompList* slot = kind.slot(narrow.construct);
            const ECompList* fits = kind.slot(roomy.construct);
            ASSERT_GT(fits->getWidth(), kPage) << "the number is wider than the page";
            EXPECT_EQ(slot->getWidth(), fits->getWidth());
            EXPECT_EQ(narrow.construct->getCoreWidth(), roomy.construct->getCoreWidth());
            const int left = narrow.construct->getCoreLocation().left();
            const int roomyLeft = roomy.construct->getCoreLocation().left();
            for (int i = 0; i <= slot->getCount(); ++i) {
                EXPECT_EQ(slot->positionToRect(i).left() - left, fits->positionToRect(i).left() - roomyLeft)
                    << "the caret at " << i;
                if (HasFailure())
                    break;
            }
        }
    }
}

// The construct runs on right of the page's left edge, inside its
// paragraph's box and the document's size; the lines around keep the page.
TEST_F(OverlongSlot, TheConstructStaysRightOfThePagesLeftEdgeAndInsideItsBoxes)
{
    for (const wideslots::Kind& kind : wideslots::kKinds) {
        for (K parKind : {K::kTitle, K::kDisplayed, K::kText, K::kEquation}) {
            SCOPED_TRACE(std::string(kind.name) + " in paragraph kind " + std::to_string(int(parKind)));
            const Laid laid = layOutKind(kind, parKind, kPage);
            EDocument* d = laid.document.get();
            const QRect construct = laid.construct->getCoreLocation();
            ASSERT_GT(construct.width(), kPage);
            EXPECT_GE(construct.left(), d->getFlow()->getOrigin().x())
                << "the construct starts left of the page";
            const QRect box = paragraphAt(d, 1)->getCoreLocation();
            EXPECT_TRUE(box.contains(construct))
                << "the construct at " << construct.left() << ".." << construct.right()
                << " lies outside its paragraph's box " << box.left() << ".." << box.right();
            EXPECT_LT(construct.right(), d->layoutSize().width());
            const QRect slot = kind.slot(laid.construct)->getCoreLocation();
            EXPECT_TRUE(construct.contains(slot));
            EXPECT_EQ(paragraphAt(d, 0)->getCoreLocation().width(),
                      paragraphAt(d, 2)->getCoreLocation().width());
        }
    }
}

} // namespace overlongslot
