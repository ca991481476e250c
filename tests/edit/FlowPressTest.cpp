// Presses at the edges of sections: the band at a section's top and bottom,
// and the margin above or below a flow that starts or ends with one, put the
// caret between blocks, where a paragraph can be started.
#include "EditSupport.h"

#include "document/EDocSection.h"
#include "document/ETextFlowInsertion.h"

using namespace edittest;

namespace {

class FlowPress : public EditView {
protected:
    // The flow index of the caret between blocks, or -1 for any other selection.
    int flowCaret() const
    {
        auto* caret = dynamic_cast<ETextFlowInsertion*>(view->getSelection().get());
        return caret && caret->getFlow() == flow() ? caret->getIndex() : -1;
    }
    // Paragraphs "before" and "after" around a two-column section, or the
    // section alone when bare.
    void build(bool bare)
    {
        setParagraphs({{K::kText, "before"}, {K::kText, "after"}});
        // The view's selection leaves first: its handler chain runs through
        // the paragraph it sits in, which may be freed here.
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        if (bare) {
            flow()->removeElement(1)->free();
            flow()->removeElement(0)->free();
        }
        flow()->insertElement(bare ? 0 : 1, new EDocSection(2));
        layout();
        view->setSelection(boost::shared_ptr<ESelection>(), true);
    }
    QRect box(int block) const { return flow()->getElement(block)->getExtendedLocation(); }
};

} // namespace

TEST_F(FlowPress, TheBandsAtASectionsEdgesGiveTheCaretBetweenBlocks)
{
    build(false);
    const QRect s = box(1);
    const int x = s.left() + s.width() / 4;
    const struct {
        int y;
        int index;
    } cases[] = {{s.top(), 1}, {s.top() + 3, 1}, {s.bottom(), 2}, {s.bottom() - 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        press(QPoint(x, c.y));
        EXPECT_EQ(flowCaret(), c.index);
    }
    // Inside the section, and inside the neighbouring paragraphs away from
    // the section, the press goes to the block.
    for (const QPoint& p : {QPoint(x, s.center().y()), box(0).center(), box(2).center()}) {
        press(p);
        EXPECT_EQ(flowCaret(), -1);
        EXPECT_NE(view->getSelection(), nullptr);
    }
}

TEST_F(FlowPress, AboveOrBelowAFlowOfOneSectionGivesItsEnds)
{
    build(true);
    const QRect s = box(0);
    press(QPoint(s.center().x(), s.top() - 40));
    EXPECT_EQ(flowCaret(), 0);
    press(QPoint(s.center().x(), s.bottom() + 40));
    EXPECT_EQ(flowCaret(), 1);
}
