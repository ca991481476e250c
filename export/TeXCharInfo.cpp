// The rows of the LaTeX character table. Besides the classic rows the table
// holds every character of the special-character palette and of the
// named-character dictionary, a few Latin-1 letters and the marks LaTeX would
// otherwise print wrongly, so that an export never loses a character. The text
// and math forms are derived here once: a symbol command that exists only in
// math is wrapped in "$...$" in running text, a text accent goes into
// "\mbox{}" in math.
#include "export/TeXCharInfo.h"

#include <cstdio>

std::map<QChar, TeXCharInfo> TeXCharInfo::entries_;
std::vector<const TeXCharInfo*> TeXCharInfo::index_;

namespace {

struct Row {
    ushort code;
    int mode;
    const char* text;
    // Explicit forms where the derived ones would not compile or print well.
    const char* textForm = nullptr;
    const char* mathForm = nullptr;
};

// Command texts that LaTeX accepts in running text as they are.
bool isTextCommand(const std::string& text)
{
    static const char* const safe[] = {"\\#",      "\\$",    "\\%",       "\\&",          "\\{",
                                       "\\}",      "\\^{}",  "\\pounds ", "\\S ",         "\\P ",
                                       "\\ldots ", "\\b{a}", "\\b{o}",    "\\copyright ", "\\_"};
    for (const char* s : safe)
        if (text == s)
            return true;
    return text.rfind("\\text", 0) == 0;
}

// Command texts that LaTeX refuses in math and that need a box there.
bool isTextOnlyInMath(const TeXCharInfo& info)
{
    const std::string& t = info.text;
    if (t.empty() || t == "\\_")
        return false;
    if (info.mode == TeXCharInfo::kLetter)
        return t[0] == '\\';
    // Text accents and ligatures, and the quotation marks, which math
    // would set as primes or accents.
    static const char* const textOnly[] = {"\\b{a}", "\\b{o}", "\\copyright ", "--", "---", "\\^{}", "!`",
                                           "?`",     "`",      "``",           "'",  "''"};
    for (const char* only : textOnly)
        if (t == only)
            return true;
    return t.rfind("\\text", 0) == 0;
}

const Row kRows[] = {
    // Letters.
    {0x005F, 0, "\\_"},
    {0x00C0, 0, "\\`{A}"},
    {0x00C1, 0, "\\'{A}"},
    {0x00C2, 0, "\\^{A}"},
    {0x00C3, 0, "\\~{A}"},
    {0x00C4, 0, "\\\"{A}"},
    {0x00C5, 0, "\\AA{}"},
    {0x00C6, 0, "\\AE "},
    {0x00C7, 0, "\\c{C}"},
    {0x00C8, 0, "\\`{E}"},
    {0x00C9, 0, "\\'{E}"},
    {0x00CA, 0, "\\^{E}"},
    {0x00CB, 0, "\\\"{E}"},
    {0x00CC, 0, "\\`{I}"},
    {0x00CD, 0, "\\'{I}"},
    {0x00CE, 0, "\\^{I}"},
    {0x00CF, 0, "\\\"{I}"},
    {0x00D1, 0, "\\~{N}"},
    {0x00D2, 0, "\\`{O}"},
    {0x00D3, 0, "\\'{O}"},
    {0x00D4, 0, "\\^{O}"},
    {0x00D5, 0, "\\~{O}"},
    {0x00D6, 0, "\\\"{O}"},
    {0x00D8, 0, "\\O "},
    {0x00D9, 0, "\\`{U}"},
    {0x00DA, 0, "\\'{U}"},
    {0x00DB, 0, "\\^{U}"},
    {0x00DC, 0, "\\\"{U}"},
    {0x00DD, 0, "\\'{Y}"},
    {0x00DF, 0, "\\ss "},
    {0x00E0, 0, "\\`{a}"},
    {0x00E1, 0, "\\'{a}"},
    {0x00E2, 0, "\\^{a}"},
    {0x00E3, 0, "\\~{a}"},
    {0x00E4, 0, "\\\"{a}"},
    {0x00E5, 0, "\\aa{}"},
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
    {0x00F6, 0, "\\\"{o}"},
    {0x00F8, 0, "\\o "},
    {0x00F9, 0, "\\`{u}"},
    {0x00FA, 0, "\\'{u}"},
    {0x00FB, 0, "\\^{u}"},
    {0x00FC, 0, "\\\"{u}"},
    {0x00FD, 0, "\\'{y}"},
    {0x00FF, 0, "\\\"{y}"},
    {0x0152, 0, "\\OE "},
    {0x0153, 0, "\\oe "},
    // Symbols.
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
    {0x003F, 1, "?"},
    {0x0040, 1, "@"},
    // Right after "\item " or a row's "\\" a bare "[" would open an optional
    // argument; in braces it is only a bracket.
    {0x005B, 1, "[", "{[}", "{[}"},
    {0x005C, 1, "\\backslash ", "\\textbackslash{}"},
    {0x005D, 1, "]"},
    {0x005E, 1, "\\^{}"},
    {0x0060, 1, "`"},
    {0x007B, 1, "\\{"},
    {0x007C, 1, "|", "\\textbar{}"},
    {0x007D, 1, "\\}"},
    {0x007E, 1, "\\sim ", "\\textasciitilde{}"},
    {0x00A1, 1, "!`"},
    {0x00A2, 1, "\\textcent{}"},
    {0x00A3, 1, "\\pounds "},
    {0x00A7, 1, "\\S "},
    {0x00A9, 1, "\\copyright "},
    {0x00AA, 1, "\\b{a}"},
    {0x00AC, 1, "\\neg "},
    {0x00AE, 1, "\\textregistered{}"},
    // In math a superscript of its own, never a second one on an exponent.
    {0x00B0, 1, "\\textdegree{}", nullptr, "{}^\\circ "},
    {0x00B1, 1, "\\pm "},
    {0x00B6, 1, "\\P "},
    {0x00B7, 1, "\\cdot "},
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
    {0x03B9, 1, "\\iota "},
    {0x03BA, 1, "\\kappa "},
    {0x03BB, 1, "\\lambda "},
    {0x03BC, 1, "\\mu "},
    {0x03BD, 1, "\\nu "},
    {0x03BE, 1, "\\xi "},
    {0x03BF, 1, "o"},
    {0x03C0, 1, "\\pi "},
    {0x03C1, 1, "\\rho "},
    {0x03C2, 1, "\\varsigma "},
    {0x03C3, 1, "\\sigma "},
    {0x03C4, 1, "\\tau "},
    {0x03C5, 1, "\\upsilon "},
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
    {0x2020, 1, "\\dagger ", "\\dag{}"},
    {0x2022, 1, "\\bullet ", "\\textbullet{}"},
    {0x2026, 1, "\\ldots "},
    // Primes as LaTeX sets them after a symbol, on a group of their own so
    // that they never meet an exponent.
    {0x2032, 1, "\\prime ", "$'$", "{}'"},
    {0x2033, 1, "\\prime \\prime ", "$''$", "{}''"},
    {0x2102, 1, "\\mathbb{C}"},
    {0x2115, 1, "\\mathbb{N}"},
    {0x211A, 1, "\\mathbb{Q}"},
    {0x211D, 1, "\\mathbb{R}"},
    {0x2124, 1, "\\mathbb{Z}"},
    {0x212F, 1, "\\mathrm{e}"},
    {0x2148, 1, "\\mathrm{i}"},
    {0x2190, 1, "\\leftarrow "},
    {0x2192, 1, "\\rightarrow "},
    {0x2194, 1, "\\leftrightarrow "},
    {0x21D0, 1, "\\Leftarrow "},
    {0x21D2, 1, "\\Rightarrow  "},
    {0x21D4, 1, "\\Leftrightarrow "},
    {0x2200, 1, "\\forall "},
    {0x2202, 1, "\\partial "},
    {0x2203, 1, "\\exists "},
    {0x2205, 1, "\\emptyset "},
    {0x2206, 1, "\\Delta "},
    {0x2207, 1, "\\nabla "},
    {0x2211, 1, "\\sum "},
    {0x221E, 1, "\\infty "},
    {0x2227, 1, "\\wedge "},
    {0x2228, 1, "\\vee "},
    {0x2229, 1, "\\cap "},
    {0x222A, 1, "\\cup "},
    {0x222B, 1, "\\smallint "},
    {0x2234, 1, "\\therefore "},
    {0x22A5, 1, "\\perp "},
    {0x22C2, 1, "\\cap "},
    {0x22C3, 1, "\\cup "},
    {0x22EE, 1, "\\vdots "},
    {0x22EF, 1, "\\cdots "},
    {0x22F1, 1, "\\ddots "},
    // Relations.
    {0x003C, 2, "<", "\\textless{}"},
    {0x003D, 2, "="},
    {0x003E, 2, ">", "\\textgreater{}"},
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
    // Spaces.
    {0x0009, 3, " "},
    {0x0020, 3, " "},
    {0x00A0, 3, "~"},
    // Invisible characters, common in text pasted from the web. In running
    // text a soft hyphen is a hyphenation point, a zero width space a break
    // that adds no space, a zero width non-joiner an empty group, which keeps
    // "f" and "l" from forming a ligature. Formulas neither hyphenate nor form
    // ligatures, and a break inside one is LaTeX's to choose: math gets
    // nothing. Joiners, the byte order mark, direction marks and the
    // invisible operators change nothing LaTeX draws.
    {0x00AD, 4, "\\-", nullptr, ""},
    {0x061C, 4, ""},
    {0x180E, 4, ""},
    {0x200B, 4, "\\hspace{0pt}", nullptr, ""},
    {0x200C, 4, "{}", nullptr, ""},
    {0x200D, 4, ""},
    {0x200E, 4, ""},
    {0x200F, 4, ""},
    {0x202A, 4, ""},
    {0x202B, 4, ""},
    {0x202C, 4, ""},
    {0x202D, 4, ""},
    {0x202E, 4, ""},
    {0x2060, 4, ""},
    {0x2061, 4, ""},
    {0x2062, 4, ""},
    {0x2063, 4, ""},
    {0x2064, 4, ""},
    {0x2066, 4, ""},
    {0x2067, 4, ""},
    {0x2068, 4, ""},
    {0x2069, 4, ""},
    {0x206A, 4, ""},
    {0x206B, 4, ""},
    {0x206C, 4, ""},
    {0x206D, 4, ""},
    {0x206E, 4, ""},
    {0x206F, 4, ""},
    {0xFEFF, 4, ""},
};

// Combining marks, as text pasted from the web spells accented letters. Text
// accents that exist only in math are set in math on the letter's text box,
// math accents that exist only in text on the letter in a box; the ogonek,
// which the document's font encoding lacks, is drawn by a macro of the
// preamble.
struct MarkRow {
    ushort code;
    const char* textAccent;
    const char* mathAccent;
    bool below;
};

const MarkRow kMarks[] = {
    {0x0300, "\\`", "\\grave", false},
    {0x0301, "\\'", "\\acute", false},
    {0x0302, "\\^", "\\hat", false},
    {0x0303, "\\~", "\\tilde", false},
    {0x0304, "\\=", "\\bar", false},
    {0x0305, "", "\\overline", false},
    {0x0306, "\\u", "\\breve", false},
    {0x0307, "\\.", "\\dot", false},
    {0x0308, "\\\"", "\\ddot", false},
    {0x030A, "\\r", "\\mathring", false},
    {0x030B, "\\H", "", false},
    {0x030C, "\\v", "\\check", false},
    {0x0323, "\\d", "", true},
    {0x0327, "\\c", "", true},
    {0x0328, "\\tarvolinogonek", "", true},
    // A macron below and a low line are both a bar under the letter in math.
    {0x0331, "\\b", "\\underline", true},
    {0x0332, "\\underline", "\\underline", true},
    {0x20D6, "", "\\overleftarrow", false},
    {0x20D7, "", "\\vec", false},
};

// The package that defines the commands of a form, or null for those of
// LaTeX itself.
const char* packageFor(const std::string& form)
{
    static const char* const amssymb[] = {"\\therefore",  "\\because",     "\\nexists",   "\\varnothing",
                                          "\\lozenge",    "\\blacksquare", "\\checkmark", "\\measuredangle",
                                          "\\complement", "\\lesssim",     "\\gtrsim",    "\\square"};
    for (const char* command : amssymb)
        if (form.find(command) != std::string::npos)
            return "amssymb";
    if (form.find("\\mathbb") != std::string::npos)
        return "amsfonts";
    return nullptr;
}

} // namespace

TeXCharInfo::TeXCharInfo() : TeXCharInfo(kLetter, "unknown") {}

TeXCharInfo::TeXCharInfo(int m, std::string t) : mode(m), text(std::move(t))
{
    textForm = text;
    mathForm = text;
    if ((mode == kSymbol || mode == kRelation) && !text.empty() && text[0] == '\\' && !isTextCommand(text))
        textForm = "$" + text + "$";
    if (isTextOnlyInMath(*this))
        mathForm = "\\mbox{" + text + "}";
}

TeXCharInfo::TeXCharInfo(int m, std::string t, std::string forText, std::string forMath)
    : mode(m), text(std::move(t)), textForm(std::move(forText)), mathForm(std::move(forMath))
{}

void TeXCharInfo::init()
{
    if (!entries_.empty())
        return;
    for (char c = 'A'; c <= 'Z'; ++c)
        entries_.emplace(QChar(c), TeXCharInfo(kLetter, std::string(1, c)));
    for (char c = 'a'; c <= 'z'; ++c)
        entries_.emplace(QChar(c), TeXCharInfo(kLetter, std::string(1, c)));
    for (char c = '0'; c <= '9'; ++c)
        entries_.emplace(QChar(c), TeXCharInfo(kLetter, std::string(1, c)));
    for (const Row& row : kRows) {
        TeXCharInfo info(row.mode, row.text);
        if (row.textForm)
            info.textForm = row.textForm;
        if (row.mathForm)
            info.mathForm = row.mathForm;
        entries_.emplace(QChar(row.code), info);
    }
    for (const MarkRow& row : kMarks) {
        // Alone, a mark is its accent over nothing, as the screen draws it.
        const std::string text = row.textAccent;
        const std::string math = row.mathAccent;
        TeXCharInfo info(kMark, text, text.empty() ? "$" + math + "{}$" : text + "{}",
                         math.empty() ? "\\mbox{" + text + "{}}" : math + "{}");
        info.textAccent = text;
        info.mathAccent = math;
        info.below = row.below;
        entries_.emplace(QChar(row.code), info);
    }
    index_.assign(0x10000, nullptr);
    for (auto& entry : entries_) {
        entry.second.textPackage = packageFor(entry.second.textForm);
        entry.second.mathPackage = packageFor(entry.second.mathForm);
        index_[entry.first.unicode()] = &entry.second;
    }
}

TeXCharInfo TeXCharInfo::getCharInfo(QChar c)
{
    // Made on first use, not at every start of the program.
    static const TeXCharInfo unknown;
    auto found = entries_.find(c);
    return found == entries_.end() ? unknown : found->second;
}

bool TeXCharInfo::hasEntry(QChar c)
{
    return entries_.count(c) > 0;
}

std::string TeXCharInfo::visibleCode(uint code)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "[U+%04X]", unsigned(code));
    return buffer;
}
