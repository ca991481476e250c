// Line breaking, justification and placement of paragraphs, and the block
// geometry of sections and of the document around them.
#include "DocModelSupport.h"

#include "document/EDocSection.h"
#include "document/ERefSource.h"
#include "document/ETextLayout.h"

#include <gtest/gtest.h>

using namespace docmodel;
using K = EParFormat::ParKind;

namespace {

class ParagraphLayout : public ::testing::Test {
protected:
    void SetUp() override { startModel(); }

    // Lays one paragraph out alone in a flow of the given width.
    void layOutAlone(EParagraph* p, int width)
    {
        ImageContext context(width);
        EGraphics* g = context.g();
        p->computeLayout(g);
        p->setOrigin(QPoint(0, 0), g);
    }

    // Each line as (first unit index, right end of its last entry).
    static std::vector<std::pair<size_t, int>> lines(EParagraph* p)
    {
        std::vector<std::pair<size_t, int>> out;
        const auto& l = p->getLayouts();
        for (size_t i = 0; i < l.size(); ++i) {
            if (!l[i]->isLineBreak())
                continue;
            size_t j = i + 1;
            while (j < l.size() && !l[j]->isLineBreak())
                ++j;
            const ETextLayout* last = l[j - 1];
            out.emplace_back(i, last->getBasepoint().x() + last->getWidth());
        }
        return out;
    }
};

} // namespace

TEST_F(ParagraphLayout, TextLinesEndFlushExceptTheLast)
{
    EParagraph p(K::kText);
    p.appendPlainText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    layOutAlone(&p, 120);
    const auto l = lines(&p);
    ASSERT_GT(l.size(), 2u);
    for (size_t i = 0; i + 1 < l.size(); ++i)
        EXPECT_EQ(l[i].second, 120) << "line " << i;
    EXPECT_EQ(l.back().second, 120); // ragged last line, its last box widened to the edge
    // Every line starts with a word: spaces stay at the end of the line they follow.
    for (const auto& line : l) {
        const auto* first = p.getLayouts()[line.first + 1];
        EXPECT_FALSE(first->isWhitespace());
    }
}

TEST_F(ParagraphLayout, AnOverlongWordStandsAloneOnItsLine)
{
    EParagraph p(K::kText);
    p.appendPlainText("a incomprehensibilities b");
    layOutAlone(&p, 30);
    const auto& units = p.getLayouts();
    // The long word opens a line of its own, and the next word a new one.
    int markers = 0;
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i]->isLineBreak()) {
            ++markers;
            ASSERT_LT(i + 1, units.size());
        }
    EXPECT_EQ(markers, 3);
}

TEST_F(ParagraphLayout, CentredAndLabelledKindsPlaceTheirLines)
{
    struct Case {
        K kind;
        bool centred;
    };
    for (const Case& c : {Case{K::kTitle, true}, Case{K::kDisplayed, true}, Case{K::kHeading, false},
                          Case{K::kCode, false}}) {
        EParagraph p(c.kind);
        p.appendPlainText("ab");
        layOutAlone(&p, 400);
        const auto& l = p.getLayouts();
        ASSERT_GE(l.size(), 2u);
        const int textStart = l[1]->getBasepoint().x();
        if (c.centred)
            EXPECT_GT(textStart, 150) << int(c.kind);
        else
            EXPECT_LT(textStart, 60) << int(c.kind);
    }
    // An equation's label stands at the right margin, a section's before the text.
    auto d = documentOf({{K::kEquation, "x"}, {K::kSection, "Intro"}});
    layOut(d.get());
    EXPECT_GT(paragraphAt(d.get(), 0)->getReference()->getBasepoint().x(), 300);
    EParagraph* section = paragraphAt(d.get(), 1);
    EXPECT_LT(section->getReference()->getBasepoint().x(), section->getLayouts()[1]->getBasepoint().x());
}

TEST_F(ParagraphLayout, SectionsStackColumnsAndTheDocumentAddsItsMargin)
{
    auto d = documentOf({{K::kText, "before"}});
    auto* section = new EDocSection(2);
    section->getElement(0)->getAllParagraphs()[0]->appendPlainText("left column text that wraps a little");
    section->getElement(1)->getAllParagraphs()[0]->appendPlainText("right");
    d->getFlow()->appendElement(section);
    layOut(d.get());
    const int s = 2 * d->margin() / 4; // the margin is twice the spacing
    const QRect left = section->getElement(0)->getCoreLocation();
    const QRect right = section->getElement(1)->getCoreLocation();
    EXPECT_EQ(left.top(), section->getOrigin().y() + s);
    EXPECT_LT(left.right(), right.left());
    EXPECT_EQ(section->getHeight(), std::max(left.height(), right.height()) - 1 + 2 * s);
    EXPECT_EQ(d->getCoreLocation().topLeft(), QPoint(0, 0));
    EXPECT_EQ(d->getFlow()->getOrigin(), QPoint(d->margin(), d->margin()));
}
