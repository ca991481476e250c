// Component lists: storage as character blocks, positions kept in bounds,
// text and HTML forms, and the one-line layout.
#include "InlineTestSupport.h"

#include "document/ECharacterBlock.h"
#include "document/ECompListInsertion.h"
#include "document/ECompListRange.h"
#include "document/ETextLayout.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <QDataStream>

using namespace inline_test;

namespace {

// The inner scope destroys the stream before the bytes are returned, so anything it still writes
// on destruction is included. Only the list's own body is written here, with no frame around it,
// and load() expects exactly that form.
QByteArray save(ECompList* list)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TOutStream out(&buffer);
        list->writeTo(&out);
    }
    return bytes;
}

// The caller owns the returned list. QBuffer needs a modifiable array, hence the copy, and both
// buffer and copy must outlive the stream that reads them.
ECompList* load(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, true);
    ECompList* list = new ECompList;
    list->readFrom(&in);
    return list;
}

// Little-endian helpers for building stored bytes by hand.
void putInt(QByteArray& b, qint32 v)
{
    // The lowest byte goes first: 3100 is 0x0C1C and becomes 1C 0C 00 00. The mask keeps negative
    // values to one byte per step.
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void putShort(QByteArray& b, qint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// A list body holding one character block of the given style and text.
QByteArray blockBody(qint16 style, const QString& text)
{
    // The body is built on its own because its length must be written in front of it.
    QByteArray body;
    putShort(body, style);
    // The count is in UTF-16 units, so a surrogate pair counts as two.
    putInt(body, text.size());
    // Units above 0x7FFF turn negative in the cast, but putShort writes the same sixteen bits.
    for (QChar c : text)
        putShort(body, qint16(c.unicode()));
    QByteArray out;
    putInt(out, 3100);
    putInt(out, 1); // group of one element
    out.append("CBlk", 4);
    // The stored length is four more than the body. For "x+1" the body takes 2 + 4 + 6 = 12 bytes,
    // so 16 is written.
    putInt(out, 4 + body.size());
    out.append(body);
    return out;
}

std::vector<short> stylesOf(const ECompList* list)
{
    std::vector<short> styles;
    for (int i = 0; i < list->getCount(); ++i)
        styles.push_back(list->getComponent(i)->getStyle());
    return styles;
}

} // namespace

TEST(ECompListStorage, OneRunIsOneCharacterBlock)
{
    ensureModel();
    std::unique_ptr<ECompList> list(makeList("x+1"));
    // Comparing with bytes built by hand pins the stored format itself; a round trip alone would
    // also pass if writer and reader changed together.
    EXPECT_EQ(save(list.get()), blockBody(3, "x+1"));
    std::unique_ptr<ECompList> back(load(save(list.get())));
    ASSERT_EQ(back->getCount(), 3);
    // These are pointer comparisons: reading must find the existing character objects, not create
    // equal ones.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back->getComponent(i), list->getComponent(i)) << "the same shared character";
}

TEST(ECompListStorage, StylesAndStructuresSplitBlocksAndSurviveARoundTrip)
{
    ensureModel();
    ECompList list;
    appendText(&list, "a", EStyleDictionary::kMath);
    appendText(&list, "b", EStyleDictionary::kItalic);
    list.appendElement(new ParenthesisGroup(makeList("cd")));
    appendText(&list, "e f", EStyleDictionary::kText);
    std::unique_ptr<ECompList> back(load(save(&list)));
    // The blank in "e f" is a component too, so the count is 1 + 1 + 1 + 3.
    ASSERT_EQ(back->getCount(), 6);
    // Math is 3, italic 1 and text 0; the group in the third place reports 3 as well.
    EXPECT_EQ(stylesOf(back.get()), (std::vector<short>{3, 1, 3, 0, 0, 0}));
    EXPECT_EQ(back->getComponent(2)->variety(), gTagParG);
    // A structure belongs to one list, so reading has to point it at the new list and not leave it
    // without a parent.
    EXPECT_EQ(back->getComponent(2)->getParent(), back.get());
    EXPECT_TRUE(back->matches(&list));
    // Saving again compares every stored byte and so does not depend on what matches() takes into
    // account.
    EXPECT_EQ(save(back.get()), save(&list));
}

// Units beyond ASCII, a surrogate pair, lone surrogates and the highest units
// are stored as they are and read back as the style's shared characters.
TEST(ECompListStorage, EveryCodeUnitRoundTripsAsTheSharedCharacter)
{
    ensureModel();
    // The zero unit stands before the 'z', so code that took it for a terminator would lose the
    // last two of the twelve units.
    const ushort units[] = {'a',    0x00E9, 0x03B1, 0xD835, 0xDC00, 0xDC00,
                            0xD800, 0x2212, 0xFFFE, 0xFFFF, 0x0000, 'z'};
    // Appending unit by unit keeps the lone surrogates, which a conversion from another encoding
    // could replace.
    QString text;
    for (ushort u : units)
        text.append(QChar(u));
    for (short style : {EStyleDictionary::kMath, EStyleDictionary::kText}) {
        std::unique_ptr<ECompList> list(makeList(text, style));
        EXPECT_EQ(save(list.get()), blockBody(style, text)) << style;
        std::unique_ptr<ECompList> back(load(save(list.get())));
        ASSERT_EQ(back->getCount(), text.size());
        // The expected character is looked up under the same style, because each style entry has
        // its own set of shared characters.
        for (int i = 0; i < text.size(); ++i)
            EXPECT_EQ(back->getComponent(i), gStyles->findEntry(style)->getComponent(text.at(i)))
                << style << " " << units[i];
    }
}

TEST(ECompListStorage, EmptyListIsAnEmptyGroup)
{
    ensureModel();
    ECompList empty;
    // An empty list takes eight bytes, the leading number and a zero count, with no character
    // block after them.
    QByteArray expected;
    putInt(expected, 3100);
    putInt(expected, 0);
    EXPECT_EQ(save(&empty), expected);
    std::unique_ptr<ECompList> back(load(expected));
    EXPECT_EQ(back->getCount(), 0);
}

// A stored style id outside the style table is clamped to the math style, so
// every character read points to a real style.
TEST(ECompListStorage, OutOfRangeBlockStylesAreClamped)
{
    ensureModel();
    struct Case {
        qint16 stored;
        short read;
    };
    // Styles 0 to 4 are kept, and 5 is the first one replaced by 3. The stored -1 checks the lower
    // bound, which a test against the upper limit alone would miss.
    for (const Case& c : {Case{0, 0}, Case{4, 4}, Case{5, 3}, Case{7, 3}, Case{-1, 3}, Case{32767, 3}}) {
        std::unique_ptr<ECompList> list(load(blockBody(c.stored, "ab")));
        ASSERT_EQ(list->getCount(), 2) << c.stored;
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(list->getComponent(i), nullptr);
            EXPECT_EQ(list->getComponent(i)->getStyle(), c.read) << c.stored;
        }
        // The character must be the shared one of the clamped style, not merely one that reports
        // its number.
        EXPECT_EQ(list->getComponent(0), gStyles->findEntry(c.read)->getComponent('a'));
    }
}

// Carets and ranges handed out by a list never point outside it.
TEST(ECompListPositions, InsertionsAndRangesAreBoundsChecked)
{
    ensureModel();
    std::unique_ptr<ECompList> two(makeList("ab"));
    ECompList empty;
    struct Case {
        ECompList* list;
        int asked;
        int given;
    };
    // A caret may stand after the last component, so position 2 is valid in a list of two, while 5
    // is pulled back to 2 and negative positions become 0.
    const Case cases[] = {
        {&empty, 5, 0},     {&empty, -2, 0},   {two.get(), 5, 2},
        {two.get(), -1, 0}, {two.get(), 1, 1}, {two.get(), 2, 2},
    };
    for (const Case& c : cases) {
        auto caret = boost::dynamic_pointer_cast<ECompListInsertion>(c.list->positionToInsertion(c.asked));
        ASSERT_TRUE(caret);
        EXPECT_EQ(caret->getPosition(), c.given) << c.asked;
        EXPECT_EQ(caret->getList(), c.list);
    }
    // Both ends are clamped separately: -3 becomes 0 and 9 becomes 2.
    auto range = boost::dynamic_pointer_cast<ECompListRange>(two->rangeToSelection(-3, 9));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->getFrom(), 0);
    EXPECT_EQ(range->getTo(), 2);
    range = boost::dynamic_pointer_cast<ECompListRange>(two->rangeToSelection(0, 1));
    // The end would move from 1 to 6 and stops at 2. The next call starts from there, and 2 - 9
    // stops at 0, so the range is empty but not reversed.
    range->expandBy(5);
    EXPECT_EQ(range->getTo(), 2);
    range->expandBy(-9);
    EXPECT_EQ(range->getTo(), 0);
}

TEST(ECompList, StylesSeparatorsAndStrings)
{
    ensureModel();
    ECompList empty;
    // With no components to ask, the list answers with the math style.
    EXPECT_EQ(empty.getStyle(), 3);
    std::unique_ptr<ECompList> mixed(makeList("ab"));
    appendText(mixed.get(), "c", EStyleDictionary::kText);
    // Two math characters and one text character have no common style; 5 lies just past the real
    // ids 0 to 4 and reports the mixture.
    EXPECT_EQ(mixed->getStyle(), 5);
    EXPECT_EQ(mixed->getRangeStyle(0, 2), 3);
    // A range whose start lies after its end covers nothing and gives 3, like the empty list.
    EXPECT_EQ(mixed->getRangeStyle(2, 1), 3);
    // Only "a" and "b" are restyled. The whole list then reports 0 because "c" already had that
    // style.
    mixed->setRangeStyle(gStyles->getDefaultStyle(), 0, 2);
    EXPECT_EQ(mixed->getStyle(), 0);
    struct Case {
        const char* text;
        bool separator;
        bool equals;
    };
    // A blank and a slash count as separators but an asterisk does not. Only "a-b=c" has an equal
    // sign.
    for (const Case& c : {Case{"a b", true, false}, Case{"a/b", true, false}, Case{"a*b", false, false},
                          Case{"a-b=c", true, true}, Case{"ab", false, false}}) {
        std::unique_ptr<ECompList> list(makeList(c.text));
        EXPECT_EQ(list->containsSeparator(), c.separator) << c.text;
        EXPECT_EQ(list->containsEqualSign(), c.equals) << c.text;
        EXPECT_EQ(list->stringForm(), QString(c.text));
    }
    EXPECT_EQ(ECompList(2.5).stringForm(), "2.5");
    // Numbers are written with six significant digits, and 2.5 gets no trailing zeros.
    EXPECT_EQ(ECompList(1.0 / 3.0).stringForm(), "0.333333");
}

TEST(ECompList, HTMLFormItalicisesRunsOfMathLetters)
{
    ensureModel();
    struct Case {
        const char* text;
        short style;
        const char* html;
    };
    // Neighbouring letters share one pair of italic tags, while digits and operators stay outside.
    // Text style adds no tags, and "<" has to be escaped to remain visible as text.
    const Case cases[] = {
        {"x=y", EStyleDictionary::kMath, "<i>x</i>=<i>y</i>"},
        {"ab+1", EStyleDictionary::kMath, "<i>ab</i>+1"},
        {"ab", EStyleDictionary::kText, "ab"},
        {"a<b", EStyleDictionary::kMath, "<i>a</i>&lt;<i>b</i>"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ECompList> list(makeList(c.text, c.style));
        EXPECT_TRUE(list->hasHTMLForm());
        EXPECT_EQ(list->HTMLForm(), QByteArray(c.html)) << c.text;
    }
    ECompList withStruct;
    // One structure among the components is enough to rule out the HTML form for the whole list.
    withStruct.appendElement(new TestStruct(4, -4, 0));
    EXPECT_FALSE(withStruct.hasHTMLForm());
}

TEST(ECompListLayout, WidthsAddUpAndUnitsShareTheBaseline)
{
    Canvas canvas;
    std::unique_ptr<ECompList> list(makeList("f(x) = ab+c"));
    list->appendElement(new TestStruct(11, -15, 6));
    list->computeLayout(canvas.g.get());
    EXPECT_FALSE(list->needsLayout());
    int sum = 0;
    // Ascents are negative because y grows downwards, so the smallest value is the highest point.
    int minAscent = 0;
    int maxDescent = 0;
    for (ETextLayout* u : list->getLayouts()) {
        sum += u->getWidth();
        minAscent = std::min(minAscent, u->getAscent());
        maxDescent = std::max(maxDescent, u->getDescent());
    }
    EXPECT_EQ(list->getWidth(), sum);
    EXPECT_EQ(list->getAscent(), minAscent);
    EXPECT_EQ(list->getDescent(), maxDescent);
    // The structure is the tallest item here, so its -15 decides the ascent of the line.
    EXPECT_EQ(list->getAscent(), -15);
    list->setBasepoint(QPoint(30, 200));
    // Each unit begins where the one before it ends, starting from the list's own basepoint.
    int x = 30;
    for (ETextLayout* u : list->getLayouts()) {
        EXPECT_EQ(u->getBasepoint(), QPoint(x, 200));
        // Units report the height of the whole line, not just that of their own characters.
        EXPECT_EQ(u->getAscent(), list->getAscent());
        EXPECT_EQ(u->getDescent(), list->getDescent());
        x += u->getWidth();
    }
    list->markChanged(true);
    EXPECT_TRUE(list->needsLayout());
}

TEST(ECompListLayout, EmptyListsByBoxType)
{
    Canvas canvas;
    ECompList framed;
    framed.computeLayout(canvas.g.get());
    EXPECT_EQ(framed.getWidth(), 6);
    EXPECT_EQ(framed.getAscent(), -12);
    EXPECT_EQ(framed.getDescent(), 0);
    ECompList invisible;
    // The box type is set before the layout is computed, since the size of an empty list depends
    // on it: no width, but still 4 pixels of height.
    invisible.setBoxType(ELineLayout::kInvisibleBox);
    invisible.computeLayout(canvas.g.get());
    EXPECT_EQ(invisible.getWidth(), 0);
    EXPECT_EQ(invisible.getHeight(), 4);
    // A clone has the default box type again.
    std::unique_ptr<ECompList> copy(static_cast<ECompList*>(invisible.clone(nullptr)));
    EXPECT_EQ(copy->getBoxType(), ELineLayout::kGrayFrameBox);
}

// A list wider than the line is laid out as on a line wide enough for it,
// every character drawn at its own place: it used to show as one gray box,
// which hid what it held on screen, on paper and in the HTML pictures.
TEST(ECompListLayout, ATooWideListKeepsItsContentAtItsWidth)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    Canvas roomy;
    std::unique_ptr<ECompList> fits(makeList(letters));
    fits->computeLayout(roomy.g.get());
    Canvas canvas(96, 400, 200, 30); // 40 pixels of line
    std::unique_ptr<ECompList> list(makeList(letters));
    list->computeLayout(canvas.g.get());
    // This guards the test itself: if the letters fitted the narrow line, the comparisons below
    // would prove nothing.
    ASSERT_GT(fits->getWidth(), canvas.g->getMaxWidth());
    EXPECT_EQ(list->getWidth(), fits->getWidth());
    EXPECT_EQ(list->getAscent(), fits->getAscent());
    list->setBasepoint(QPoint(0, 50));
    fits->setBasepoint(QPoint(0, 50));
    // There is one more caret position than there are letters, hence the "<=".
    for (int i = 0; i <= letters.size(); ++i)
        EXPECT_EQ(list->positionToRect(i), fits->positionToRect(i)) << "the caret at " << i;
    // The caret before "z" marks the left edge of that letter. One pixel further right, and 5
    // above the baseline, the click must find index 25.
    const QRect last = list->positionToRect(letters.size() - 1);
    EXPECT_EQ(list->shallowLocatePoint(QPoint(last.left() + 1, 45)), letters.size() - 1);
}

TEST(ECompListLayout, StretchingWidensBothSidesAndResets)
{
    Canvas canvas;
    std::unique_ptr<ECompList> list(makeList("ab+c"));
    list->computeLayout(canvas.g.get());
    const int w = list->getWidth();
    list->expandLeft(3);
    list->expandRight(3);
    EXPECT_EQ(list->getWidth(), w + 6);
    list->setBasepoint(QPoint(10, 40));
    // The basepoint marks the left edge of the stretched area, so the first unit starts 3 pixels
    // further in, at 13.
    EXPECT_EQ(list->getExtendedLocation().left(), 10);
    EXPECT_EQ(list->getLayouts().front()->getBasepoint().x(), 13);
    list->resetToCore();
    EXPECT_EQ(list->getWidth(), w);
}

TEST(ECompList, PlainTextAndCloning)
{
    ensureModel();
    ECompList list;
    appendText(&list, "a+", EStyleDictionary::kMath);
    list.appendElement(new AbsoluteValueGroup(makeList("x")));
    list.appendElement(new BraceGroup(makeList("y")));
    TextStream out;
    list.writeToText(&out);
    // BraceGroup writes square brackets, not curly ones.
    EXPECT_EQ(out.getText(), "a+|x|[y]");
    std::unique_ptr<ECompList> copy(static_cast<ECompList*>(list.clone(nullptr)));
    TextStream copied;
    copy->writeToText(&copied);
    EXPECT_EQ(copied.getText(), out.getText());
    // The structure at index 2 is copied and gets the clone as its parent, while plain characters
    // such as the one at index 0 stay shared between both lists.
    EXPECT_NE(copy->getComponent(2), list.getComponent(2));
    EXPECT_EQ(copy->getComponent(0), list.getComponent(0));
    EXPECT_EQ(copy->getComponent(2)->getParent(), copy.get());
}
