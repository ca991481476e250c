// Styles and text preferences, and the shared character components they own.
#include "InlineTestSupport.h"

#include "document/ECharacterComp.h"
#include "document/TextPrefs.h"
#include "document/TextStream.h"

#include <QSettings>
#include <iterator>
#include <set>

using namespace inline_test;

TEST(TextPrefs, DefaultsAndWriteBack)
{
    // TextPrefs reads the stored settings, as the last checks of this test rely on, so values left
    // from an earlier run would hide the built-in defaults.
    QSettings().clear();
    TextPrefs prefs;
    EXPECT_EQ(prefs.textFont, "STIXGeneral");
    EXPECT_EQ(prefs.mathFont, "STIXGeneral");
    EXPECT_EQ(prefs.italicFont, "STIXGeneral");
    EXPECT_EQ(prefs.boldFont, "STIXGeneral");
    EXPECT_EQ(prefs.codeFont, "Courier");

    // Built before codeFont changes, so the family found in the kCode entry at the end shows that
    // setBaseFonts also refreshes entries that already exist.
    EStyleDictionary dictionary(&prefs);
    prefs.codeFont = "DejaVu Sans Mono";
    dictionary.setBaseFonts(&prefs);
    QSettings s;
    // All five keys must be stored, although codeFont is the only preference that was altered.
    for (const char* key :
         {"font/textFont", "font/mathFont", "font/italicFont", "font/boldFont", "font/codeFont"})
        EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_EQ(TextPrefs().codeFont, "DejaVu Sans Mono");
    EXPECT_EQ(dictionary.findEntry(EStyleDictionary::kCode)->getFamily(), "DejaVu Sans Mono");
    // Without this, the changed code font would stay in the settings and reach other tests that
    // build a TextPrefs.
    QSettings().clear();
}

TEST(EStyleDictionary, EntriesFlagsAndLookups)
{
    ensureModel();
    // Valid ids run from 0 to 4. The values just outside either end give null from findEntry,
    // while entryOrMath falls back to the math style, so its result can be used without a null
    // check.
    EXPECT_EQ(gStyles->findEntry(5), nullptr);
    EXPECT_EQ(gStyles->findEntry(-1), nullptr);
    EXPECT_EQ(gStyles->findEntry(3), gStyles->getMathStyle());
    EXPECT_EQ(gStyles->entryOrMath(99), gStyles->getMathStyle());
    for (short id = 0; id < 5; ++id) {
        EStyleEntry* e = gStyles->findEntry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getId(), id);
        EXPECT_EQ(e->getFont(12)->weight(), id == EStyleDictionary::kBold ? 75 : 50) << id;
        EXPECT_EQ(e->getFont(12)->italic(), id == EStyleDictionary::kItalic) << id;
        // This compares pointers, not font values: the second request for size 12 must answer the
        // same object as the first.
        EXPECT_EQ(e->getFont(12), e->getFont(12)) << "one cached font per size";
    }
}

TEST(EStyleEntry, CharactersAreSharedPerStyle)
{
    ensureModel();
    EStyleEntry* math = gStyles->getMathStyle();
    EStyleEntry* text = gStyles->getDefaultStyle();
    // These are pointer comparisons too. Since one object stands for every x of a style, changing
    // it in place would restyle all of them, which is why setStyle below has to return another
    // component.
    EXPECT_EQ(math->getComponent('x'), math->getComponent('x'));
    EXPECT_EQ(math->getComponent(QChar(0x03B1)), math->getComponent(QChar(0x03B1)));
    EXPECT_NE(math->getComponent('x'), text->getComponent('x'));
    // Restyling answers the other style's shared character and leaves the old one.
    ETextComp* x = math->getComponent('x');
    EXPECT_EQ(x->setStyle(text), text->getComponent('x'));
    EXPECT_EQ(x->getStyle(), EStyleDictionary::kMath);
}

// Every UTF-16 code unit, lone surrogates and the last units included, has
// exactly one character per style, whichever order they are first asked in.
TEST(EStyleEntry, EveryCodeUnitHasOneSharedCharacter)
{
    ensureModel();
    // A fresh entry instead of one from gStyles, so the codes are first requested in exactly the
    // order of the array, the highest unit before the lowest.
    EStyleEntry entry("STIXGeneral", false, false, EStyleDictionary::kText);
    const ushort codes[] = {0xFFFF, 0x0000, 0x007F, 0x0080, 0x00FF, 0x0100, 0x03B1, 0xD800,
                            0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFE, 0x01FF, 0x0041};
    std::set<ECharacterComp*> seen;
    for (ushort code : codes) {
        ECharacterComp* c = entry.getComponent(QChar(code));
        ASSERT_NE(c, nullptr) << code;
        EXPECT_EQ(c->getCharacter().unicode(), code);
        EXPECT_EQ(c->getStyleEntry(), &entry);
        seen.insert(c);
    }
    // The set drops repeated pointers, so two codes sharing one object would leave fewer than the
    // 15 listed.
    EXPECT_EQ(seen.size(), std::size(codes)) << "no two codes share a character";
    // Later requests, after neighbouring codes were made, answer the same objects.
    for (ushort code : codes) {
        // Flipping the lowest bit gives the neighbour, 0x0080 to 0x0081 for example. The cast is
        // needed because the exclusive-or yields an int.
        EXPECT_EQ(entry.getComponent(QChar(ushort(code ^ 1)))->getCharacter().unicode(), ushort(code ^ 1));
        EXPECT_EQ(seen.count(entry.getComponent(QChar(code))), 1u) << code;
        EXPECT_EQ(entry.getComponent(QChar(code))->getCharacter().unicode(), code);
    }
}

TEST(ECharacterComp, WhitespaceTextAndHTMLForms)
{
    ensureModel();
    struct Case {
        ushort code;
        bool whitespace;
        const char* html;
    };
    // A tab counts as whitespace and becomes two spaces in HTML. The non-breaking space 0xA0 does
    // not count as whitespace and, like other characters outside ASCII here, is written as a
    // decimal reference: 0x03B1 is 945.
    const Case cases[] = {
        {'a', false, "a"},      {' ', true, " "},        {9, true, "  "},
        {'"', false, "&quot;"}, {'&', false, "&amp;"},   {'<', false, "&lt;"},
        {'>', false, "&gt;"},   {0xA0, false, "&#160;"}, {0x03B1, false, "&#945;"},
    };
    for (const Case& c : cases) {
        ETextComp* comp = gStyles->getMathStyle()->getComponent(QChar(c.code));
        EXPECT_EQ(comp->isWhitespace(), c.whitespace) << c.code;
        EXPECT_EQ(comp->HTMLForm(), QByteArray(c.html)) << c.code;
        TextStream out;
        comp->writeToText(&out);
        // Plain text keeps the character itself, so a tab stays a tab and the markup characters
        // are not escaped.
        EXPECT_EQ(out.getText(), QString(QChar(c.code)));
    }
}

TEST(TextStream, WritesCharactersStringsAndBreaks)
{
    TextStream s;
    s.writeCharacter('a');
    // A null string adds nothing: in the expected text the alpha follows the a directly.
    s.writeString(nullptr);
    // These two bytes are the UTF-8 form of U+03B1 and must arrive as one character, not two.
    s.writeString("\xCE\xB1");
    s.writeQString("bc");
    s.writeParagraphBreak();
    EXPECT_EQ(s.getText(), QString("a") + QChar(0x03B1) + "bc\n");
}
