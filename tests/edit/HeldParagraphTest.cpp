// Paragraphs an undo step holds outside the document: the paragraph a join
// took out, the one a split made and its undo took back. Their components
// have moved to the paragraph that stays, where later steps may delete them
// for good (a calculation's answer takes its placeholder's place and the
// placeholder is gone); a held paragraph that still named them among its
// layout units would reach freed memory when it comes back.
#include "EditOracles.h"
#include "EditSupport.h"

#include "math/Fraction.h"

#include <functional>

namespace {

using edittest::EditView;
using edittest::K;

class HeldParagraph : public EditView {};

TEST_F(HeldParagraph, NamesNoComponentItGaveAway)
{
    struct Case {
        const char* name;
        // Answers the paragraph the step leaves held outside the document.
        std::function<EParagraph*()> step;
    };
    const std::vector<Case> cases = {
        {"a paragraph joined to the one above",
         [this] {
             EParagraph* joined = par(1);
             caret(1, 0), key(Qt::Key_Backspace);
             return joined;
         }},
        {"a split undone",
         [this] {
             caret(1, 1), key(Qt::Key_Return, "\r");
             EParagraph* made = par(2);
             undoOnce();
             return made;
         }},
    };
    for (const Case& c : cases) {
        setParagraphs({{K::kText, "above"}, {K::kDisplayed, "a"}});
        par(1)->appendComponent(new Fraction);
        par(1)->markChanged(true);
        layout();
        EParagraph* held = c.step();
        ASSERT_EQ(held->getFlow() ? held->getFlow()->indexOf(held) : -1, -1) << c.name;
        EXPECT_EQ(editrun::unitTextFault(held), "") << c.name;
    }
}

} // namespace
