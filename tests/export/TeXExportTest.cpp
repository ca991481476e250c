// LaTeX of documents built in code: the frame of each paragraph kind, the
// document frame, lists and verbatim blocks that stay open over consecutive
// paragraphs and nest properly, operator names and word spaces in math,
// style switches, quotation marks, equation arrays, labels and references,
// pictures, the 7-bit output that never loses a character, and a compile of
// a sample document with pdflatex.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "document/EComponentGroup.h"
#include "document/EDocSection.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/MissingMarker.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/ECalculationPlaceholder.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MConstructs.h"
#include "math/MMatrix.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"
#include "tests/math/MathTestSupport.h"
#include "tests/support/RequiredProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

using namespace docmodel;
using namespace exporting;

class TeXExport : public ExportTest {};

namespace {

// A run of text typed in one style, as the cases build paragraphs from.
struct Piece {
    QString text;
    short style;
};

// The LaTeX of a flow of paragraphs given as (kind, text, style).
struct Par {
    K kind;
    QString text;
    short style;
};

QByteArray texOf(std::initializer_list<Par> pars)
{
    auto d = documentOf({});
    for (const Par& par : pars) {
        auto* p = new EParagraph(par.kind);
        d->getFlow()->appendElement(p);
        appendStyled(p, par.text, par.style);
    }
    layOut(d.get());
    return flowTeX(d.get());
}

const char* const kPreamble = "\\documentclass{article}\n\\usepackage{amsfonts}\n\\usepackage{eucal}\n"
                              "\\usepackage{multicol}\n\\usepackage{graphicx}\n\\begin{document}\n";

// Runs pdflatex on the LaTeX in a fresh folder; empty when it compiled, else
// the end of its log. The PDF's text goes to *words.
std::string compile(const QByteArray& source, QString* words = nullptr)
{
    const QString pdflatex = QStandardPaths::findExecutable("pdflatex");
    if (pdflatex.isEmpty())
        return "pdflatex is part of the build's packages (texlive-latex-base)";
    QTemporaryDir dir;
    QFile file(dir.filePath("doc.tex"));
    if (!file.open(QIODevice::WriteOnly))
        return "cannot write doc.tex";
    file.write(source);
    file.close();
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(pdflatex, {"-interaction=nonstopmode", "-halt-on-error", "doc.tex"});
    if (!run.waitForFinished(180000) || run.exitCode() != 0)
        return run.readAllStandardOutput().right(3000).toStdString() + "\n" + source.toStdString();
    if (words) {
        QProcess toText;
        toText.start(QStandardPaths::findExecutable("pdftotext"), {dir.filePath("doc.pdf"), "-"});
        toText.waitForFinished(60000);
        *words = QString::fromUtf8(toText.readAllStandardOutput());
    }
    return std::string();
}

// Moves the components of a built line into the paragraph.
void appendLine(EParagraph* p, ECompList* line)
{
    while (!line->getElements().empty())
        p->appendComponent(line->takeComponent(0));
    delete line;
}

bool isSevenBit(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > 127)
            return false;
    return true;
}

// Exports each case's pieces as a paragraph of its kind alone and checks its
// LaTeX; returns the LaTeX of one document holding all the cases' paragraphs,
// for the compile that follows, after checking that it names no character
// as left out ("[U+...]").
template <class Cases>
QByteArray texOfEachAndAll(const Cases& cases)
{
    auto whole = documentOf({});
    for (const auto& c : cases) {
        auto d = documentOf({{c.kind, ""}});
        auto* copy = new EParagraph(c.kind);
        whole->getFlow()->appendElement(copy);
        for (const Piece& piece : c.pieces) {
            appendStyled(paragraphAt(d.get(), 0), piece.text, piece.style);
            appendStyled(copy, piece.text, piece.style);
        }
        layOut(d.get());
        EXPECT_EQ(str(flowTeX(d.get())), c.tex) << c.name;
    }
    layOut(whole.get());
    ETeXStream out;
    whole->exportToTeX(&out);
    EXPECT_FALSE(out.text().contains("[U+")) << str(out.text());
    return out.text();
}

} // namespace

TEST_F(TeXExport, EachParagraphKindHasItsFrame)
{
    struct Case {
        K kind;
        QString text;
        short style;
        const char* tex;
    };
    const Case cases[] = {
        {K::kTitle, "Hi", 0, "\\vskip 1in\n\\begin{center}\n{\\Huge Hi}\n\\end{center}\n\\vskip 1in\n"},
        // A section is bold by itself: plain text needs a group, bold none.
        {K::kSection, "Hi", 0, "\\section[]{{\\rm Hi}}\n"},
        {K::kSection, "Hi", 2, "\\section[]{Hi}\n"},
        {K::kHeading, "Hi", 0, "\\subsection*{{\\rm Hi}}\n"},
        {K::kText, "Hi", 0, "\\par\\noindent\nHi\n"},
        // Leading white space keeps LaTeX's paragraph indent.
        {K::kText, " Hi", 0, "\\par\n Hi\n"},
        {K::kText, "\tHi", 0, "\\par\n Hi\n"},
        {K::kText, "", 0, "\\par\\noindent\n\n"},
        {K::kEnumeration, "Hi", 0, "\\begin{enumerate}\n\\item Hi\n\\end{enumerate}\n"},
        {K::kItemized, "Hi", 0, "\\begin{itemize}\n\\item Hi\n\\end{itemize}\n"},
        // A sub-item carries the screen's label, item 0 before its own number.
        {K::kSubEnumeration, "Hi", 0, "\\begin{enumerate}\n\\item[0.1.] Hi\n\\end{enumerate}\n"},
        {K::kSubItemized, "Hi", 0, "\\begin{itemize}\n\\item Hi\n\\end{itemize}\n"},
        {K::kDisplayed, "x=1", 3, "\\[x=1\\]\n"},
        {K::kEquation, "x", 3, "\\begin{equation}x\\end{equation}\n"},
        // Code in the code style is verbatim: nothing is escaped.
        {K::kCode, "if (a<b) {x%2}", 4, "\\begin{verbatim}\nif (a<b) {x%2}\n\\end{verbatim}\n"},
        {K::kCode, "", 4, "\\begin{verbatim}\n\n\\end{verbatim}\n"},
        // One character of another style makes it running text.
        {K::kCode, "a_b", 0, "\\par\\noindent\na\\_b\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(texOf({{c.kind, c.text, c.style}})), c.tex)
            << int(c.kind) << " " << c.text.toStdString();
}

TEST_F(TeXExport, DocumentFrameFollowsPageNumbering)
{
    struct Case {
        bool numbers;
        int first;
        const char* pageLine;
    };
    const Case cases[] = {
        {false, 1, "\\pagestyle{empty}\n"}, {true, 1, ""}, {true, 5, "\\setcounter{page}{5}\n"}};
    for (const Case& c : cases) {
        auto d = documentOf({{K::kText, ""}});
        d->setNumberingOptions(c.numbers, c.first);
        ETeXStream out;
        d->exportToTeX(&out);
        EXPECT_EQ(str(out.text()), std::string(kPreamble) + c.pageLine + "\\par\\noindent\n\n\\end{document}")
            << c.numbers << " " << c.first;
    }

    // Through a text stream the same bytes arrive, also past the buffer's 1024.
    auto d = documentOf({{K::kText, QString(3000, 'w')}, {K::kItemized, "open list"}});
    ETeXStream inMemory;
    d->exportToTeX(&inMemory);
    QString written;
    {
        QTextStream target(&written);
        ETeXStream toFile(&target, "sample", QString());
        d->exportToTeX(&toFile);
    }
    EXPECT_EQ(written.toLatin1(), inMemory.text());
    EXPECT_TRUE(inMemory.text().endsWith("\\end{itemize}\n\\end{document}"));
}

TEST_F(TeXExport, ListsAndVerbatimStayOpenOverTheirParagraphsAndNest)
{
    EXPECT_EQ(str(texOf({{K::kItemized, "a", 0}, {K::kItemized, "b", 0}, {K::kItemized, "c", 0}})),
              "\\begin{itemize}\n\\item a\n\\item b\n\\item c\n\\end{itemize}\n");
    EXPECT_EQ(str(texOf({{K::kItemized, "a", 0}, {K::kEnumeration, "b", 0}})),
              "\\begin{itemize}\n\\item a\n\\end{itemize}\n\\begin{enumerate}\n\\item b\n\\end{enumerate}\n");
    // A sub-list opens inside its list, equations stay inside, and the next
    // top-level item closes the sub-list. The sub-items between restart the
    // screen's item numbers, which the items then carry by hand.
    EXPECT_EQ(str(texOf({{K::kEnumeration, "a", 0},
                         {K::kSubItemized, "b", 0},
                         {K::kDisplayed, "x", 3},
                         {K::kSubEnumeration, "c", 0},
                         {K::kEnumeration, "d", 0},
                         {K::kText, "e", 0}})),
              "\\begin{enumerate}\n\\item a\n"
              "\\begin{itemize}\n\\item b\n\\[x\\]\n\\end{itemize}\n"
              "\\begin{enumerate}\n\\item[0.1.] c\n\\end{enumerate}\n"
              "\\item[1.] d\n\\end{enumerate}\n"
              "\\par\\noindent\ne\n");
    // Consecutive code paragraphs share one environment; a verbatim block
    // closes an open list (with its sub-list) before it begins.
    EXPECT_EQ(str(texOf({{K::kCode, "a", 4}, {K::kCode, "b", 4}, {K::kText, "c", 0}})),
              "\\begin{verbatim}\na\nb\n\\end{verbatim}\n\\par\\noindent\nc\n");
    EXPECT_EQ(str(texOf({{K::kItemized, "a", 0}, {K::kSubItemized, "b", 0}, {K::kCode, "c", 4}})),
              "\\begin{itemize}\n\\item a\n\\begin{itemize}\n\\item b\n\\end{itemize}\n\\end{itemize}\n"
              "\\begin{verbatim}\nc\n\\end{verbatim}\n");
}

TEST_F(TeXExport, MathNamesThinSpacesAndStyleSwitches)
{
    struct Case {
        const char* name;
        std::initializer_list<Par> pars;
        const char* tex;
    };
    const Case cases[] = {
        {"operator name and a word space",
         {{K::kEquation, "sin x", 3}},
         "\\begin{equation}\\sin \\ x\\end{equation}\n"},
        {"no name inside a longer run",
         {{K::kEquation, "xsin", 3}},
         "\\begin{equation}xsin\\end{equation}\n"},
        {"names only in math", {{K::kText, "sin", 0}}, "\\par\\noindent\nsin\n"},
        {"styles in text", {{K::kText, "i", 1}}, "\\par\\noindent\n{\\em i}\n"},
        {"typewriter in an equation", {{K::kDisplayed, "t", 4}}, "\\[\\mbox{\\tt t}\\]\n"},
        {"symbols in text go into math",
         {{K::kText, QString(QChar(0x03B1)) + "<|", 0}},
         "\\par\\noindent\n$\\alpha $\\textless{}\\textbar{}\n"},
        {"accents in math go into a box",
         {{K::kDisplayed, QString(QChar(0x00E4)), 3}},
         "\\[\\mbox{\\\"{a}}\\]\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(texOf(c.pars)), c.tex) << c.name;

    // Plain text, a math letter and plain text again; a paragraph that ends
    // in math closes it before the line end.
    auto d = documentOf({{K::kText, ""}, {K::kText, ""}});
    appendStyled(paragraphAt(d.get(), 0), "a ", 0);
    appendStyled(paragraphAt(d.get(), 0), "x", 3);
    appendStyled(paragraphAt(d.get(), 0), " b", 0);
    appendStyled(paragraphAt(d.get(), 1), "c", 0);
    appendStyled(paragraphAt(d.get(), 1), "y", 3);
    layOut(d.get());
    EXPECT_EQ(str(flowTeX(d.get())), "\\par\\noindent\na $x$\\/ b\n\\par\\noindent\nc$y$\n");

    // A 200-letter word is written whole although a run holds 63 bytes.
    const QString word(200, 'q');
    EXPECT_EQ(str(texOf({{K::kText, word, 0}})), "\\par\\noindent\n" + word.toStdString() + "\n");
}

TEST_F(TeXExport, QuotationMarksAlternateAndApostrophesStayInWords)
{
    struct Case {
        QString text;
        short style;
        const char* tex;
    };
    const Case cases[] = {
        {"\"a\" \"b", 0, "\\par\\noindent\n``a'' ``b\n"},
        {"'a' b", 0, "\\par\\noindent\n`a' b\n"},
        {"don't", 0, "\\par\\noindent\ndon't\n"},
        {"'don't go'", 0, "\\par\\noindent\n`don't go'\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(texOf({{K::kText, c.text, c.style}})), c.tex) << c.text.toStdString();
    // The parity is reset at the end of a paragraph even with a mark left open.
    EXPECT_EQ(str(texOf({{K::kText, "\"a", 0}, {K::kText, "\"b\"", 0}})),
              "\\par\\noindent\n``a\n\\par\\noindent\n``b''\n");
}

TEST_F(TeXExport, OutputIsSevenBitAndNoCharacterIsLost)
{
    const QString text =
        QString("x") + QChar(0x263A) + QChar(0x00E4) + QChar(0x03B9) + QChar(0xD835) + QChar(0xDC9C) + "?~";
    const QByteArray inText = texOf({{K::kText, text, 0}});
    EXPECT_EQ(str(inText), "\\par\\noindent\nx\\texttt{[U+263A]}\\\"{a}$\\iota $\\texttt{[U+1D49C]}?"
                           "\\textasciitilde{}\n");
    EXPECT_EQ(str(texOf({{K::kDisplayed, QString(QChar(0x263A)), 3}})), "\\[\\mbox{\\texttt{[U+263A]}}\\]\n");
    EXPECT_EQ(str(texOf({{K::kCode, QString("a") + QChar(0x00E4) + QChar(0x263A), 4}})),
              "\\begin{verbatim}\na[U+00E4][U+263A]\n\\end{verbatim}\n");
    EXPECT_TRUE(isSevenBit(inText));
    EXPECT_FALSE(inText.contains("unknown"));
}

// Text pasted from the web carries characters the screen does not show. The
// page must not show them either: no code in typewriter type, no empty
// formula where one stands between two text runs, a math name not split.
TEST_F(TeXExport, InvisibleCharactersExportAsWhatTheyMean)
{
    const QString shy(QChar(0x00AD)), zwsp(QChar(0x200B)), zwnj(QChar(0x200C)), zwj(QChar(0x200D)),
        joiner(QChar(0x2060)), bom(QChar(0xFEFF));
    struct Case {
        const char* name;
        K kind;
        std::vector<Piece> pieces;
        std::string tex;
        // What the PDF shows of it.
        const char* shown;
    };
    const std::string par = "\\par\\noindent\n";
    const Case cases[] = {
        {"a soft hyphen in text is a hyphenation point",
         K::kText,
         {{"hy" + shy + "phen", 0}},
         par + "hy\\-phen\n",
         "hyphen"},
        {"a zero width space in text is a break",
         K::kText,
         {{"zero" + zwsp + "width", 0}},
         par + "zero\\hspace{0pt}width\n",
         "zerowidth"},
        {"a zero width non-joiner keeps a ligature apart",
         K::kText,
         {{"Auf" + zwnj + "lage", 0}},
         par + "Auf{}lage\n",
         "Auflage"},
        {"joiners and a byte order mark in text are nothing",
         K::kText,
         {{bom + "join" + zwj + "er" + joiner + "s", 0}},
         par + "joiners\n",
         "joiners"},
        {"in italic text",
         K::kText,
         {{"ita" + shy + "lic" + zwsp, 1}},
         par + "{\\em ita\\-lic\\hspace{0pt}}\n",
         "italic"},
        {"in a section title", K::kSection, {{"Ti" + shy + "tle", 2}}, "\\section[]{Ti\\-tle}\n", "Title"},
        {"every one in an equation is nothing",
         K::kEquation,
         {{"f" + zwsp + "+f" + zwsp + "+g" + shy + zwnj + zwj + joiner + bom, 3}},
         "\\begin{equation}f+f+g\\end{equation}\n",
         "f +f +g"},
        {"an operator name stays one across it",
         K::kDisplayed,
         {{"si" + zwsp + "n x", 3}},
         "\\[\\sin \\ x\\]\n",
         "sin x"},
        {"math letters around one stay in one formula",
         K::kText,
         {{"a ", 0}, {"x" + shy + "y", 3}, {" b", 0}},
         par + "a $xy$\\/ b\n",
         "a xy b"},
        {"one in math style between text opens no formula",
         K::kText,
         {{"ab", 0}, {zwsp + bom, 3}, {"cd", 0}},
         par + "abcd\n",
         "abcd"},
        {"one in text style in an equation opens no box",
         K::kDisplayed,
         {{"x", 3}, {shy + zwsp, 0}, {"+1", 3}},
         "\\[x+1\\]\n",
         "x +1"},
        {"verbatim shows none",
         K::kCode,
         {{"co" + shy + "de" + zwsp + bom, 4}},
         "\\begin{verbatim}\ncode\n\\end{verbatim}\n",
         "code"},
    };
    const QByteArray all = texOfEachAndAll(cases);
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base"));
    QString words;
    ASSERT_EQ(compile(all, &words), "");
    // A break that is not taken adds no space.
    EXPECT_TRUE(words.simplified().contains(QLatin1String(" zerowidth "))) << words.toStdString();
    // pdftotext guesses the spaces in formulas: only the characters count.
    words.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_FALSE(words.contains("U+")) << words.toStdString();
    for (const Case& c : cases)
        EXPECT_TRUE(words.contains(QString(QLatin1String(c.shown)).remove(QLatin1Char(' '))))
            << c.name << ": " << c.shown << "\n"
            << words.toStdString();
}

// Text pasted from the web spells an accented letter as the letter and a
// combining mark after it ("e" and U+0301), which the screen, the print and
// HTML show as one accented letter. LaTeX sets the same accent on the same
// letter, in text and in math, or leaves a mark it has no form for out and
// keeps the letter: the page never shows a code.
TEST_F(TeXExport, CombiningMarksExportAsAccentsOnTheLetterBeforeThem)
{
    const std::string par = "\\par\\noindent\n";
    struct Mark {
        ushort code;
        const char* onTextA;
        const char* onMathA;
    };
    const Mark marks[] = {
        {0x0300, "\\`{a}", "\\grave{a}"},
        {0x0301, "\\'{a}", "\\acute{a}"},
        {0x0302, "\\^{a}", "\\hat{a}"},
        {0x0303, "\\~{a}", "\\tilde{a}"},
        {0x0304, "\\={a}", "\\bar{a}"},
        {0x0305, "$\\overline{\\mbox{a}}$", "\\overline{a}"},
        {0x0306, "\\u{a}", "\\breve{a}"},
        {0x0307, "\\.{a}", "\\dot{a}"},
        {0x0308, "\\\"{a}", "\\ddot{a}"},
        {0x030A, "\\r{a}", "\\mathring{a}"},
        {0x030B, "\\H{a}", "\\mbox{\\itshape \\H{a}}"},
        {0x030C, "\\v{a}", "\\check{a}"},
        {0x0323, "\\d{a}", "\\mbox{\\itshape \\d{a}}"},
        {0x0327, "\\c{a}", "\\mbox{\\itshape \\c{a}}"},
        {0x0328, "\\tarvolinogonek{a}", "\\mbox{\\itshape \\tarvolinogonek{a}}"},
        {0x0331, "\\b{a}", "\\underline{a}"},
        {0x0332, "\\underline{a}", "\\underline{a}"},
        {0x20D6, "$\\overleftarrow{\\mbox{a}}$", "\\overleftarrow{a}"},
        {0x20D7, "$\\vec{\\mbox{a}}$", "\\vec{a}"},
    };
    struct Case {
        std::string name;
        K kind;
        std::vector<Piece> pieces;
        std::string tex;
        // The letters the PDF shows of it, marks aside.
        QString shown;
    };
    const QString acute(QChar(0x0301)), arrow(QChar(0x20D7)), lowLine(QChar(0x0332)), hat(QChar(0x0302)),
        dotBelow(QChar(0x0323)), diaeresis(QChar(0x0308)), candrabindu(QChar(0x0310));
    std::vector<Case> cases = {
        {"as pasted: an accented word", K::kText, {{"Cafe" + acute, 0}}, par + "Caf\\'{e}\n", "Cafe"},
        {"an arrow in text", K::kText, {{"v" + arrow, 0}}, par + "$\\vec{\\mbox{v}}$\n", "v"},
        {"a low line in text", K::kText, {{"a" + lowLine + "b", 0}}, par + "\\underline{a}b\n", "ab"},
        {"an acute in a formula", K::kDisplayed, {{"k" + acute + "+1", 3}}, "\\[\\acute{k}+1\\]\n", "k+1"},
        {"an arrow after a digit", K::kDisplayed, {{"2v" + arrow, 3}}, "\\[2\\vec{v}\\]\n", "2v"},
        {"inline math in text",
         K::kText,
         {{"a ", 0}, {"v" + arrow, 3}, {" b", 0}},
         par + "a $\\vec{v}$\\/ b\n",
         "avb"},
        {"an i and a j lose their dots in text",
         K::kText,
         {{"i" + acute + "j" + diaeresis, 0}},
         par + "\\'{\\i}\\\"{\\j}\n",
         "ij"},
        {"and in math",
         K::kDisplayed,
         {{"i" + acute + "+j" + hat, 3}},
         "\\[\\acute{\\imath }+\\hat{\\jmath }\\]\n",
         "+"},
        {"an i keeps its dot over a mark below", K::kText, {{"i" + dotBelow, 0}}, par + "\\d{i}\n", "i"},
        {"marks stacked on one letter, the one below outside",
         K::kText,
         {{"a" + lowLine + acute, 0}},
         par + "\\underline{\\'{a}}\n",
         "a"},
        {"stacked in math",
         K::kDisplayed,
         {{"v" + arrow + acute + "=a" + lowLine + acute, 3}},
         "\\[\\acute{\\vec{v}}=\\underline{\\acute{a}}\\]\n",
         "v=a"},
        {"stacked, one with no math form",
         K::kDisplayed,
         {{"k" + acute + dotBelow, 3}},
         "\\[\\mbox{\\itshape \\d{\\'{k}}}\\]\n",
         "k"},
        {"on a letter that is an accent command itself",
         K::kText,
         {{QString(QChar(0x00E9)) + dotBelow, 0}},
         par + "\\d{\\'{e}}\n",
         "e"},
        {"on a Greek letter in text and in math",
         K::kText,
         {{QString(QChar(0x03B1)) + hat + " ", 0}, {QString(QChar(0x03B2)) + arrow, 3}},
         par + "$\\hat{\\alpha }$ $\\vec{\\beta }$\n",
         QString(QChar(0x03B1)) + QChar(0x03B2)},
        {"at the start of a paragraph: the accent alone",
         K::kText,
         {{acute + "a", 0}},
         par + "\\'{}a\n",
         "a"},
        {"after a space", K::kText, {{"a " + acute, 0}}, par + "a \\'{}\n", "a"},
        {"after an operator in math", K::kDisplayed, {{"x+" + arrow, 3}}, "\\[x+\\vec{}\\]\n", "x+"},
        {"in italic text", K::kText, {{"Caf", 0}, {"e" + acute, 1}}, par + "Caf{\\em \\'{e}}\n", "Cafe"},
        {"in a title",
         K::kTitle,
         {{"Cafe" + acute, 0}},
         "\\vskip 1in\n\\begin{center}\n{\\Huge Caf\\'{e}}\n\\end{center}\n\\vskip 1in\n",
         "Cafe"},
        {"in a section title", K::kSection, {{"Cafe" + acute, 2}}, "\\section[]{Caf\\'{e}}\n", "Cafe"},
        {"typed in another style than its letter", K::kText, {{"e", 0}, {acute, 1}}, par + "\\'{e}\n", "e"},
        {"after an operator name the name is a word",
         K::kDisplayed,
         {{"sin x" + hat + "+sin" + acute, 3}},
         "\\[\\sin \\ \\hat{x}+si\\acute{n}\\]\n",
         "sinx+sin"},
        {"a mark LaTeX has no form for is left out",
         K::kText,
         {{"a" + candrabindu + "b", 0}},
         par + "ab\n",
         "ab"},
        {"and in math", K::kDisplayed, {{"x" + candrabindu, 3}}, "\\[x\\]\n", "x"},
        {"verbatim keeps the letter only",
         K::kCode,
         {{"Cafe" + acute, 4}},
         "\\begin{verbatim}\nCafe\n\\end{verbatim}\n",
         "Cafe"},
    };
    for (const Mark& m : marks) {
        const QString on = QStringLiteral("a") + QChar(m.code);
        const std::string hex = QString::number(m.code, 16).toStdString();
        cases.push_back({"U+" + hex + " in text", K::kText, {{on, 0}}, par + m.onTextA + "\n", "a"});
        cases.push_back({"U+" + hex + " in math",
                         K::kDisplayed,
                         {{on, 3}},
                         std::string("\\[") + m.onMathA + "\\]\n",
                         "a"});
    }
    const QByteArray all = texOfEachAndAll(cases);
    EXPECT_TRUE(isSevenBit(all));
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base"));
    QString words;
    ASSERT_EQ(compile(all, &words), "");
    // The letters as a reader spells them: accents, spacing or combining,
    // and the spaces pdftotext guesses in formulas aside, a dotless i or j
    // under its accent an i or j.
    QString letters;
    for (QChar c : words.normalized(QString::NormalizationForm_KD))
        if (!c.isSpace() && !c.isMark())
            letters += c.unicode() == 0x0131 ? QChar('i') : c.unicode() == 0x0237 ? QChar('j') : c;
    EXPECT_FALSE(letters.contains("U+")) << words.toStdString();
    for (const Case& c : cases)
        EXPECT_TRUE(letters.contains(c.shown)) << c.name << ": " << c.shown.toStdString() << "\n"
                                               << letters.toStdString();
}

TEST_F(TeXExport, TextNeverEndsTheVerbatimEnvironment)
{
    const QByteArray tex = texOf({{K::kCode, "x \\end{verbatim} y", 4}});
    EXPECT_EQ(str(tex), "\\begin{verbatim}\nx \\end {verbatim} y\n\\end{verbatim}\n");
    // The same through writeQString, the way an HTML section writes its text.
    ETeXStream out;
    out.startVerbatim();
    out.writeQString("<pre>\\end{verbatim}</pre>\n\\end{verbatim}");
    out.endVerbatim();
    out.flushBlock();
    EXPECT_EQ(str(out.text()),
              "\\begin{verbatim}\n<pre>\\end {verbatim}</pre>\n\\end {verbatim}\n\\end{verbatim}\n");
}

TEST_F(TeXExport, RelationsAreAlignmentCellsOnlyInEquationArrays)
{
    auto makeSet = [] {
        auto* set = new EqnSet(2);
        for (int r = 0; r < 2; ++r)
            for (QChar c : QString(r == 0 ? "x=1" : "y<2"))
                set->getList(0, r)->appendElement(character(c, 3));
        return set;
    };
    auto shown = documentOf({{K::kDisplayed, ""}});
    paragraphAt(shown.get(), 0)->appendComponent(makeSet());
    layOut(shown.get());
    const QByteArray array = flowTeX(shown.get());
    EXPECT_TRUE(array.startsWith("\\begin{eqnarray*}")) << str(array);
    EXPECT_TRUE(array.contains("x & = & 1")) << str(array);
    EXPECT_TRUE(array.contains("y & < & 2")) << str(array);
    EXPECT_TRUE(array.endsWith("\\end{eqnarray*}\n")) << str(array);
    EXPECT_EQ(str(texOf({{K::kEquation, "x=1", 3}})), "\\begin{equation}x=1\\end{equation}\n");
}

TEST_F(TeXExport, LabelsAndReferencesShareKeys)
{
    auto d = documentOf(
        {{K::kSection, "Intro"}, {K::kEquation, ""}, {K::kEnumeration, "item"}, {K::kText, "see "}});
    appendStyled(paragraphAt(d.get(), 1), "x", 3);
    EParagraph* equation = paragraphAt(d.get(), 1);
    EParagraph* item = paragraphAt(d.get(), 2);
    EParagraph* text = paragraphAt(d.get(), 3);
    text->appendComponent(equation->getReference()->makeReference());
    appendStyled(text, " and ", 0);
    text->appendComponent(item->getReference()->makeReference());
    layOut(d.get());
    // The item and the equation before it in the same section carry the same
    // numbers; the item's key is set apart so its reference finds it. Each
    // label gives its references the screen's text. The section, which
    // nothing refers to, writes no label.
    EXPECT_EQ(str(flowTeX(d.get())), "\\section[]{{\\rm Intro}}\n"
                                     "\\begin{equation}x\\tarvolinlabel{(1)}{1.1} \\end{equation}\n"
                                     "\\begin{enumerate}\n\\item \\tarvolinlabel{1.}{1.1-2} item\n"
                                     "\\end{enumerate}\n"
                                     "\\par\\noindent\nsee \\ref{1.1} and \\ref{1.1-2}\n");
}

TEST_F(TeXExport, ReferencesWithoutAParagraphLabelWriteTheirText)
{
    ETeXStream out;
    out.startParagraph(false);
    ERefSource orphan;
    EReference toOrphan(&orphan);
    out.writeComponent(&toOrphan, false);
    EReference unresolved;
    out.writeComponent(&unresolved, false);
    out.endParagraph();
    // An orphan has no \label in the output; a \ref to it would print "??".
    EXPECT_EQ(str(out.text()), "\\par\\noindent\n{[}]\n");
}

TEST_F(TeXExport, LinksWriteTheirTextOnly)
{
    ETeXStream out;
    out.startParagraph(false);
    out.writeLink("http://example.org/?a=1&b=2", "R&D 100%");
    out.endParagraph();
    EXPECT_EQ(str(out.text()), "\\par\\noindent\nR\\&D 100\\%\n");

    // A link without a text shows its address, so that the page has
    // something to read where the link stands.
    ETeXStream bare;
    bare.startParagraph(false);
    bare.writeLink("http://example.org/a_b?c=1&d=2", " ");
    bare.endParagraph();
    EXPECT_EQ(str(bare.text()), "\\par\\noindent\nhttp://example.org/a\\_b?c=1\\&d=2\n");
}

// A structure set in math that writes nothing (here a link without text,
// taken for mathematics) leaves no "$$" behind, which would open display
// math; its neighbours are written as if it were not there.
TEST_F(TeXExport, AFormulaThatGetsNothingLeavesNoEmptyMath)
{
    struct SilentMath : ELink {
        short getStyle() const override { return 3; }
    };
    struct Case {
        const char* before;
        const char* after;
        const char* tex;
    };
    const Case cases[] = {
        {"a", "b", "\\par\\noindent\nab\n"},
        {"a", "", "\\par\\noindent\na\n"},
        {"", "b", "\\par\\noindent\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tex);
        auto d = documentOf({{K::kText, ""}});
        EParagraph* p = paragraphAt(d.get(), 0);
        appendStyled(p, c.before, 0);
        p->appendComponent(new SilentMath);
        appendStyled(p, c.after, 0);
        layOut(d.get());
        EXPECT_EQ(str(flowTeX(d.get())), c.tex);
    }
    // A formula that got something keeps its marks.
    auto d = documentOf({{K::kText, ""}});
    appendStyled(paragraphAt(d.get(), 0), "a", 0);
    appendStyled(paragraphAt(d.get(), 0), "x", 3);
    appendStyled(paragraphAt(d.get(), 0), "b", 0);
    layOut(d.get());
    EXPECT_EQ(str(flowTeX(d.get())), "\\par\\noindent\na$x$\\/b\n");
}

TEST_F(TeXExport, PicturesAreNumberedNamedSafelyAndSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPixmap picture(4, 3);
    picture.fill(Qt::red);
    ETeXStream out(nullptr, "my notes", dir.path());
    out.writePicture(picture, false);
    out.writePicture(picture, true);
    EXPECT_EQ(str(out.text()), "\\tarvolinpicture{my_notes-tex-1}\\tarvolinpicture[0.5]{my_notes-tex-2}");
    EXPECT_TRUE(QFile::exists(dir.filePath("my_notes-tex-1.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("my_notes-tex-2.png")));
    EXPECT_TRUE(out.failedPictures().isEmpty());

    // Only letters, digits, "-" and "_" reach a picture's name.
    ETeXStream odd(nullptr, "a/b:c{d}%e-f", dir.path());
    odd.writePicture(picture, false);
    EXPECT_EQ(str(odd.text()), "\\tarvolinpicture{abcde-f-tex-1}");
    // Exporting again replaces the file and says so.
    ETeXStream again(nullptr, "my notes", dir.path());
    again.writePicture(picture, false);
    EXPECT_EQ(again.replacedPictures(), QStringList{dir.filePath("my_notes-tex-1.png")});

    // A picture that cannot be saved gets a placeholder box and is reported.
    ETeXStream nowhere(nullptr, "lost_pic", dir.filePath("missing/folder"));
    nowhere.writePicture(picture, false);
    EXPECT_EQ(str(nowhere.text()), "\\fbox{missing picture lost\\_pic-tex-1}");
    EXPECT_EQ(nowhere.failedPictures().size(), 1);
}

TEST_F(TeXExport, SectionsWriteMulticolumnEnvironments)
{
    auto d = documentOf({{K::kEnumeration, "before"}});
    auto* section = new EDocSection(3);
    d->getFlow()->appendElement(section);
    for (int i = 0; i < 3; ++i)
        section->getElement(i)->getAllParagraphs()[0]->appendMathText(QString("c%1").arg(i + 1));
    // A list inside a column is closed before the column break.
    section->getElement(0)->appendElement(new EParagraph(K::kItemized));
    layOut(d.get());
    EXPECT_EQ(str(flowTeX(d.get())),
              "\\begin{enumerate}\n\\item before\n\\end{enumerate}\n"
              "\\begin{multicols}{3}\n"
              "\\[c1\\]\n\\begin{itemize}\n\\item \n\\end{itemize}\n\\vfill\n\\columnbreak\n"
              "\\[c2\\]\n\\vfill\n\\columnbreak\n"
              "\\[c3\\]\n\\end{multicols}\n");
}

TEST_F(TeXExport, SampleDocumentCompiles)
{
    QString pdflatex;
    QString pdftotext;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base", &pdflatex));
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils", &pdftotext));
    auto d = documentOf({{K::kTitle, "A & B: 100% of {x_i}"},
                         {K::kSection, "Intro #1"},
                         {K::kText, "Costs $5 ~ 10^2 \\ back <tag> |bar| don't \"quote\""},
                         {K::kEquation, ""},
                         {K::kEnumeration, "first"},
                         {K::kSubEnumeration, "sub"},
                         {K::kDisplayed, ""},
                         {K::kEnumeration, "second"},
                         {K::kSubItemized, "dash"},
                         {K::kItemized, "bullet"},
                         {K::kItemized, "[x] starts with a bracket"},
                         {K::kHeading, "Code"},
                         {K::kCode, ""},
                         {K::kText, "see "},
                         {K::kText, QString("Umlaut ") + QChar(0x00E4) + QChar(0x00F6) + " ring "
                                        + QChar(0x00C5) + QChar(0x00E5) + " marks " + QChar(0x00AE)
                                        + QChar(0x00A2) + QChar(0x00B0) + " smile " + QChar(0x263A)}});
    paragraphAt(d.get(), 3)
        ->appendMathText(QString("x") + QChar(0x2264) + QChar(0x03B1) + "+sin y" + QChar(0x00B0)
                         + QChar(0x03B9) + QChar(0x211D) + QChar(0x00E4) + QChar(0x263A));
    paragraphAt(d.get(), 3)
        ->appendComponent(
            new Fraction(new ECompList(QStringLiteral("a")), new ECompList(QStringLiteral("b"))));
    paragraphAt(d.get(), 6)->appendComponent(new ParenthesisGroup(new ECompList(QStringLiteral("y"))));
    appendStyled(paragraphAt(d.get(), 12), "while (a<b) { s = \"%\\n\"; } \\end{verbatim}", 4);
    EParagraph* text = paragraphAt(d.get(), 13);
    text->appendComponent(paragraphAt(d.get(), 3)->getReference()->makeReference());
    appendStyled(text, " and ", 1);
    text->appendComponent(paragraphAt(d.get(), 5)->getReference()->makeReference());
    appendStyled(text, QString(" z") + QChar(0x00E9), 3);
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    section->getElement(1)->appendElement(new EParagraph(K::kEnumeration));
    // The features: a picture, a plot, a link and an HTML section holding
    // what would end a verbatim block.
    QPixmap image(40, 30);
    image.fill(Qt::darkGreen);
    auto* picture = new EParagraph(K::kDisplayed);
    picture->appendComponent(new EPictureHolder(image, 0.0f));
    d->getFlow()->appendElement(picture);
    auto* plot = new E2dPlotter(E2dPlotSettings(), image, 90.0f);
    plot->addExpression(new ECompList(QStringLiteral("x+1")));
    auto* plotted = new EParagraph(K::kDisplayed);
    plotted->appendComponent(plot);
    d->getFlow()->appendElement(plotted);
    auto* linked = new EParagraph(K::kText);
    appendStyled(linked, "visit ", 0);
    linked->appendComponent(new ELink("Homepage", "http://example.org/a_b#c%d", false));
    // A picture in running text, between words.
    appendStyled(linked, " and ", 0);
    linked->appendComponent(new EPictureHolder(image.scaled(8, 6), 0.0f));
    appendStyled(linked, " inline", 0);
    d->getFlow()->appendElement(linked);
    d->getFlow()->appendElement(new EHTMLSection("<b>rawhtml</b> \\end{verbatim} tail"));
    layOut(d.get());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("sample.tex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    {
        QTextStream target(&file);
        ETeXStream out(&target, "sample", dir.path());
        d->exportToTeX(&out);
        out.writePicture(QPixmap(), false);
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray source = file.readAll();
    file.close();
    EXPECT_TRUE(isSevenBit(source));
    EXPECT_FALSE(source.contains("unknown"));
    // "$$" would open display math where an inline formula got nothing.
    EXPECT_FALSE(source.contains("$$")) << str(source);
    // The picture and the half-size plot picture are saved beside the file.
    EXPECT_TRUE(source.contains("\\fbox{$\\tarvolinpicture{sample-tex-1}$}")) << str(source);
    EXPECT_TRUE(source.contains("\\tarvolinpicture[0.5]{sample-tex-2}")) << str(source);
    for (const char* name : {"sample-tex-1.png", "sample-tex-2.png"})
        EXPECT_EQ(QImage(dir.filePath(name)).size(), QSize(40, 30)) << name;
    EXPECT_EQ(QImage(dir.filePath("sample-tex-3.png")).size(), QSize(8, 6));

    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(pdflatex, {"-interaction=nonstopmode", "-halt-on-error", "sample.tex"});
    ASSERT_TRUE(run.waitForFinished(180000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().right(3000).toStdString() << "\n"
                                 << source.toStdString();
    QProcess toText;
    toText.start(pdftotext, {dir.filePath("sample.pdf"), "-"});
    ASSERT_TRUE(toText.waitForFinished(60000));
    const QString words = QString::fromUtf8(toText.readAllStandardOutput());
    for (const char* word : {"Intro", "Costs", "first", "second", "bullet", "while", "Umlaut", "U+263A",
                             "Homepage", "inline", "rawhtml", "tail"})
        EXPECT_TRUE(words.contains(QLatin1String(word))) << word << "\n" << words.toStdString();
    // The apostrophe stays one in the word (a right single quotation mark).
    EXPECT_TRUE(words.contains(QString("don") + QChar(0x2019) + "t") || words.contains("don't"))
        << words.toStdString();
    // Once from the code paragraph, once from the HTML section.
    EXPECT_EQ(words.count(QString("end {verbatim}")), 2) << words.toStdString();
}

TEST_F(TeXExport, EveryConstructCompilesInEveryMathContext)
{
    using namespace mathtest;
    MConstructs::registerMakers();
    auto cell = [](MGrid* g, int c, int r, QString const& t) {
        for (QChar ch : t)
            g->getList(c, r)->appendElement(mathChar(QString(ch)));
    };
    // Each line is written as a displayed equation, a numbered equation and
    // inline math in running text.
    auto lines = [&] {
        std::vector<ECompList*> made;
        made.push_back(L({mathChar("x"), new Exponent(L("2")), mathChar("+"), new Fraction(L("a+b"), L("c")),
                          mathChar("="), new SquareRoot(L("x+1"), L("3")), mathChar("-"),
                          new SquareRoot(L("y"), nullptr)}));
        made.push_back(L({new Integral(L("x", new Exponent(L("2"))), L("x"), L("1"), L("0")), mathChar("+"),
                          new Summation(L("n"), L("i=1")), mathChar("i"), mathChar("+"),
                          new Product(L("k"), L("j=1")), mathChar("j")}));
        made.push_back(
            L({new Limit(L(QStringLiteral("x\u21920"))), mathChar("f"), new PrimeMarker(QChar(0x2032)),
               mathChar("+"), mathChar("a"), new Subscript(L("ij")), new MathMarker(L("m+1")),
               new Overbar(L("z")), new Overscript(L("v"), QChar(0x21C0)), new MissingMarker(),
               new ECalculationPlaceholder(nullptr)}));
        auto* m = new MMatrix(2, 2);
        cell(m, 0, 0, "a");
        cell(m, 1, 0, "b+1");
        cell(m, 0, 1, "c");
        cell(m, 1, 1, "d");
        auto* split = new SplitFunction(2);
        cell(split, 0, 0, "x");
        cell(split, 1, 0, "x>0");
        cell(split, 0, 1, "0");
        cell(split, 1, 1, "otherwise");
        made.push_back(L({m, mathChar("+"), split}));
        auto* table = new Table(2, 2);
        cell(table, 0, 0, "x");
        cell(table, 1, 0, "y");
        cell(table, 0, 1, "1");
        cell(table, 1, 1, "2");
        auto* two = new TwoDTable("a", "i", 1, 2, "j", 0, 3, "");
        cell(two, 0, 0, "1");
        cell(two, 1, 1, "22");
        made.push_back(L({table, mathChar(" "), two}));
        auto* partial = new PartialDerivative(L("f"), new PartialDelta(L("x"), L("2")));
        partial->addDerivative(1, new PartialDelta(L("y"), L("n")));
        made.push_back(
            L({new TotalDerivative(L("g"), new TotalDelta(L("t"), L("2"))), mathChar("="), partial,
               mathChar("+"), new TotalDerivative(nullptr, new TotalDelta(L("x"), nullptr)), mathChar("h")}));
        auto* eqn = new EqnSet(2);
        cell(eqn, 0, 0, "x+y=1");
        cell(eqn, 0, 1, "x-y=3");
        made.push_back(L({eqn}));
        return made;
    };
    auto d = documentOf({});
    for (K kind : {K::kDisplayed, K::kEquation, K::kText}) {
        for (ECompList* line : lines()) {
            auto* p = new EParagraph(kind);
            d->getFlow()->appendElement(p);
            if (kind == K::kText)
                appendStyled(p, "In text: ", 0);
            appendLine(p, line);
        }
    }
    layOut(d.get());
    ETeXStream out;
    d->exportToTeX(&out);
    EXPECT_TRUE(isSevenBit(out.text()));
    EXPECT_EQ(compile(out.text()), "");
}

// Plain letters, digits and punctuation next to everything that changes how
// a character is written: a style or math that follows a letter run, quotes
// after digits and after punctuation, a broken surrogate, a run longer than
// the held-back name.
TEST_F(TeXExport, PlainTextMeetsStylesMathQuotesAndSurrogates)
{
    struct Case {
        const char* name;
        K kind;
        std::vector<Piece> pieces;
        std::string tex;
    };
    const std::string par = "\\par\\noindent\n";
    const Case cases[] = {
        {"a text run that spells a name stays text before math",
         K::kText,
         {{"sin", 0}, {"x", 3}, {"cos", 0}},
         par + "sin$x$\\/cos\n"},
        {"math letters after a text run still form a name",
         K::kText,
         {{"a ", 0}, {"sin", 3}},
         par + "a $\\sin $\n"},
        {"bold and typewriter runs",
         K::kText,
         {{"a, ", 0}, {"b.c", 2}, {" d", 4}},
         par + "a, {\\bf b.c}{\\tt  d}\n"},
        {"a section heading", K::kSection, {{"Two words.", 2}}, "\\section[]{Two words.}\n"},
        {"an apostrophe after digits", K::kText, {{"1990's", 0}}, par + "1990's\n"},
        {"a quote after punctuation opens", K::kText, {{"(',x')", 0}}, par + "(`,x')\n"},
        {"a quote after a space opens", K::kText, {{"a 'b'", 0}}, par + "a `b'\n"},
        {"a lone high surrogate before a letter",
         K::kText,
         {{QString(QChar(0xD835)) + "ab", 0}},
         par + "\\texttt{[U+FFFD]}ab\n"},
        {"a space in an equation is a word space",
         K::kEquation,
         {{"a b", 3}},
         "\\begin{equation}a\\ b\\end{equation}\n"},
        {"a run past the held-back length, then an accent",
         K::kText,
         {{QString(70, 'w') + QChar(0x00E4) + "z", 0}},
         par + std::string(70, 'w') + "\\\"{a}z\n"},
    };
    for (const Case& c : cases) {
        auto d = documentOf({{c.kind, ""}});
        for (const Piece& piece : c.pieces)
            appendStyled(paragraphAt(d.get(), 0), piece.text, piece.style);
        layOut(d.get());
        EXPECT_EQ(str(flowTeX(d.get())), c.tex) << c.name;
    }
}

// What a reader types, compiled: every case must compile with pdflatex
// stopping at the first error, write the form given, and show its words.
TEST_F(TeXExport, TypedMathCompilesAndReadsAsTyped)
{
    using namespace mathtest;
    struct Case {
        const char* name;
        K kind;
        std::vector<Piece> typed;
        // Appended after the typed text: an exponent, then a prime.
        bool exponentThenPrime;
        std::vector<std::string> written;
        // Patterns the PDF's text must match (pdftotext reads a caret as
        // the circumflex accent LaTeX draws for it).
        QStringList shown;
    };
    const QString therefore(QChar(0x2234));
    const Case cases[] = {
        {"a caret typed in an equation",
         K::kEquation,
         {{"x^2+1", 3}},
         false,
         {"x\\mbox{\\^{}}2+1"},
         {"x[\\^\u02C6]2 ?\\+ ?1"}},
        {"a caret in running text", K::kText, {{"a^b", 0}}, false, {"a\\^{}b"}, {"a[\\^\u02C6]b"}},
        {"the therefore sign needs its package",
         K::kDisplayed,
         {{"a" + therefore + "b", 3}},
         false,
         {"\\usepackage{amssymb}", "a\\therefore b"},
         {}},
        {"primes stay primes", K::kDisplayed, {{"y''+(f+g)'", 3}}, false, {"y''+(f+g)'"}, {}},
        {"a prime after an exponent", K::kDisplayed, {{"x", 3}}, true, {"{}'"}, {}},
        {"text typed in a displayed equation keeps its spaces",
         K::kDisplayed,
         {{"Hello world. This is", 3}},
         false,
         {"Hello\\ world.\\ This\\ is"},
         {"Hello world\\. +T ?his is"}},
        {"plain text in a displayed equation keeps its spaces",
         K::kDisplayed,
         {{"x=1", 3}, {" for all words", 0}},
         false,
         {"\\mbox{ for all words}"},
         {"for all words"}},
        {"a query answer shown as literal text",
         K::kDisplayed,
         {{"Query:\"3*x^2\"", 3}},
         false,
         {"Query:\\mbox{``}3*x\\mbox{\\^{}}2\\mbox{''}"},
         {"Query ?: ?\u201C3 ?\u2217 ?x[\\^\u02C6]2\u201D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = documentOf({{c.kind, ""}});
        EParagraph* p = paragraphAt(d.get(), 0);
        for (const Piece& run : c.typed)
            appendStyled(p, run.text, run.style);
        if (c.exponentThenPrime) {
            p->appendComponent(new Exponent(L("2")));
            appendStyled(p, "'", 3);
        }
        layOut(d.get());
        ETeXStream out;
        d->exportToTeX(&out);
        const std::string tex = str(out.text());
        for (const std::string& form : c.written)
            EXPECT_NE(tex.find(form), std::string::npos) << form << "\n" << tex;
        QString words;
        ASSERT_EQ(compile(out.text(), &words), "");
        for (const QString& pattern : c.shown)
            EXPECT_TRUE(words.simplified().contains(QRegularExpression(pattern)))
                << pattern.toStdString() << "\n"
                << words.toStdString();
    }
    // A degree sign right after an exponent is a superscript of its own.
    auto d = documentOf({{K::kDisplayed, "x"}});
    paragraphAt(d.get(), 0)->appendComponent(new Exponent(L("2")));
    appendStyled(paragraphAt(d.get(), 0), QString(QChar(0x00B0)), 3);
    layOut(d.get());
    ETeXStream out;
    d->exportToTeX(&out);
    EXPECT_EQ(compile(out.text()), "");
    // A prime right after a derivative's order, a superscript the construct
    // writes itself ("\\partial^{2}" before a slot that starts with a
    // prime), gets a base of its own as well.
    auto derivative = documentOf({{K::kDisplayed, ""}});
    paragraphAt(derivative.get(), 0)
        ->appendComponent(new PartialDerivative(L("'f"), new PartialDelta(L("x"), L("2"))));
    layOut(derivative.get());
    ETeXStream deriv;
    derivative->exportToTeX(&deriv);
    EXPECT_EQ(compile(deriv.text()), "") << str(deriv.text());
}

// The preamble loads what the body's commands need and nothing more: the
// AMS symbols only for a document that writes one.
TEST_F(TeXExport, PreambleLoadsWhatTheBodyNeeds)
{
    auto plain = documentOf({{K::kDisplayed, "x+1"}});
    ETeXStream out;
    plain->exportToTeX(&out);
    EXPECT_EQ(str(out.text()), std::string(kPreamble) + "\\[\\mbox{x+1}\\]\n\\end{document}");

    auto symbols = documentOf({{K::kText, QString("so ") + QChar(0x2234)}});
    ETeXStream withSymbols;
    symbols->exportToTeX(&withSymbols);
    EXPECT_EQ(str(withSymbols.text())
                  .rfind("\\documentclass{article}\n\\usepackage{amsfonts}\n\\usepackage{eucal}\n"
                         "\\usepackage{multicol}\n\\usepackage{graphicx}\n"
                         "\\usepackage{amssymb}\n\\begin{document}\n",
                         0),
              0u)
        << str(withSymbols.text());
}

// A picture wider than the text block, in running text, in a displayed
// equation and as a plot, is scaled down to the line: pdflatex reports no
// overfull line.
TEST_F(TeXExport, PicturesFitTheTextWidth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage wide(1400, 300, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::blue);
    auto d = documentOf({{K::kText, "see "}, {K::kDisplayed, ""}, {K::kText, ""}, {K::kText, "tiny "}});
    paragraphAt(d.get(), 0)->appendComponent(new EPictureHolder(QPixmap::fromImage(wide), 0.0f));
    paragraphAt(d.get(), 1)->appendComponent(new EPictureHolder(QPixmap::fromImage(wide), 0.0f));
    auto* plot = new E2dPlotter(E2dPlotSettings(), QPixmap::fromImage(wide.scaled(2400, 600)), 90.0f);
    plot->addExpression(new ECompList(QStringLiteral("x")));
    paragraphAt(d.get(), 2)->appendComponent(plot);
    paragraphAt(d.get(), 3)->appendComponent(new EPictureHolder(QPixmap::fromImage(small), 0.0f));
    layOut(d.get());
    QFile file(dir.filePath("wide.tex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        QTextStream stream(&file);
        ETeXStream out(&stream, "wide", dir.path());
        d->exportToTeX(&out);
    }
    file.close();
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(QStandardPaths::findExecutable("pdflatex"),
              {"-interaction=nonstopmode", "-halt-on-error", "wide.tex"});
    ASSERT_TRUE(run.waitForFinished(600000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().right(2000).toStdString();
    QFile log(dir.filePath("wide.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const int overfull = text.indexOf("Overfull \\hbox");
    EXPECT_LT(overfull, 0) << text.mid(overfull, 600).toStdString();
}

// A 2-d and a 3-d plot side by side in one paragraph, as the plot insertion
// puts the second beside the first, and pictures in a row: in running text,
// in an item, in a displayed and in a numbered equation, each picture keeps
// within the line, so pdflatex reports no overfull line.
TEST_F(TeXExport, PicturesSideBySideStayOnThePage)
{
    QString pdflatex;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base", &pdflatex));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // For a person to look at the PDF.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TARVOLIN_KEEP_EXPORTS"));
    if (!dir.autoRemove())
        std::cout << "exports kept in " << dir.path().toStdString() << std::endl;
    QImage plotImage(1200, 900, QImage::Format_RGB32);
    plotImage.fill(Qt::white);
    QImage pictureImage(700, 300, QImage::Format_RGB32);
    pictureImage.fill(Qt::blue);
    const K kinds[] = {K::kText, K::kEnumeration, K::kDisplayed, K::kEquation};
    auto d = documentOf({});
    for (K kind : kinds) {
        auto* plots = new EParagraph(kind);
        auto* flat = new E2dPlotter(E2dPlotSettings(), QPixmap::fromImage(plotImage), 90.0f);
        flat->addExpression(new ECompList(QStringLiteral("x")));
        auto* solid = new E3dPlotter(E3dPlotSettings(), QPixmap::fromImage(plotImage), 90.0f);
        solid->addExpression(new ECompList(QStringLiteral("x*y")));
        plots->appendComponent(flat);
        plots->appendComponent(solid);
        d->getFlow()->appendElement(plots);
        auto* pictures = new EParagraph(kind);
        for (int i = 0; i < 3; ++i)
            pictures->appendComponent(new EPictureHolder(QPixmap::fromImage(pictureImage), 0.0f));
        d->getFlow()->appendElement(pictures);
    }
    layOut(d.get());
    QFile file(dir.filePath("plots.tex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        QTextStream stream(&file);
        ETeXStream out(&stream, "plots", dir.path());
        d->exportToTeX(&out);
        EXPECT_TRUE(out.failedPictures().isEmpty());
    }
    file.close();
    ASSERT_EQ(compileIn(dir.path(), "plots"), "");
    QFile log(dir.filePath("plots.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray overfull;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("Overfull"))
            overfull += line + '\n';
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(overfull.isEmpty()) << overfull.toStdString() << "in:\n" << file.readAll().toStdString();
}

// The LaTeX and the HTML export of one document under one name into one
// folder each keep their own pictures: the HTML export replaces none of the
// LaTeX export's files, and the LaTeX still compiles and shows its drawings.
TEST_F(TeXExport, TeXAndHTMLExportsShareAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto d = documentOf({{K::kText, "a "}, {K::kDisplayed, ""}, {K::kText, "b"}});
    paragraphAt(d.get(), 0)->appendComponent(new EPictureHolder(QPixmap::fromImage(red), 0.0f));
    paragraphAt(d.get(), 1)->appendComponent(new EPictureHolder(QPixmap::fromImage(red), 0.0f));
    paragraphAt(d.get(), 2)->appendComponent(new MMatrix(2, 2));
    layOut(d.get());

    const auto pictures = [&] { return QDir(dir.path()).entryList({"*.png"}, QDir::Files, QDir::Name); };
    const auto bytesOf = [&](const QStringList& names) {
        QByteArray bytes;
        for (const QString& name : names) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        return bytes;
    };
    QFile tex(dir.filePath("first.tex"));
    ASSERT_TRUE(tex.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        QTextStream stream(&tex);
        ETeXStream out(&stream, "first", dir.path());
        d->exportToTeX(&out);
        EXPECT_TRUE(out.failedPictures().isEmpty());
    }
    tex.close();
    const QStringList texPictures = pictures();
    EXPECT_EQ(texPictures, (QStringList{"first-tex-1.png", "first-tex-2.png"}));
    const QByteArray before = bytesOf(texPictures);

    QFile html(dir.filePath("first.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        QTextStream stream(&html);
        EHTMLFileStream out(&stream, dir.path(), "first", "first");
        d->writeToHTML(&out);
        EXPECT_TRUE(out.replacedPictures().isEmpty()) << out.replacedPictures().join(' ').toStdString();
    }
    html.close();
    EXPECT_EQ(bytesOf(texPictures), before) << "the HTML export replaced a picture of the LaTeX export";
    EXPECT_TRUE(pictures().contains("first-html-1.png")) << pictures().join(' ').toStdString();

    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(QStandardPaths::findExecutable("pdflatex"),
              {"-interaction=nonstopmode", "-halt-on-error", "first.tex"});
    ASSERT_TRUE(run.waitForFinished(600000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().right(2000).toStdString();
}

// Scripts after what carries a script already (an exponent, a sum, a prime,
// a limit), primes after a superscript a construct wrote (a derivative's
// order), radicals and tables in a radical's index (an optional argument,
// which the first "]" outside braces ends), and a table in a section
// heading: each compiles.
TEST_F(TeXExport, ScriptsAfterScriptsAndTablesInHeadingsCompile)
{
    using namespace mathtest;
    auto table = [] {
        auto* t = new Table(2, 2);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r)
                t->getList(c, r)->appendElement(mathChar("a"));
        return t;
    };
    struct Case {
        const char* name;
        K kind;
        std::function<std::vector<ETextComp*>()> components;
        const char* written;
    };
    const Case cases[] = {
        {"two exponents", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{mathChar("x"), new Exponent(L("2")), new Exponent(L("3"))};
         },
         "x^{2}{}^{3}"},
        {"an exponent on a sum", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{new Summation(L("n"), L("i=1")), new Exponent(L("2"))};
         },
         "{}^{2}"},
        {"an exponent after a prime", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{mathChar("y"), mathChar("'"), new Exponent(L("2"))};
         },
         "y'{}^{2}"},
        {"a subscript after a limit", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{new Limit(L("x")), new Subscript(L("k"))};
         },
         "{}_{k}"},
        {"a prime marker after an exponent", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{mathChar("x"), new Exponent(L("2")),
                                            new PrimeMarker(QChar(0x2032))};
         },
         "x^{2}{}'"},
        {"a prime marker after a derivative's order", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{new TotalDerivative(
                 L({new PrimeMarker(QChar(0x2033)), mathChar("f")}), new TotalDelta(L("t"), L("2")))};
         },
         "{}''f"},
        {"primes in a row join", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{mathChar("y"), mathChar("'"), new PrimeMarker(QChar(0x2032)),
                                            new PrimeMarker(QChar(0x2033))};
         },
         "y''''"},
        {"a radical in a radical's index", K::kDisplayed,
         [] {
             return std::vector<ETextComp*>{
                 new SquareRoot(L("x"), L({mathChar("n"), new SquareRoot(L("y"), L("3"))}))};
         },
         "\\sqrt[{n\\sqrt[3]{y}}]{x}"},
        {"tables in a radical and its index", K::kDisplayed,
         [&] {
             return std::vector<ETextComp*>{new SquareRoot(L({table()}), L({table(), mathChar("'")}))};
         },
         "\\sqrt["},
        {"a table in a section heading", K::kSection,
         [&] {
             return std::vector<ETextComp*>{mathChar("T"), table()};
         },
         "\\section[]{$T\\begin{tabular}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = documentOf({{c.kind, ""}});
        for (ETextComp* component : c.components())
            paragraphAt(d.get(), 0)->appendComponent(component);
        layOut(d.get());
        ETeXStream out;
        d->exportToTeX(&out);
        EXPECT_NE(str(out.text()).find(c.written), std::string::npos) << str(out.text());
        EXPECT_EQ(compile(out.text()), "");
    }
}
