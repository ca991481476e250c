// Regrouping a selected run of terms of a sum, product, dot product or logical
// or (markMovers) and melting it back (clearMovers), on terms whose positions
// lie in one line of components.
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ETextContainer* const line = reinterpret_cast<ETextContainer*>(0x1000);

class GroupableTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptNode::init(); }
    void TearDown() override { ScriptNode::shutDown(); }

    static ScriptPosition* span(int start, int end)
    {
        return new ScriptPosition(PComponentIterator(line, start), PComponentIterator(line, end));
    }
    // Terms named a, b, c ... at the given [start, end) ranges.
    static std::vector<ScriptNode*> terms(const std::vector<std::pair<int, int>>& ranges)
    {
        std::vector<ScriptNode*> nodes;
        char name = 'a';
        for (auto r : ranges)
            nodes.push_back(
                new ScriptSymbolObject(span(r.first, r.second), new ScriptString(std::string(1, name++))));
        return nodes;
    }
    // The tree as text; a trailing * marks a mover.
    static std::string show(ScriptNode* node)
    {
        auto* object = dynamic_cast<ScriptObject*>(node);
        std::string mark = object && object->isMover() ? "*" : "";
        if (auto* symbol = dynamic_cast<ScriptSymbolObject*>(node))
            return symbol->text() + mark;
        auto* composite = dynamic_cast<ScriptCompositeObject*>(node);
        std::string text = composite->getClass() + mark + "(";
        bool first = true;
        for (ScriptNode* arg : composite->getArgs()->elements()) {
            text += (first ? "" : ",") + show(arg);
            first = false;
        }
        return text + ")";
    }
};

TEST_F(GroupableTest, MarkingSelectsARunOfTerms)
{
    // a+b+c+d as seven components: the terms at 0, 2, 4 and 6.
    const std::vector<std::pair<int, int>> oneEach{{0, 1}, {2, 3}, {4, 5}, {6, 7}};
    // The same four terms two components wide with one operator between them.
    const std::vector<std::pair<int, int>> wide{{0, 2}, {3, 5}, {6, 8}, {9, 11}};
    const struct {
        std::vector<std::pair<int, int>> layout;
        int a, b;
        const char* marked;
        bool regrouped;
    } cases[] = {
        {oneEach, 2, 5, "plus(a,plus*(b,c),d)", true},
        {oneEach, 2, 7, "plus(a,plus*(b,c,d))", true},
        {oneEach, 0, 3, "plus(plus*(a,b),c,d)", true},
        {oneEach, 0, 7, "plus*(a,b,c,d)", false},
        {oneEach, 2, 3, "plus(a,b*,c,d)", false},
        {oneEach, 1, 6, "plus(a,plus*(b,c),d)",
         true}, // a ends exactly at the start, d starts exactly at the end
        {wide, 4, 7, "plus(a,plus*(b,c),d)", true}, // cuts into b and c: both whole
        {wide, 2, 9, "plus(a,plus*(b,c),d)", true}, // a ends at 2, d starts at 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        auto* sum = new ScriptSumObject(span(0, c.layout.back().second), terms(c.layout));
        EXPECT_EQ(sum->markMovers(c.a, c.b), c.regrouped);
        EXPECT_EQ(show(sum), c.marked);
        EXPECT_EQ(sum->isSubgrouped(), c.regrouped);
        sum->clearMovers();
        EXPECT_EQ(show(sum), "plus(a,b,c,d)");
        EXPECT_FALSE(sum->isSubgrouped());
    }
}

TEST_F(GroupableTest, SubgroupSpansItsTermsAndSurvivesSweeps)
{
    auto* sum = new ScriptSumObject(span(0, 7), terms({{0, 1}, {2, 3}, {4, 5}, {6, 7}}));
    sum->validate();
    ASSERT_TRUE(sum->markMovers(2, 5));
    auto* subgroup = dynamic_cast<ScriptSumObject*>(sum->secondArg());
    ASSERT_NE(subgroup, nullptr);
    ASSERT_TRUE(subgroup->hasPosition());
    EXPECT_EQ(subgroup->getPosition()->getStart().getIndex(), 2);
    EXPECT_EQ(subgroup->getPosition()->getEnd().getIndex(), 5);
    EXPECT_EQ(sum->childContainingRange(2, 5), subgroup);
    ScriptNode::cleanUp();
    EXPECT_EQ(show(sum), "plus(a,plus*(b,c),d)");
    sum->clearMovers();
    ScriptNode::cleanUp();
    EXPECT_EQ(show(sum), "plus(a,b,c,d)");
}

TEST_F(GroupableTest, EachOperatorRegroupsIntoItsOwnKind)
{
    const struct {
        const char* kind;
        std::function<ScriptGroupableObject*(std::vector<ScriptNode*>)> make;
    } cases[] = {
        {"plus", [](std::vector<ScriptNode*> t) { return new ScriptSumObject(span(0, 5), t); }},
        {"times", [](std::vector<ScriptNode*> t) { return new ScriptProductObject(span(0, 5), t); }},
        {"dot", [](std::vector<ScriptNode*> t) { return new ScriptDotObject(span(0, 5), t); }},
        {"or", [](std::vector<ScriptNode*> t) { return new ScriptOrObject(span(0, 5), t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ScriptGroupableObject* object = c.make(terms({{0, 1}, {2, 3}, {4, 5}}));
        ASSERT_TRUE(object->markMovers(2, 5));
        std::string k = c.kind;
        EXPECT_EQ(show(object), k + "(a," + k + "*(b,c))");
        // A copy of a regrouped object is an ordinary nested object.
        auto* copy = dynamic_cast<ScriptGroupableObject*>(object->clone());
        EXPECT_FALSE(copy->isSubgrouped());
        EXPECT_EQ(show(copy), show(object));
        EXPECT_FALSE(copy->hasPosition());
    }
}

TEST_F(GroupableTest, TermsWithoutPositionsMarkTheWhole)
{
    auto* sum = new ScriptSumObject(
        std::vector<ScriptNode*>{new ScriptSymbolObject("a"), new ScriptSymbolObject("b")});
    EXPECT_FALSE(sum->markMovers(0, 1));
    EXPECT_TRUE(sum->isMover());
    // A range past every term marks the whole object too.
    auto* other = new ScriptSumObject(span(0, 3), terms({{0, 1}, {2, 3}}));
    EXPECT_FALSE(other->markMovers(5, 6));
    EXPECT_EQ(show(other), "plus*(a,b)");
}

} // namespace
