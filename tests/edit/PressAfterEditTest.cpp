// A press after an edit: wherever the last key went, the next press puts the
// caret in the paragraph under it, and what is typed next lands there. An
// edit re-lays out only the paragraph it changed, so the flow's box must
// still hold the paragraphs it did not visit.
#include "EditSupport.h"

#include "document/WordLayout.h"

#include <algorithm>

using namespace edittest;

namespace {

class PressAfterEdit : public EditView {
protected:
    // Inside the paragraph's first word, as a user clicks into a line.
    void pressInto(int paragraph)
    {
        const std::vector<ETextLayout*>& units = par(paragraph)->getLayouts();
        const auto word = std::find_if(units.begin(), units.end(),
                                       [](ETextLayout* u) { return dynamic_cast<WordLayout*>(u); });
        ASSERT_NE(word, units.end()) << paragraph;
        press((*word)->getCoreLocation().center());
    }
};

} // namespace

TEST_F(PressAfterEdit, TypingLandsInTheParagraphPressedAfterAnEditInAny)
{
    const std::vector<QString> lines = {"line one", "line two", "line three", "line four"};
    // Paragraphs counted from 1, as the user counts lines.
    const struct {
        int edited;
        int pressed;
    } cases[] = {{1, 3}, {1, 4}, {1, 2}, {2, 4}, {3, 1}, {4, 1}, {2, 3}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "edited " << c.edited << ", pressed " << c.pressed);
        setParagraphs(
            {{K::kText, lines[0]}, {K::kText, lines[1]}, {K::kText, lines[2]}, {K::kText, lines[3]}});
        const int documentHeight = doc()->layoutSize().height();
        pressInto(c.edited - 1);
        type("Z");
        // The flow's box holds every paragraph, the ones the edit did not
        // lay out again too, and the document is as high as before.
        EXPECT_GE(flow()->getCoreLocation().bottom(), par(3)->getCoreLocation().bottom());
        EXPECT_EQ(doc()->layoutSize().height(), documentHeight);
        pressInto(c.pressed - 1);
        type("W");
        // A second press and key there, as after any number of presses.
        pressInto(c.pressed - 1);
        type("W");
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            QString got = text(i);
            const int zs = got.count(QLatin1Char('Z'));
            const int ws = got.count(QLatin1Char('W'));
            EXPECT_EQ(zs, i == c.edited - 1 ? 1 : 0) << got.toStdString();
            EXPECT_EQ(ws, i == c.pressed - 1 ? 2 : 0) << got.toStdString();
            // Each landed inside the first word, where the press was.
            for (const QChar typed : {QLatin1Char('Z'), QLatin1Char('W')})
                if (got.contains(typed))
                    EXPECT_LT(got.lastIndexOf(typed), got.indexOf(QLatin1Char(' '))) << got.toStdString();
            got.remove(QLatin1Char('Z')).remove(QLatin1Char('W'));
            EXPECT_EQ(got, lines[size_t(i)]);
        }
    }
}
