// The named-character table: how typed characters are classed and named, the
// way back from names to characters, and that lookups leave the table as it
// was.
#include "parsers/UnicodeDictionary.h"
#include <gtest/gtest.h>

namespace {

// Checks the character table in both directions against a list of sample characters, then over the
// whole 16-bit range. The tests share the one instance that getInstance() returns, so a lookup
// that added an entry could change what later tests see; one test guards against that. Another
// shuts the table down, and so each test fetches the instance afresh instead of keeping a pointer.
struct CharCase {
    unsigned short code;
    UnicodeDictionary::CharClass cls;
    const char* name;
};

const CharCase charCases[] = {
    {'x', UnicodeDictionary::Letter, "x"},
    {'Q', UnicodeDictionary::Letter, "Q"},
    {'_', UnicodeDictionary::Letter, "_"},
    {'7', UnicodeDictionary::Digit, "7"},
    {'<', UnicodeDictionary::Relation, "<"},
    {'=', UnicodeDictionary::Relation, "="},
    {0x2264, UnicodeDictionary::Relation, "<="},
    {0x2265, UnicodeDictionary::Relation, ">="},
    {0x03B1, UnicodeDictionary::NamedSymbol, "kxAlpha"},
    {0x03C0, UnicodeDictionary::NamedSymbol, "kxPi"},
    {0x03C9, UnicodeDictionary::NamedSymbol, "kxOmega"},
    {0x03A9, UnicodeDictionary::NamedSymbol, "kxCapOmega"},
    {0x221E, UnicodeDictionary::NamedSymbol, "kxInfinity"},
    {0x212F, UnicodeDictionary::NamedSymbol, "kxE"},
    {0x2148, UnicodeDictionary::NamedSymbol, "kxI"},
    // Not in the table: operators, the Greek letters that look Latin.
    {'+', UnicodeDictionary::Unknown, ""},
    {'(', UnicodeDictionary::Unknown, ""},
    {0x03B9, UnicodeDictionary::Unknown, ""},
    {0x03BF, UnicodeDictionary::Unknown, ""},
    {0x0391, UnicodeDictionary::Unknown, ""},
    {0x00D7, UnicodeDictionary::Unknown, ""},
};

} // namespace

TEST(UnicodeDictionary, ClassesAndNamesCharacters)
{
    UnicodeDictionary* d = UnicodeDictionary::getInstance();
    for (const CharCase& c : charCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(d->getClass(c.code), c.cls);
        EXPECT_EQ(d->translateCharacter(c.code), c.name);
    }
}

TEST(UnicodeDictionary, TranslatesEveryNameBackToItsCharacter)
{
    UnicodeDictionary* d = UnicodeDictionary::getInstance();
    for (const CharCase& c : charCases) {
        // Unknown rows all have the empty name, which cannot lead back to a single character.
        if (c.cls == UnicodeDictionary::Unknown)
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(d->containsName(c.name));
        EXPECT_EQ(d->translateName(c.name), c.code);
    }
    // The whole table is inverse: every code that has a name maps back to itself.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        // The counter is wider than the 16-bit code: an unsigned short would wrap from 0xFFFF to 0
        // and the loop would not end. Codes without a name are passed over, and the assertion
        // stops at the first mismatch.
        std::string name = d->translateCharacter(static_cast<unsigned short>(code));
        if (!name.empty())
            ASSERT_EQ(d->translateName(name), code) << name;
    }
}

TEST(UnicodeDictionary, LookupsOfUnknownEntriesAddNothing)
{
    UnicodeDictionary* d = UnicodeDictionary::getInstance();
    EXPECT_FALSE(d->containsName("pi"));
    EXPECT_FALSE(d->containsName("sin"));
    EXPECT_EQ(d->translateName("notAName"), 0);
    // Asked again after translateName() has failed on the same name, to show that the failed
    // lookup did not insert it.
    EXPECT_FALSE(d->containsName("notAName"));
    EXPECT_EQ(d->translateCharacter('+'), "");
    EXPECT_EQ(d->getClass('+'), UnicodeDictionary::Unknown);
    // The empty name is what '+' translated to above, and it must not have become an entry either.
    EXPECT_FALSE(d->containsName(""));
}

TEST(UnicodeDictionary, ShutDownIsRepeatableAndRebuildsAFullTable)
{
    UnicodeDictionary::getInstance();
    // The call above makes sure there is a table to drop; the second shutdown then runs with none.
    UnicodeDictionary::shutDown();
    UnicodeDictionary::shutDown();
    UnicodeDictionary* d = UnicodeDictionary::getInstance();
    EXPECT_EQ(d->translateName("kxCapOmega"), 0x03A9);
    EXPECT_EQ(d->getClass('z'), UnicodeDictionary::Letter);
}
