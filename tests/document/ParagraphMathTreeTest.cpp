// The math of a laid-out equation paragraph parsed into an expression tree:
// what a cross-reference stands for in it, and how the tree finds the
// sub-expression under a point of the page once the model has started.
#include "DocModelSupport.h"

#include "document/ERefSource.h"
#include "document/EReference.h"
#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PMathParser.h"

#include <gtest/gtest.h>

using namespace docmodel;
using K = EParFormat;

namespace {

class ParagraphMathTree : public ::testing::Test {
protected:
    void SetUp() override { startModel(); }

    static std::string symbolName(ScriptNode* node)
    {
        auto* symbol = dynamic_cast<ScriptSymbolObject*>(node);
        return symbol ? symbol->getValue()->getText() : std::string("<not a symbol>");
    }
    // The middle of the components start .. end - 1 on the paragraph's line.
    static QPoint middleOf(EParagraph* p, int start, int end)
    {
        const QRect a = p->positionToRect(start);
        const QRect b = p->positionToRect(end);
        return QPoint((a.left() + b.left()) / 2, (a.top() + a.bottom()) / 2);
    }

    ScriptEnable nodes_;
};

} // namespace

TEST_F(ParagraphMathTree, AReferenceInAnEquationIsTheUnknownSymbol)
{
    auto d = documentOf({{K::kEquation, ""}, {K::kEquation, ""}});
    paragraphAt(d.get(), 0)->appendMathText("y");
    EParagraph* p = paragraphAt(d.get(), 1);
    p->appendMathText("x+");
    p->appendComponent(paragraphAt(d.get(), 0)->getReference()->makeReference());
    layOut(d.get());

    PMathParser parser(p, true);
    ScriptNode* tree = parser.doParse();
    EXPECT_FALSE(parser.hasErrors());
    auto* sum = dynamic_cast<ScriptCompositeObject*>(tree);
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->argCount(), 2);
    EXPECT_EQ(symbolName(sum->firstArg()), "x");
    EXPECT_EQ(symbolName(sum->secondArg()), "unknown");
    // The symbol knows where the reference stands.
    auto* unknown = dynamic_cast<ScriptObject*>(sum->secondArg());
    ASSERT_TRUE(unknown && unknown->getPosition());
    EXPECT_EQ(unknown->getPosition()->getStart().getIndex(), 2);
    EXPECT_EQ(unknown->getPosition()->getEnd().getIndex(), 3);
}

TEST_F(ParagraphMathTree, ThePointUnderASubExpressionFindsIt)
{
    auto d = documentOf({{K::kEquation, ""}});
    EParagraph* p = paragraphAt(d.get(), 0);
    p->appendMathText("ab+cd");
    layOut(d.get());

    PMathParser parser(p, true);
    ScriptNode* tree = parser.doParse();
    ASSERT_FALSE(parser.hasErrors());
    auto* sum = dynamic_cast<ScriptCompositeObject*>(tree);
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->argCount(), 2);

    const struct {
        int start, end;
        ScriptNode* expected;
    } cases[] = {{0, 2, sum->firstArg()}, {3, 5, sum->secondArg()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const QPoint inside = middleOf(p, c.start, c.end);
        EXPECT_TRUE(sum->containsPoint(inside));
        EXPECT_EQ(sum->childContaining(inside), c.expected);
    }
    // Over the operator, and far off the line, no argument is hit.
    EXPECT_EQ(sum->childContaining(middleOf(p, 2, 3)), nullptr);
    const QRect line = p->positionToRect(0);
    EXPECT_EQ(sum->childContaining(QPoint(line.left() + 2, line.bottom() + 500)), nullptr);
}
