// The LaTeX character and operator-name tables: every classic row byte for
// byte (with the rows mended so that LaTeX prints them), the rows added so
// that no palette or dictionary character is lost, the forms each row takes
// in running text and in math, and the thirty operator names.
#include "document/EHTMLWriter.h"
#include "export/TeXCharInfo.h"
#include "export/TeXNameInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One expected row of the character table. Only the mode and the raw text are checked against it;
// the separate text and math forms have their own test below.
struct Row {
    // One UTF-16 unit, so a character above 0xFFFF has no place in these rows.
    ushort code;
    // Compared as a plain number. In the rows below, 0 goes with accented and special Latin
    // letters and the underscore, 1 with punctuation, Greek and most signs, 2 with relations and
    // the two circled operators, 3 with tab and space.
    int mode;
    // Compared to the last space. The space after a command such as \AE ends its name, so that a
    // letter written next is not read as part of it; 0x21D2 has two of them.
    const char* text;
};

// The classic rows, in the order of their modes.
const Row kClassicRows[] = {
    {0x005F, 0, "\\_"},
    {0x00C0, 0, "\\`{A}"},
    {0x00C3, 0, "\\~{A}"},
    {0x00C4, 0, "\\\"{A}"},
    {0x00C5, 0, "\\.{A}"},
    {0x00C6, 0, "\\AE "},
    {0x00C7, 0, "\\c{C}"},
    {0x00C9, 0, "\\'{E}"},
    {0x00D1, 0, "\\~{N}"},
    {0x00D5, 0, "\\~{O}"},
    {0x00D6, 0, "\\\"{O}"},
    {0x00D8, 0, "\\O "},
    {0x00DC, 0, "\\\"{U}"},
    {0x00DF, 0, "\\ss "},
    {0x00E0, 0, "\\`{a}"},
    {0x00E1, 0, "\\'{a}"},
    {0x00E2, 0, "\\^{a}"},
    {0x00E3, 0, "\\~{a}"},
    {0x00E5, 0, "\\.{a}"},
    {0x00E6, 0, "\\ae "},
    {0x00E7, 0, "\\c{c}"},
    {0x00E8, 0, "\\`{e}"},
    {0x00E9, 0, "\\'{e}"},
    {0x00EA, 0, "\\^{e}"},
    {0x00EB, 0, "\\\"{e}"},
    {0x00EC, 0, "\\`{i}"},
    {0x00ED, 0, "\\'{i}"},
    {0x00EE, 0, "\\^{i}"},
    {0x00EF, 0, "\\\"{i}"},
    {0x00F1, 0, "\\~{n}"},
    {0x00F2, 0, "\\`{o}"},
    {0x00F3, 0, "\\'{o}"},
    {0x00F4, 0, "\\^{o}"},
    {0x00F5, 0, "\\~{o}"},
    {0x00F8, 0, "\\o "},
    {0x00F9, 0, "\\`{u}"},
    {0x00FA, 0, "\\'{u}"},
    {0x00FB, 0, "\\^{u}"},
    {0x00FC, 0, "\\\"{u}"},
    {0x00FF, 0, "\\\"{y}"},
    {0x0152, 0, "\\OE "},
    {0x0153, 0, "\\oe "},
    {0x0021, 1, "!"},
    {0x0022, 1, "\""},
    {0x0023, 1, "\\#"},
    {0x0024, 1, "\\$"},
    {0x0025, 1, "\\%"},
    {0x0026, 1, "\\&"},
    {0x0027, 1, "'"},
    {0x0028, 1, "("},
    {0x0029, 1, ")"},
    {0x002A, 1, "*"},
    {0x002B, 1, "+"},
    {0x002C, 1, ","},
    {0x002D, 1, "-"},
    {0x002E, 1, "."},
    {0x002F, 1, "/"},
    {0x003A, 1, ":"},
    {0x003B, 1, ";"},
    {0x0040, 1, "@"},
    {0x005B, 1, "["},
    {0x005C, 1, "\\backslash "},
    {0x005D, 1, "]"},
    {0x005E, 1, "\\^{}"},
    {0x0060, 1, "`"},
    {0x007B, 1, "\\{"},
    {0x007D, 1, "\\}"},
    {0x00A1, 1, "!`"},
    {0x00A2, 1, "\\cents "},
    {0x00A3, 1, "\\pounds "},
    {0x00A7, 1, "\\S "},
    {0x00A9, 1, "\\copyright "},
    {0x00AA, 1, "\\b{a}"},
    {0x00AC, 1, "\\neg "},
    {0x00AE, 1, "\\R "},
    {0x00B0, 1, "\\deg "},
    {0x00B1, 1, "\\pm "},
    {0x00B6, 1, "\\P "},
    {0x00BA, 1, "\\b{o}"},
    {0x00BF, 1, "?`"},
    {0x00D7, 1, "\\times "},
    {0x00F7, 1, "\\div "},
    {0x0393, 1, "\\Gamma "},
    {0x0394, 1, "\\Delta "},
    {0x0398, 1, "\\Theta "},
    {0x039B, 1, "\\Lambda "},
    {0x039E, 1, "\\Xi "},
    {0x03A0, 1, "\\Pi "},
    {0x03A3, 1, "\\Sigma "},
    {0x03A6, 1, "\\Phi "},
    {0x03A8, 1, "\\Psi "},
    {0x03A9, 1, "\\Omega "},
    {0x03B1, 1, "\\alpha "},
    {0x03B2, 1, "\\beta "},
    {0x03B3, 1, "\\gamma "},
    {0x03B4, 1, "\\delta "},
    {0x03B5, 1, "\\epsilon "},
    {0x03B6, 1, "\\zeta "},
    {0x03B7, 1, "\\eta "},
    {0x03B8, 1, "\\theta "},
    {0x03BA, 1, "\\kappa "},
    {0x03BB, 1, "\\lambda "},
    {0x03BC, 1, "\\mu "},
    {0x03BD, 1, "\\nu "},
    {0x03BE, 1, "\\xi "},
    {0x03C0, 1, "\\pi "},
    {0x03C1, 1, "\\rho "},
    {0x03C3, 1, "\\sigma "},
    {0x03C4, 1, "\\tau "},
    {0x03C6, 1, "\\phi "},
    {0x03C7, 1, "\\chi "},
    {0x03C8, 1, "\\psi "},
    {0x03C9, 1, "\\omega "},
    {0x2013, 1, "--"},
    {0x2014, 1, "---"},
    {0x2018, 1, "`"},
    {0x2019, 1, "'"},
    {0x201C, 1, "``"},
    {0x201D, 1, "''"},
    {0x2020, 1, "\\dagger "},
    {0x2022, 1, "\\bullet "},
    {0x2026, 1, "\\ldots "},
    {0x2032, 1, "\\prime "},
    {0x2033, 1, "\\prime \\prime "},
    {0x2102, 1, "\\mathbb{C}"},
    {0x2115, 1, "\\mathbb{N}"},
    {0x211A, 1, "\\mathbb{Q}"},
    {0x211D, 1, "\\mathbb{R}"},
    {0x2124, 1, "\\mathbb{Z}"},
    {0x2192, 1, "\\rightarrow "},
    {0x21D2, 1, "\\Rightarrow  "},
    {0x21D4, 1, "\\Leftrightarrow "},
    {0x2200, 1, "\\forall "},
    {0x2202, 1, "\\partial "},
    {0x2203, 1, "\\exists "},
    {0x2205, 1, "\\emptyset "},
    {0x2207, 1, "\\nabla "},
    {0x2211, 1, "\\sum "},
    {0x221E, 1, "\\infty "},
    {0x2227, 1, "\\wedge "},
    {0x2228, 1, "\\vee "},
    {0x222B, 1, "\\smallint "},
    {0x2234, 1, "\\therefore "},
    {0x22A5, 1, "\\perp "},
    {0x22C2, 1, "\\cap "},
    {0x22C3, 1, "\\cup "},
    {0x22EE, 1, "\\vdots "},
    {0x22EF, 1, "\\cdots "},
    {0x22F1, 1, "\\ddots "},
    {0x003C, 2, "<"},
    {0x003D, 2, "="},
    {0x003E, 2, ">"},
    {0x2208, 2, "\\in "},
    {0x2209, 2, "\\not\\in "},
    {0x221D, 2, "\\propto "},
    {0x2245, 2, "\\cong "},
    {0x2248, 2, "\\approx "},
    {0x2260, 2, "\\neq "},
    {0x2261, 2, "\\equiv "},
    {0x2264, 2, "\\leq "},
    {0x2265, 2, "\\geq "},
    {0x226A, 2, "\\ll "},
    {0x226B, 2, "\\gg "},
    {0x2282, 2, "\\subset "},
    {0x2283, 2, "\\supset "},
    {0x2284, 2, "\\not\\subset "},
    {0x2286, 2, "\\subseteq "},
    {0x2287, 2, "\\supseteq "},
    {0x2295, 2, "\\oplus "},
    {0x2297, 2, "\\otimes "},
    {0x0009, 3, " "},
    {0x0020, 3, " "},
};

// Rows whose classic text LaTeX does not print as the character (no such
// command, or a dot accent for a ring), with the text that replaced it.
const std::map<ushort, std::string> kMended = {
    {0x00A2, "\\textcent{}"}, {0x00AE, "\\textregistered{}"}, {0x00B0, "\\textdegree{}"}, {0x00C5, "\\AA{}"},
    {0x00E5, "\\aa{}"},
};

// Holds no data of its own: the tests reach both tables through static calls, so what one test did
// to a table is still there for the next one in the same process.
class TeXTables : public ::testing::Test {
protected:
    // Runs before every test, so the tables are filled again and again in one process. The tests
    // that count entries therefore rely on a repeated fill adding nothing.
    void SetUp() override
    {
        TeXCharInfo::init();
        TeXNameInfo::init();
    }
};

} // namespace

// Takes the expected text from kMended where the code is listed there and from the row otherwise;
// the mode is the row's in both cases. For 0x00C5 that means mode 0 with \AA{} in place of the dot
// accent.
TEST_F(TeXTables, EveryClassicRowKeepsItsModeAndText)
{
    for (const Row& row : kClassicRows) {
        const TeXCharInfo info = TeXCharInfo::getCharInfo(QChar(row.code));
        auto mended = kMended.find(row.code);
        // The two branches differ in type, so the row's literal becomes a std::string and the
        // check below compares characters, not pointers.
        const std::string expected = mended == kMended.end() ? row.text : mended->second;
        EXPECT_EQ(info.mode, row.mode) << std::hex << row.code;
        EXPECT_EQ(info.text, expected) << std::hex << row.code;
    }
    // Letters and digits are not in kClassicRows; the two ends of each range stand for the rest.
    // Digits share the letters' mode, and each character is its own text.
    for (char c : std::string("AZaz09")) {
        const TeXCharInfo info = TeXCharInfo::getCharInfo(QChar(c));
        EXPECT_EQ(info.mode, TeXCharInfo::kLetter);
        EXPECT_EQ(info.text, std::string(1, c));
    }
}

// Checks mode and text for the added rows, but for the palette only that a row exists.
TEST_F(TeXTables, PaletteDictionaryAndCommonMarksHaveRows)
{
    struct Added {
        ushort code;
        int mode;
        const char* text;
    };
    // None of these codes is in kClassicRows. Texts need not be unique: 0x2206 gives the same
    // \Delta as the Greek capital 0x0394, and 0x2229 the same \cap as 0x22C2, so a text does not
    // lead back to one character.
    const Added added[] = {
        {'?', 1, "?"},
        {'|', 1, "|"},
        {'~', 1, "\\sim "},
        {0x00E4, 0, "\\\"{a}"},
        {0x00F6, 0, "\\\"{o}"},
        {0x03B9, 1, "\\iota "},
        {0x00B7, 1, "\\cdot "},
        {0x2190, 1, "\\leftarrow "},
        {0x21D0, 1, "\\Leftarrow "},
        {0x2194, 1, "\\leftrightarrow "},
        {0x2206, 1, "\\Delta "},
        {0x2229, 1, "\\cap "},
        {0x222A, 1, "\\cup "},
        {0x2148, 1, "\\mathrm{i}"},
        {0x212F, 1, "\\mathrm{e}"},
    };
    for (const Added& a : added) {
        // Without a row the look-up would still answer, with mode 0 and "unknown", and the checks
        // below would blame the wrong thing. A missing row ends the whole test here, before the
        // palette is reached.
        ASSERT_TRUE(TeXCharInfo::hasEntry(QChar(a.code))) << std::hex << a.code;
        const TeXCharInfo info = TeXCharInfo::getCharInfo(QChar(a.code));
        EXPECT_EQ(info.mode, a.mode) << std::hex << a.code;
        EXPECT_EQ(info.text, a.text) << std::hex << a.code;
    }
    // Every character of the special-character palette.
    const ushort palette[] = {0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03BA, 0x03BB,
                              0x03BC, 0x03BD, 0x03BE, 0x03C0, 0x03C1, 0x03C3, 0x03C4, 0x03C6, 0x03C7, 0x03C8,
                              0x03C9, 0x0393, 0x0394, 0x0398, 0x039B, 0x039E, 0x03A0, 0x03A3, 0x03A6, 0x03A8,
                              0x03A9, 0x2102, 0x2115, 0x211A, 0x211D, 0x2124, 0x2260, 0x2245, 0x2264, 0x2265,
                              0x226A, 0x226B, 0x2200, 0x2203, 0x2227, 0x2228, 0x00AC, 0x2261, 0x2208, 0x2286,
                              0x2229, 0x222A, 0x2026, 0x22EE, 0x22EF, 0x22F1, 0x2190, 0x2192, 0x21D0, 0x21D2,
                              0x2194, 0x21D4, 0x2295, 0x2297, 0x2202, 0x2207, 0x2206, 0x221D, 0x2148, 0x212F,
                              0x2205, 0x221E, 0x00B1, 0x00B7, 0x00D7, 0x00F7};
    for (ushort code : palette)
        EXPECT_TRUE(TeXCharInfo::hasEntry(QChar(code))) << std::hex << code;
}

// Covers the two ready-made forms, which can both differ from the raw text checked above.
TEST_F(TeXTables, FormsFitTheModeTheCharacterLandsIn)
{
    struct Case {
        ushort code;
        const char* inText;
        const char* inMath;
    };
    // A command that works only in math gets dollar signs for running text, as \alpha does; one
    // that works only in text gets an \mbox for math, as \ss does. Two hyphens in math would be
    // two minus signs, hence the box around the dash. The degree sign raises its circle on an
    // empty group, so it may follow another superscript. The braces around [ keep a preceding
    // command from taking it as the start of an optional argument.
    const Case cases[] = {
        {'a', "a", "a"},
        {'<', "\\textless{}", "<"},
        {'>', "\\textgreater{}", ">"},
        {'|', "\\textbar{}", "|"},
        {'\\', "\\textbackslash{}", "\\backslash "},
        {'~', "\\textasciitilde{}", "\\sim "},
        {'#', "\\#", "\\#"},
        {0x03B1, "$\\alpha $", "\\alpha "},
        {0x2264, "$\\leq $", "\\leq "},
        {0x211D, "$\\mathbb{R}$", "\\mathbb{R}"},
        {0x00E4, "\\\"{a}", "\\mbox{\\\"{a}}"},
        {0x00DF, "\\ss ", "\\mbox{\\ss }"},
        {0x00B0, "\\textdegree{}", "{}^\\circ "},
        {0x00AE, "\\textregistered{}", "\\mbox{\\textregistered{}}"},
        {0x00A9, "\\copyright ", "\\mbox{\\copyright }"},
        {0x2013, "--", "\\mbox{--}"},
        {0x2022, "\\textbullet{}", "\\bullet "},
        {'_', "\\_", "\\_"},
        {'[', "{[}", "{[}"},
        // Invisible characters are written as what they mean, never as a code
        // the page would print: a soft hyphen is a hyphenation point, a zero
        // width space a break, a non-joiner keeps a ligature from forming;
        // formulas neither hyphenate nor form ligatures, so math gets nothing.
        {0x00AD, "\\-", ""},
        {0x200B, "\\hspace{0pt}", ""},
        {0x200C, "{}", ""},
        {0x200D, "", ""},
        {0x2060, "", ""},
        {0xFEFF, "", ""},
        {0x200E, "", ""},
        {0x2062, "", ""},
        // A combining mark with no letter to sit on is its accent over
        // nothing; after a letter the writer sets it on the letter.
        {0x0301, "\\'{}", "\\acute{}"},
        {0x20D7, "$\\vec{}$", "\\vec{}"},
        {0x030B, "\\H{}", "\\mbox{\\H{}}"},
        {0x0332, "\\underline{}", "\\underline{}"},
    };
    for (const Case& c : cases) {
        const TeXCharInfo info = TeXCharInfo::getCharInfo(QChar(c.code));
        EXPECT_EQ(info.textForm, c.inText) << std::hex << c.code;
        // An empty expected string is a real answer: the character adds nothing to the formula.
        EXPECT_EQ(info.mathForm, c.inMath) << std::hex << c.code;
    }
}

// Asks for characters that have no row and makes sure that asking leaves the table as it was.
TEST_F(TeXTables, CharactersWithoutRowsAnswerUnknownAndAddNothing)
{
    const int before = TeXCharInfo::entryCount();
    // A symbol, a line feed, the first half of a surrogate pair and a control character. Tab has a
    // row, but the line feed has none.
    for (ushort code : {ushort(0x263A), ushort('\n'), ushort(0xD83D), ushort(0x0001)}) {
        const TeXCharInfo info = TeXCharInfo::getCharInfo(QChar(code));
        // Real rows use mode 0 too, so the mode alone does not tell an unknown character; the text
        // or hasEntry does.
        EXPECT_EQ(info.mode, 0);
        EXPECT_EQ(info.text, "unknown");
        // Asked after the look-up on purpose: a look-up that inserted a missing key, as operator[]
        // of a std::map does, would show up here and in the count below.
        EXPECT_FALSE(TeXCharInfo::hasEntry(QChar(code)));
    }
    EXPECT_EQ(TeXCharInfo::entryCount(), before);
    EXPECT_EQ(TeXCharInfo::visibleCode(0x263A), "[U+263A]");
    // A code point of five digits, beyond one UTF-16 unit, must come out whole and not cut to 16
    // bits.
    EXPECT_EQ(TeXCharInfo::visibleCode(0x1D49C), "[U+1D49C]");
    // The classic 234 and the added rows; a second fill adds nothing.
    TeXCharInfo::init();
    EXPECT_EQ(TeXCharInfo::entryCount(), before);
    // The 234 are the 172 rows of kClassicRows plus 52 letters and 10 digits; the added rows must
    // take the count above that.
    EXPECT_GT(before, 234);
}

// The writer reads records in place through an index of every UTF-16 unit;
// it must find exactly the rows of the table, each with its own forms.
TEST_F(TeXTables, InPlaceLookUpFindsEveryRowAndNothingElse)
{
    int found = 0;
    // The counter is wider than 16 bits because a ushort would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint code = 0; code <= 0xFFFF; ++code) {
        const QChar c{ushort(code)};
        const TeXCharInfo* info = TeXCharInfo::find(c);
        // Stops at the first disagreement; a broken index could otherwise report tens of thousands
        // of failures.
        ASSERT_EQ(info != nullptr, TeXCharInfo::hasEntry(c)) << std::hex << code;
        // A null pointer is the answer for a character without a row, and must not be read
        // through.
        if (!info)
            continue;
        ++found;
        const TeXCharInfo copy = TeXCharInfo::getCharInfo(c);
        EXPECT_EQ(info->mode, copy.mode) << std::hex << code;
        EXPECT_EQ(info->textForm, copy.textForm) << std::hex << code;
        EXPECT_EQ(info->mathForm, copy.mathForm) << std::hex << code;
    }
    // Closes the gap left by the loop, which would not notice a row that find and hasEntry both
    // miss.
    EXPECT_EQ(found, TeXCharInfo::entryCount());
}

// Thirty different names found and a count of thirty together prove that the TeX table holds these
// and no others.
TEST_F(TeXTables, NameTableHoldsTheThirtyOperatorNames)
{
    const char* names[] = {"arccos", "arccosh", "arccot", "arccoth", "arccsc", "arccsch", "arcsec", "arcsech",
                           "arcsin", "arcsinh", "arctan", "arctanh", "arg",    "cos",     "cosh",   "cot",
                           "coth",   "csc",     "csch",   "exp",     "lim",    "ln",      "log",    "mod",
                           "sec",    "sech",    "sin",    "sinh",    "tan",    "tanh"};
    // The HTML page sets the same names upright.
    for (const char* name : names) {
        EXPECT_TRUE(TeXNameInfo::isTeXName(name)) << name;
        // The HTML writer is asked separately and has no count checked here, so an extra name on
        // its side shows only if it is among the refused words below.
        EXPECT_TRUE(EHTMLWriter::isOperatorName(QString(name))) << name;
    }
    EXPECT_EQ(TeXNameInfo::nameCount(), 30);
    // Near misses: a capital, a letter too many, a beginning that is no name itself, and the empty
    // string. The match must be exact and cover the whole word.
    for (const char* other : {"Sin", "sinx", "si", "", "arc", "sinhh", "x", "arccoshx"}) {
        EXPECT_FALSE(TeXNameInfo::isTeXName(other)) << other;
        EXPECT_FALSE(EHTMLWriter::isOperatorName(QString(other))) << other;
    }
}
