// Every character the document model can hold, through the LaTeX export, in
// each place a character can land: running text (in each text style), inline
// math in running text, and a displayed equation. Each place is one document
// that must compile with pdflatex; the PDF's text must then show each
// character as itself, or as the letters LaTeX draws for it.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "export/TeXCharInfo.h"
#include "math/CharacterPalette.h"
#include "parsers/UnicodeDictionary.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

using namespace docmodel;
using namespace exporting;

namespace {

// Every code of the character tables: the LaTeX table's rows, the special
// character palette, the named-character dictionary and the printable ASCII
// a keyboard types.
std::vector<ushort> everyCharacter()
{
    TeXCharInfo::init();
    QSet<ushort> codes;
    for (uint code = 0; code <= 0xFFFF; ++code) {
        if (TeXCharInfo::find(QChar(ushort(code))))
            codes.insert(ushort(code));
        if (UnicodeDictionary::getInstance()->getClass(ushort(code)) != UnicodeDictionary::Unknown)
            codes.insert(ushort(code));
    }
    for (ushort code : CharacterPalette::characters)
        codes.insert(code);
    for (ushort code = 0x20; code < 0x7F; ++code)
        codes.insert(code);
    // Tabs are spaces to LaTeX; they show nothing to compare.
    codes.remove('\t');
    std::vector<ushort> sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString marker(ushort code)
{
    return QStringLiteral("Q%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

enum class Place { kText, kItalic, kBold, kTypewriter, kInlineMath, kDisplayed };

struct PlaceInfo {
    Place place;
    const char* name;
    short style;
};

const PlaceInfo kPlaces[] = {
    {Place::kText, "text", 0},
    {Place::kItalic, "italic text", 1},
    {Place::kBold, "bold text", 2},
    {Place::kTypewriter, "typewriter text", 4},
    {Place::kInlineMath, "inline math", 3},
    {Place::kDisplayed, "a displayed equation", 3},
};

// One paragraph per character: its marker in plain text, then the character
// in the place's style, each followed by a space so the next paragraph's
// marker never runs into it.
std::unique_ptr<EDocument> documentFor(const PlaceInfo& place, const std::vector<ushort>& codes)
{
    auto d = documentOf({});
    for (ushort code : codes) {
        auto* p = new EParagraph(place.place == Place::kDisplayed ? K::kDisplayed : K::kText);
        d->getFlow()->appendElement(p);
        appendStyled(p, marker(code) + QLatin1Char(' '), 0);
        appendStyled(p, QString(QChar(code)), place.style);
        appendStyled(p, QStringLiteral(" QEND"), 0);
    }
    layOut(d.get());
    return d;
}

QByteArray texOf(EDocument* d)
{
    ETeXStream out;
    d->exportToTeX(&out);
    return out.text();
}

// The codes that stop the compilation, for the message: halves that fail
// are split again, so a few culprits cost a few compilations each.
void culprits(const PlaceInfo& place, const std::vector<ushort>& codes, const QString& folder,
              std::vector<ushort>* failed, int* n)
{
    auto d = documentFor(place, codes);
    const QString name = QStringLiteral("part%1").arg(++*n);
    writeFile(folder + "/" + name + ".tex", texOf(d.get()));
    if (compileIn(folder, name).empty())
        return;
    if (codes.size() == 1) {
        failed->push_back(codes.front());
        return;
    }
    const auto middle = codes.begin() + std::ptrdiff_t(codes.size() / 2);
    culprits(place, std::vector<ushort>(codes.begin(), middle), folder, failed, n);
    culprits(place, std::vector<ushort>(middle, codes.end()), folder, failed, n);
}

// The text as compared: compatibility forms folded ("\u2026" is "...", a
// micro sign a mu), a dotless i under an accent read as an i, a typewriter
// accent (the ASCII caret or tilde before its letter) as the combining
// accent, and a combining slash that pdftotext puts before the sign it
// crosses put after.
QString folded(QString text)
{
    text.replace(QChar(0x0131), QLatin1Char('i'));
    static const QRegularExpression typewriterAccent(QStringLiteral("([\\^~])([A-Za-z])"));
    for (QRegularExpressionMatch m = typewriterAccent.match(text); m.hasMatch();
         m = typewriterAccent.match(text))
        text.replace(m.capturedStart(), 2,
                     m.captured(2) + QChar(m.captured(1) == QLatin1String("^") ? 0x0302 : 0x0303));
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).unicode() == 0x0338) {
            const QChar crossed = text.at(i + 1);
            text[i + 1] = text.at(i);
            text[i] = crossed;
            ++i;
        }
    }
    return text.normalized(QString::NormalizationForm_KC);
}

// Whether the PDF's text shows the character: as itself, or as what LaTeX
// draws for it where that differs (quotation marks that open, accents for
// the ASCII caret and tilde, the letters of blackboard capitals, a rule for
// the underscore; in math a prime for an apostrophe and the math forms of
// the minus, asterisk, tilde and degree; in typewriter type the marks without
// ligatures), or nothing where pdftotext cannot name the glyph of a symbol
// font (dagger, bullet, sum sign) or the character is a space or invisible.
// pdftotext may read a neighbour into the same stretch of text: it must hold
// the character.
bool showsAs(ushort code, const QString& shown, Place place)
{
    // Invisible characters (a soft hyphen, a zero width space, a joiner)
    // show nothing, as on the screen.
    const TeXCharInfo* info = TeXCharInfo::find(QChar(code));
    if (info && info->mode == TeXCharInfo::kInvisible)
        return shown.isEmpty();
    // A combining mark with no letter before it is its accent over nothing:
    // an accent sign, a dot or a rule, or nothing, never a letter or a code.
    if (info && info->mode == TeXCharInfo::kMark)
        return shown.size() <= 2 && std::none_of(shown.begin(), shown.end(), [](QChar c) {
                   return c.isLetterOrNumber() && c.category() != QChar::Letter_Modifier;
               });
    if (folded(shown).contains(folded(QString(QChar(code)))))
        return true;
    if (place == Place::kInlineMath || place == Place::kDisplayed) {
        static const std::map<ushort, QString> kMath = {
            {'\'', "\u2032"}, {'*', "\u2217"}, {'-', "\u2212"}, {'~', "\u223C"}, {0x00B0, "\u25E6"}};
        auto found = kMath.find(code);
        if (found != kMath.end() && shown.contains(found->second))
            return true;
    }
    if (place == Place::kTypewriter) {
        static const std::map<ushort, QStringList> kTypewriter = {{'"', {"\u2018\u2018", "\u2019\u2019"}},
                                                                  {0x201C, {"\u2018\u2018"}},
                                                                  {0x201D, {"\u2019\u2019"}},
                                                                  {0x2013, {"--"}},
                                                                  {0x2014, {"---"}}};
        auto found = kTypewriter.find(code);
        if (found != kTypewriter.end() && found->second.contains(shown))
            return true;
    }
    static const std::map<ushort, QStringList> kDrawnAs = {
        {'"', {"\u201C", "\u201D"}},
        {'\'', {"\u2018", "\u2019"}},
        {'`', {"\u2018"}},
        {'^', {"\u02C6"}},
        {'~', {"\u02DC"}},
        {'_', {""}},
        {0x00A0, {""}},
        {0x00AA, {"a"}},
        {0x00BA, {"o"}},
        {0x0394, {"\u2206"}},
        {0x03BF, {"o"}},
        {0x2020, {""}},
        {0x2022, {""}},
        {0x2211, {""}},
        {0x2245, {"\u223C="}},
        {0x22C2, {"\u2229"}},
        {0x22C3, {"\u222A"}},
        {0x22EE, {".."}},
        {0x22EF, {"\u00B7\u00B7\u00B7"}},
        {0x22F1, {".."}},
        {0x2102, {"C"}},
        {0x2115, {"N"}},
        {0x211A, {"Q"}},
        {0x211D, {"R"}},
        {0x2124, {"Z"}},
        {0x212F, {"e"}},
        {0x2148, {"i"}},
    };
    // A dot of a vertical ellipsis may stand on the line above its own.
    auto found = kDrawnAs.find(code);
    return found != kDrawnAs.end()
           && std::any_of(found->second.begin(), found->second.end(), [&](const QString& form) {
                  return form.isEmpty() ? shown.isEmpty() : shown == form || shown == form + QLatin1Char('.');
              });
}

} // namespace

class TeXCharacters : public ExportTest {};

TEST_F(TeXCharacters, EveryCharacterCompilesInEveryPlaceAndShows)
{
    const std::vector<ushort> codes = everyCharacter();
    ASSERT_GT(codes.size(), 200u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int compiled = 0;
    for (const PlaceInfo& place : kPlaces) {
        SCOPED_TRACE(place.name);
        auto d = documentFor(place, codes);
        const QString name = QStringLiteral("chars%1").arg(int(place.place));
        const QByteArray tex = texOf(d.get());
        // Every character here has a row: none is left to stand as its code.
        EXPECT_FALSE(tex.contains("[U+")) << tex.mid(tex.indexOf("[U+") - 40, 80).toStdString();
        ASSERT_TRUE(writeFile(dir.filePath(name + ".tex"), tex));
        const std::string log = compileIn(dir.path(), name);
        if (!log.empty()) {
            QString list;
            std::vector<ushort> failed;
            int made = 0;
            culprits(place, codes, dir.path(), &failed, &made);
            for (ushort code : failed)
                list += marker(code) + QLatin1Char(' ');
            compiled += int(codes.size() - failed.size());
            ADD_FAILURE() << "does not compile; alone, these fail: " << list.toStdString() << "\n" << log;
            continue;
        }
        compiled += int(codes.size());
        const QString text = pdfText(dir.filePath(name + ".pdf"));
        QStringList wrong;
        for (ushort code : codes) {
            const int at = text.indexOf(marker(code));
            if (at < 0) {
                wrong << marker(code) + " (no marker)";
                continue;
            }
            const int start = at + marker(code).size();
            const int end = text.indexOf(QStringLiteral("QEND"), start);
            QString shown = text.mid(start, end < 0 ? -1 : end - start).simplified();
            shown.remove(QLatin1Char(' '));
            // A glyph of a symbol font that pdftotext cannot name comes out
            // as a control code.
            shown.remove(QRegularExpression(QStringLiteral("[\\x{0000}-\\x{001F}\\x{007F}-\\x{009F}]")));
            if (code == ' ' ? !shown.isEmpty() : !showsAs(code, shown, place.place))
                wrong << marker(code) + " shows '" + shown + "'";
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    }
    std::cout << "characters: " << codes.size() << ", compiled in " << std::size(kPlaces)
              << " places: " << compiled << " of " << codes.size() * std::size(kPlaces) << std::endl;
}
