// Grouping of components into words, spaces and chunks, the word's typeface
// rules, and hit-testing that inverts caret positions.
#include "InlineTestSupport.h"

#include "document/ChunkLayout.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"

using namespace inline_test;

namespace {

// Describes the units of a list: "w:text" per word, "s:n" per space run,
// "S" per structure, "c(...)" per chunk.
std::string describe(ETextLayout* u)
{
    if (auto* w = dynamic_cast<WordLayout*>(u))
        return "w:" + w->getText().toStdString();
    // The end is exclusive, so the difference is the number of components in the run, not its
    // width.
    if (auto* s = dynamic_cast<SpaceLayout*>(u))
        return "s:" + std::to_string(s->getEnd() - s->getStart());
    // Both halves are described recursively, so a chunk inside a chunk shows its nesting, as in
    // "c(c(w:x,S),S)".
    if (auto* c = dynamic_cast<ChunkLayout*>(u))
        return "c(" + describe(c->getFirst()) + "," + describe(c->getSecond()) + ")";
    return "S";
}

std::string describe(const std::vector<ETextLayout*>& units)
{
    std::string out;
    for (ETextLayout* u : units)
        out += (out.empty() ? "" : " ") + describe(u);
    return out;
}

} // namespace

TEST(BuildLayouts, GroupsWordsSpacesAndChunks)
{
    ensureModel();
    struct Case {
        const char* text;
        short style;
        const char* units;
    };
    // In math style a word breaks between letters and other characters: "2xy+1" gives 2, xy and
    // +1, the digit staying with the plus sign. Text style keeps "x2" whole. A run counts
    // components, so a tab is s:1 while three blanks are s:3.
    const Case cases[] = {
        {"2xy+1", EStyleDictionary::kMath, "w:2 w:xy w:+1"},
        {"x2", EStyleDictionary::kMath, "w:x w:2"},
        {"x2", EStyleDictionary::kText, "w:x2"},
        {"sin x", EStyleDictionary::kText, "w:sin s:1 w:x"},
        {"a   b", EStyleDictionary::kMath, "w:a s:3 w:b"},
        {"a\tb", EStyleDictionary::kCode, "w:a s:1 w:b"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ECompList> list(makeList(c.text, c.style));
        std::vector<ETextLayout*> units;
        list->buildLayouts(units);
        EXPECT_EQ(describe(units), c.units) << c.text;
        // buildLayouts is called directly here and fills a local vector, so the test has to
        // release each unit itself, through layoutFree.
        for (ETextLayout* u : units)
            u->layoutFree();
    }
    // A text-style space beside a code-style space makes two runs.
    std::unique_ptr<ECompList> mixed(makeList(" ", EStyleDictionary::kText));
    appendText(mixed.get(), " ", EStyleDictionary::kCode);
    std::vector<ETextLayout*> units;
    mixed->buildLayouts(units);
    EXPECT_EQ(describe(units), "s:1 s:1");
    for (ETextLayout* u : units)
        u->layoutFree();
    // An empty container has no units.
    ECompList empty;
    // The vector still holds the two units released above; they are dropped so that the check sees
    // only what the empty list adds.
    units.clear();
    empty.buildLayouts(units);
    EXPECT_TRUE(units.empty());
}

TEST(BuildLayouts, NonBreakingStructuresGlueToThePreviousUnit)
{
    ensureModel();
    ECompList list;
    // The last argument decides the gluing: structures made with false join the unit before them,
    // the one made with true starts its own. With nothing before it, even a false one stands
    // alone.
    list.appendElement(new TestStruct(5, -5, 0, false)); // alone at the start
    appendText(&list, "x", EStyleDictionary::kMath);
    list.appendElement(new TestStruct(5, -5, 0, false)); // x squared
    list.appendElement(new TestStruct(3, -9, 0, false)); // and a prime
    appendText(&list, " ", EStyleDictionary::kMath);
    list.appendElement(new TestStruct(5, -5, 0, false)); // after a space
    // It follows a chunk that it could have joined, so its separate S in the result comes from the
    // true flag alone.
    list.appendElement(new TestStruct(5, -5, 0, true));
    std::vector<ETextLayout*> units;
    list.buildLayouts(units);
    // Chunks grow to the right by wrapping: x and its first structure form a chunk, which then
    // becomes the first half of the chunk with the second structure. A space run can be a first
    // half as well.
    EXPECT_EQ(describe(units), "S c(c(w:x,S),S) c(s:1,S) S");
    // The checks below index up to units[3], so a wrong count has to stop the test here.
    ASSERT_EQ(units.size(), 4u);
    // Positions count the components of the list. The leading structure is 0, x and its two
    // structures are 1 to 3, the space and the next structure are 4 and 5, and the breaking one is
    // 6.
    EXPECT_EQ(units[1]->getStart(), 1);
    EXPECT_EQ(units[1]->getEnd(), 4);
    EXPECT_EQ(units[3]->getStart(), 6);
    for (ETextLayout* u : units)
        u->layoutFree();
}

TEST(WordLayout, MathWordsAreItalicExceptFunctionNames)
{
    Canvas canvas;
    struct Case {
        QString text;
        bool italic;
    };
    // The match with function names is case-sensitive, so "Sin" is italic, and "exp" and "log" are
    // treated as ordinary letters. Lowercase Greek slants while the capital U+0393 stays upright,
    // as do digits and operators.
    const Case cases[] = {
        {"sin", false},
        {"ln", false},
        {"lim", false},
        {"arctan", false},
        {"Sin", true},
        {"exp", true},
        {"log", true},
        {"x", true},
        {QString(QChar(0x03B1)) + QChar(0x03B2), true},
        {QString(QChar(0x0393)), false},
        {"2", false},
        {"+", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ECompList> list(makeList(c.text));
        list->computeLayout(canvas.g.get());
        // Each text has to form a single unit, since only the first one is examined.
        ASSERT_EQ(list->getLayouts().size(), 1u) << c.text.toStdString();
        auto* word = dynamic_cast<WordLayout*>(list->getLayouts()[0]);
        ASSERT_NE(word, nullptr);
        // The check reads the style chosen for drawing the word as a whole, which can differ from
        // the style its characters were made with.
        EXPECT_EQ(word->getDrawStyle() == EStyleDictionary::kItalic, c.italic) << c.text.toStdString();
    }
}

TEST(WordLayout, ItalicWordsAreOnePixelWiderThanTheirAdvance)
{
    Canvas canvas;
    std::unique_ptr<ECompList> list(makeList("xyz"));
    list->computeLayout(canvas.g.get());
    auto* word = dynamic_cast<WordLayout*>(list->getLayouts()[0]);
    // measureString uses the style currently set on the graphics, so italic must be selected first
    // to measure the word as it is drawn.
    canvas.g->setStyle(EStyleDictionary::kItalic);
    const int advance = canvas.g->measureString("xyz");
    EXPECT_EQ(word->getCoreWidth(), advance + 1);
    // The widths are cumulative, one per prefix. The extra pixel is added to the last one only:
    // the width after x is the plain advance.
    EXPECT_EQ(word->getWidths().back(), advance + 1);
    EXPECT_EQ(word->getWidths()[0], canvas.g->measureString("x"));
}

// The hit-test answers the largest prefix whose width does not exceed the
// distance into the word.
TEST(WordLayout, PrefixWithinFindsTheLargestPrefixThatFits)
{
    // Entry i is the width of the first i + 1 characters. The repeated 12 stands for a third
    // character that adds no width, so a distance of 12 has to answer 3, not 2, while 11 still
    // answers 1.
    const std::vector<int> widths = {5, 12, 12, 20, 31};
    struct Case {
        int distance;
        int count;
    };
    // Each width is tested at its exact value and mostly one below it, because a prefix fits when
    // its width equals the distance. Distances before the word give 0 and those past its end give
    // the full count.
    const Case cases[] = {
        {-3, 0}, {0, 0},  {4, 0},  {5, 1},  {6, 1},  {11, 1},  {12, 3},
        {13, 3}, {19, 3}, {20, 4}, {30, 4}, {31, 5}, {500, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordLayout::prefixWithin(widths, c.distance), c.count) << c.distance;
    // No widths means no prefix, whatever the distance. With the single width 7, the answer
    // changes between 6 and 7.
    EXPECT_EQ(WordLayout::prefixWithin({}, 10), 0);
    EXPECT_EQ(WordLayout::prefixWithin({7}, 6), 0);
    EXPECT_EQ(WordLayout::prefixWithin({7}, 7), 1);
}

TEST(SpaceLayout, TabsCountTwoSpaces)
{
    Canvas canvas;
    std::unique_ptr<ECompList> spaces(makeList(" ", EStyleDictionary::kText));
    std::unique_ptr<ECompList> tab(makeList("\t", EStyleDictionary::kText));
    spaces->computeLayout(canvas.g.get());
    tab->computeLayout(canvas.g.get());
    EXPECT_GT(spaces->getWidth(), 0);
    // Both lists use the text style, so the two widths come from the same font and can be compared
    // exactly.
    EXPECT_EQ(tab->getWidth(), 2 * spaces->getWidth());
    // A click on the left half of the tab puts the caret before it.
    tab->setBasepoint(QPoint(0, 50));
    // One pixel left of the tab's middle still belongs to the caret before it; near the right edge
    // the caret after it is nearer. The y of 48 lies just above the basepoint at 50.
    EXPECT_EQ(tab->shallowLocatePoint(QPoint(tab->getWidth() / 2 - 1, 48)), 0);
    EXPECT_EQ(tab->shallowLocatePoint(QPoint(tab->getWidth() - 1, 48)), 1);
}

// Every caret position of a mixed line is found again by a hit-test at the
// caret's left edge, and carets advance left to right.
TEST(TextContainer, HitTestingInvertsCaretPositions)
{
    Canvas canvas;
    // The styles group the same characters differently: "x2" is one word in text style and two in
    // math. The inversion must hold whichever units the line is split into.
    for (short style : {EStyleDictionary::kText, EStyleDictionary::kMath, EStyleDictionary::kCode}) {
        std::unique_ptr<ECompList> list(makeList("ab cd", style));
        list->appendElement(new TestStruct(14, -10, 3, true));
        appendText(list.get(), "x2\t+y", style);
        list->appendElement(new TestStruct(9, -6, 2, false));
        list->computeLayout(canvas.g.get());
        list->setBasepoint(QPoint(20, 100));
        int lastLeft = -1;
        // The line has 12 components, five characters and a structure twice over, and therefore 13
        // caret positions: the one after the last component is included.
        for (int p = 0; p <= list->getCount(); ++p) {
            const QRect caret = list->positionToRect(p);
            EXPECT_GE(caret.left(), lastLeft) << p;
            lastLeft = caret.left();
            // Two positions with the same left edge would ask for the same point and get one
            // answer. This check therefore also requires distinct edges, which the ordering check
            // alone would let pass.
            EXPECT_EQ(list->shallowLocatePoint(QPoint(caret.left(), 98)), p)
                << "style " << style << " p " << p;
        }
        // The line starts at x = 20, so a point at 0 lies before it and gives the first position.
        // A point 50 past its right end gives the last.
        EXPECT_EQ(list->shallowLocatePoint(QPoint(0, 98)), 0);
        EXPECT_EQ(list->shallowLocatePoint(QPoint(20 + list->getWidth() + 50, 98)), list->getCount());
    }
}

TEST(TextContainer, PositionToRectAfterTheLastUnitIsAnsweredByIt)
{
    Canvas canvas;
    std::unique_ptr<ECompList> list(makeList("ab"));
    list->computeLayout(canvas.g.get());
    list->setBasepoint(QPoint(0, 50));
    // With the basepoint at x = 0, a caret's left edge equals its distance into the line. Position
    // 7 lies beyond the two components and is held to the right edge instead of failing.
    EXPECT_EQ(list->positionToRect(2).left(), list->getWidth());
    EXPECT_EQ(list->positionToRect(7).left(), list->getWidth());
}
