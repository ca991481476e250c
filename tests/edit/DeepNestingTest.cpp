// Constructs nested far deeper than anyone types on purpose: what is typed in
// the deepest slot must still show on the page. The view is rendered into an
// image and the ink inside each slot's box is counted.
#include "EditSupport.h"
#include "tests/support/TestPaths.h"

#include "document/ECompList.h"
#include "framework/TCommandIds.h"
#include "math/Exponent.h"

#include <QImage>
#include <climits>

using namespace edittest;

namespace {

struct Ink {
    int pixels = 0;
    QRect bounds;
};

Ink inkIn(const QImage& image, const QRect& box)
{
    Ink ink;
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++ink.pixels;
                ink.bounds |= QRect(x, y, 1, 1);
            }
    return ink;
}

QImage renderView(QTarvolinWidget* view)
{
    view->resize(view->sizeHint().expandedTo(QSize(700, 500)));
    QImage image(view->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    view->render(&image);
    return image;
}

} // namespace

// Each exponent is two levels smaller than its base, so sixteen of them reach
// sizes that round to nothing; from some depth on the nested must stop
// shrinking rather than vanish or jump back to full size.
TEST_F(EditView, EveryLevelOfNestedExponentsLeavesInk)
{
    setParagraphs({{K::kEquation, "a"}});
    caret(0, 1);
    const int depth = 16;
    for (int i = 0; i < depth; ++i) {
        command(CommandId::Exponent);
        type("x");
    }
    const QImage image = renderView(view.get());
    image.save(tarvolinBuildPath("deep_exponents.png"));

    std::vector<ECompList*> nested;
    ETextComp* c = par(0)->getComponent(1);
    while (auto* exponent = dynamic_cast<Exponent*>(c)) {
        ECompList* list = exponent->getSlot();
        nested.push_back(list);
        c = list->getCount() > 1 ? list->getComponent(1) : nullptr;
    }
    ASSERT_EQ(int(nested.size()), depth);
    int previousHeight = INT_MAX;
    for (int i = 0; i < depth; ++i) {
        SCOPED_TRACE(i);
        // The slot's own x stands left of the deeper slot that follows it.
        QRect box = nested[i]->getExtendedLocation();
        if (i + 1 < depth)
            box.setRight(nested[i + 1]->getExtendedLocation().left() - 1);
        const Ink ink = inkIn(image, box);
        EXPECT_GE(ink.pixels, 4);
        EXPECT_LE(ink.bounds.height(), previousHeight);
        previousHeight = ink.bounds.height();
    }
}

// Fractions keep their level, so thirty of them typed with the command stand
// one in the other's numerator and the innermost is as legible as the first.
TEST_F(EditView, ThirtyNestedFractionsShowTheInnermostNumerator)
{
    setParagraphs({{K::kEquation, ""}});
    for (int i = 0; i < 30; ++i)
        command(CommandId::Fraction);
    type("x");
    const QImage image = renderView(view.get());
    const QRect caretBox = selection()->regionForm().boundingRect();
    const QRect innermost(caretBox.left() - 12, caretBox.top(), 12, caretBox.height());
    EXPECT_GE(inkIn(image, innermost).pixels, 8);
}
