// Component groups: delimiters that grow with their content, storage that is
// exactly the content's, the text forms, and the determinant rule.
#include "InlineTestSupport.h"

#include "document/TextStream.h"
#include "framework/TEditorFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>

using namespace inline_test;

namespace {
// With framed set, the stream writes the element in the form that readElement() can identify
// later. Without it, only the element's own body is written, which loadElement() cannot take.
QByteArray saveElement(EElement* e, bool framed)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TOutStream out(&buffer);
        if (framed)
            out.writeElement(e);
        else
            e->writeTo(&out);
    }
    return bytes;
}

// Expects bytes saved with framed set, and the caller owns the element returned.
EElement* loadElement(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, true);
    return in.readElement();
}
} // namespace

TEST(EComponentGroup, GroupAroundAnEmptyListShowsItsPlaceholder)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    ParenthesisGroup group;
    group.computeLayout(canvas.g.get());
    EXPECT_EQ(group.getLeftDelimiter().size, 1);
    // Both delimiters are equally wide and touch the content, so nothing else adds to the core
    // width.
    EXPECT_EQ(group.getCoreWidth(), group.getContent()->getWidth() + 2 * group.getLeftDelimiter().width);
    EXPECT_EQ(group.getRightDelimiter().character, QChar(')'));
    EXPECT_EQ(group.getRightDelimiter().ascent, group.getLeftDelimiter().ascent);
}

// Delimiters cover their content, grow with it and stay centred on it.
TEST(EComponentGroup, DelimitersGrowWithTheirContent)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    // Heights run from smaller than a normal character to far larger, so that small and strongly
    // enlarged delimiters are both covered.
    for (int height : {6, 20, 40, 80, 160, 320}) {
        for (int kind = 0; kind < 3; ++kind) {
            // The structure is exactly height pixels tall and centred 4 above the baseline: 20
            // gives -14 to 6, and 320 gives -164 to 156.
            TestStruct* tall = new TestStruct(10, -height / 2 - 4, height / 2 - 4);
            std::unique_ptr<EComponentGroup> group;
            if (kind == 0)
                group.reset(new ParenthesisGroup(tall));
            else if (kind == 1)
                group.reset(new BraceGroup(tall));
            else
                group.reset(new AbsoluteValueGroup(tall));
            group->computeLayout(canvas.g.get());
            const EBigCharData& d = group->getLeftDelimiter();
            // Ascents are negative, so "at most" means that the delimiter reaches at least as high
            // as the content.
            EXPECT_LE(d.ascent, tall->getAscent()) << kind << " " << height;
            EXPECT_GE(d.descent, tall->getDescent()) << kind << " " << height;
            // This compares the overhang above with the overhang below. An odd remainder cannot be
            // split evenly in whole pixels, hence the tolerance of 1.
            EXPECT_LE(std::abs((tall->getAscent() - d.ascent) - (d.descent - tall->getDescent())), 1);
            EXPECT_EQ(group->getAscent(), std::min(d.ascent, tall->getAscent()));
            group->setBasepoint(QPoint(40, 400));
            // The content starts right after the left delimiter and keeps the group's baseline.
            EXPECT_EQ(tall->getBasepoint(), QPoint(40 + d.width, 400));
        }
    }
}

TEST(EComponentGroup, UnchangedGroupKeepsItsLayoutUntilItsContentChanges)
{
    Canvas canvas;
    canvas.g->setStyle(EStyleDictionary::kMath);
    ParenthesisGroup group(makeList("x"));
    group.computeLayout(canvas.g.get());
    const int narrow = group.getWidth();
    group.computeLayout(canvas.g.get());
    EXPECT_EQ(group.getWidth(), narrow);
    appendText(group.getContent(), "yz", EStyleDictionary::kMath);
    // The mark is set on the content only and has to travel up to the group; otherwise the group
    // would keep its old width.
    group.getContent()->markChanged(true);
    EXPECT_TRUE(group.isChanged());
    group.computeLayout(canvas.g.get());
    EXPECT_GT(group.getWidth(), narrow);
    // A different size level lays it out again.
    const int normal = group.getWidth();
    // The content has not changed here, so the group has to notice the new size level by itself.
    // The push is undone at the end to leave the context balanced.
    canvas.g->pushDownSize(3);
    group.computeLayout(canvas.g.get());
    EXPECT_LT(group.getWidth(), normal);
    canvas.g->popDownSize();
}

TEST(EComponentGroup, TextFormsAndNavigation)
{
    ensureModel();
    struct Case {
        EComponentGroup* group;
        const char* text;
        const char* html;
    };
    // The table holds raw pointers; the loop takes over each group in turn and deletes it.
    const Case cases[] = {
        {new ParenthesisGroup(makeList("x")), "(x)", "(<i>x</i>)"},
        {new BraceGroup(makeList("1")), "[1]", "[1]"},
        {new AbsoluteValueGroup(makeList("x")), "|x|", "|<i>x</i>|"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EComponentGroup> g(c.group);
        TextStream out;
        g->writeToText(&out);
        EXPECT_EQ(out.getText(), c.text);
        EXPECT_EQ(g->HTMLForm(), QByteArray(c.html));
        // Passing null means entering the group from outside, from either end. With a single list
        // inside, both directions lead to it, and going on after it leads out, shown by null.
        EXPECT_EQ(g->after(nullptr), g->getContent());
        EXPECT_EQ(g->before(nullptr), g->getContent());
        EXPECT_EQ(g->after(g->getContent()), nullptr);
        EXPECT_EQ(g->getIndexOfList(g->getContent()), 0);
        EXPECT_TRUE(g->canReduce());
        EXPECT_TRUE(g->wantsToGrab());
        // The content passes events on to its group. The cast makes both sides of the comparison
        // the same pointer type.
        EXPECT_EQ(g->getContent()->getNextHandler(), static_cast<TEventHandler*>(g.get()));
    }
}

TEST(EComponentGroup, StoresExactlyItsContentAndReadsBackByTag)
{
    ensureModel();
    const TTypeDescriptor tags[] = {gTagParG, gTagBrac, gTagAbsV};
    for (const TTypeDescriptor& tag : tags) {
        std::unique_ptr<EComponentGroup> g;
        if (tag == gTagParG)
            g.reset(new ParenthesisGroup(makeList("x+1")));
        else if (tag == gTagBrac)
            g.reset(new BraceGroup(makeList("x+1")));
        else
            g.reset(new AbsoluteValueGroup(makeList("x+1")));
        // The body says nothing about the kind of group, so the three kinds store the same bytes
        // for the same content. Only the tag written by the framed form tells them apart, which is
        // why the reading below uses that form.
        EXPECT_EQ(saveElement(g.get(), false), saveElement(g->getContent(), false));
        std::unique_ptr<EElement> back(loadElement(saveElement(g.get(), true)));
        ASSERT_EQ(back->variety(), tag);
        auto* group = dynamic_cast<EComponentGroup*>(back.get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getContent()->stringForm(), "x+1");
    }
}

TEST(AbsoluteValueGroup, BarsAroundALoneMatrixHideItsBraces)
{
    ensureModel();
    auto* matrix = new TestStruct(20, -20, 10, true, gTagMatr);
    // The constructor checks its content and changes the matrix itself, so the effect shows on the
    // pointer kept by the test.
    AbsoluteValueGroup determinant(matrix);
    EXPECT_FALSE(matrix->showsBraces);

    auto* other = new TestStruct(20, -20, 10, true, gTagMatr);
    ECompList* two = new ECompList;
    two->appendElement(other);
    // One more character beside the matrix is enough to switch the rule off.
    appendText(two, "x", EStyleDictionary::kMath);
    AbsoluteValueGroup notAlone(two);
    EXPECT_TRUE(other->showsBraces);

    // The default constructor (used by reading) leaves the braces.
    AbsoluteValueGroup read;
    auto* third = new TestStruct(20, -20, 10, true, gTagMatr);
    // The matrix arrives after construction, when the constructor's check is already over.
    read.getContent()->appendElement(third);
    EXPECT_TRUE(third->showsBraces);
    std::unique_ptr<EElement> copy(read.clone(nullptr));
    // Cloning applies the rule again: the copied matrix loses its braces although the one it was
    // copied from still shows them.
    auto* copied =
        static_cast<TestStruct*>(static_cast<AbsoluteValueGroup*>(copy.get())->getContent()->getComponent(0));
    EXPECT_FALSE(copied->showsBraces);
}

TEST(EStructComp, CaretBesideAStructureAndPreferredInsertion)
{
    Canvas canvas;
    ECompList list;
    auto* s = new TestStruct(20, -10, 2);
    list.appendElement(s);
    list.computeLayout(canvas.g.get());
    list.setBasepoint(QPoint(100, 50));
    // A structure has two caret places, its left edge at 100 and its right edge at 100 + 20. The
    // caret's top is the baseline 50 less the ascent of 10.
    EXPECT_EQ(s->positionToRect(0).left(), 100);
    EXPECT_EQ(s->positionToRect(1).left(), 120);
    EXPECT_EQ(s->positionToRect(1).top(), 40);
    // Null is not one of its lists, and the answer is -1 rather than an index.
    EXPECT_EQ(s->getIndexOfList(nullptr), -1);
    // A click exactly on the middle puts the caret before, one pixel right after.
    EXPECT_EQ(s->shallowLocatePoint(QPoint(110, 45)), 0);
    EXPECT_EQ(s->shallowLocatePoint(QPoint(111, 45)), 1);
    auto caret = boost::dynamic_pointer_cast<ETextInsertion>(s->getPreferredInsertion());
    ASSERT_TRUE(caret);
    // For a plain structure the preferred caret stands after it, in position 1.
    EXPECT_EQ(caret->getPosition(), 1);
    // A group's preferred caret is at the end of its content.
    ParenthesisGroup g(makeList("ab"));
    caret = boost::dynamic_pointer_cast<ETextInsertion>(g.getPreferredInsertion());
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->getContainer(), g.getContent());
    EXPECT_EQ(caret->getPosition(), 2);
}

TEST(EContainer, LookupsWithoutADocumentAreNeutral)
{
    ensureModel();
    ECompList list;
    EXPECT_EQ(list.getParagraph(), nullptr);
    EXPECT_EQ(list.getTextFlow(), nullptr);
    EXPECT_EQ(list.getDocument(), nullptr);
    // -1 stands for "no position", since 0 would be a valid one.
    EXPECT_EQ(list.getNextPositionInFlow(), -1);
    ParenthesisGroup g;
    // The content does have a parent here, so the search goes up through the group and must still
    // end in null.
    EXPECT_EQ(g.getContent()->getDocument(), nullptr);
    EXPECT_FALSE(g.getContent()->respondsToCommand(100));
    EXPECT_EQ(g.getContent()->reactToCommand(100), nullptr);
}
