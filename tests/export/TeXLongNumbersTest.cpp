// Long numbers in the LaTeX export, as exact arithmetic gives them (2^500 has
// 151 digits, 100! 158, and answers of a thousand digits are no rarity):
// where a line may break inside one, and a compile with pdflatex that shows
// every digit on the page, in order, with no line running past its edge, in
// each kind of paragraph a number may stand in and in the parts of a formula
// (a fraction's numerator, a radicand, a matrix's or a table's cell), which
// TeX never breaks.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "document/ERefSource.h"
#include "document/EReference.h"
#include "tests/support/RequiredProgram.h"
#include "tests/support/WideSlots.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace docmodel;
using namespace exporting;

namespace {

class TeXLongNumbers : public ExportTest {};

// The decimal digits of the product of the factors, worked out digit by
// digit, apart from any code under test.
QString productOf(const std::vector<int>& factors)
{
    std::vector<int> digits{1}; // least significant first
    for (int factor : factors) {
        int carry = 0;
        for (int& d : digits) {
            const int v = d * factor + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry > 0; carry /= 10)
            digits.push_back(carry % 10);
    }
    QString text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text += QChar('0' + *it);
    return text;
}

QString twoToThe500()
{
    return productOf(std::vector<int>(500, 2));
}

QString factorial100()
{
    std::vector<int> factors;
    for (int i = 2; i <= 100; ++i)
        factors.push_back(i);
    return productOf(factors);
}

QString longRun(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar('0' + (i * 3 + 1) % 10);
    return text;
}

// A paragraph of the kind holding "k=" and the construct with the text in
// its slot under test, with words of running text before and after them.
EParagraph* partParagraph(K kind, const wideslots::Kind& part, const QString& text,
                          const QString& before = QString(), const QString& after = QString())
{
    auto* p = new EParagraph(kind);
    appendStyled(p, before, 0);
    wideslots::appendTo(p, part, text);
    appendStyled(p, after, 0);
    return p;
}

// The document's LaTeX compiled twice (so that a reference reads its label):
// pdflatex's complaints of a box running past its edge, the source, the
// PDF's text in the order given with its whitespace removed and, when asked
// for, its lines as the page shows them, each with its whitespace removed;
// false when it did not compile.
::testing::AssertionResult compileDocument(EDocument* d, TextOrder order, QByteArray* overfull,
                                           QByteArray* source, QString* text, QStringList* lines = nullptr)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return ::testing::AssertionFailure() << "no temporary folder";
    {
        QFile file(dir.filePath(QStringLiteral("numbers.tex")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return ::testing::AssertionFailure() << "cannot write numbers.tex";
        QTextStream stream(&file);
        ETeXStream out(&stream, QStringLiteral("numbers"), dir.path());
        d->exportToTeX(&out);
    }
    for (int run = 0; run < 2; ++run) {
        const std::string error = compileIn(dir.path(), QStringLiteral("numbers"));
        if (!error.empty())
            return ::testing::AssertionFailure() << error;
    }
    QFile log(dir.filePath(QStringLiteral("numbers.log")));
    if (!log.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no log";
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("Overfull"))
            *overfull += line + '\n';
    QFile tex(dir.filePath(QStringLiteral("numbers.tex")));
    if (!tex.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "numbers.tex is gone";
    *source = tex.readAll();
    *text = pdfText(dir.filePath(QStringLiteral("numbers.pdf")), order);
    text->remove(QRegularExpression(QStringLiteral("\\s")));
    if (lines) {
        *lines = pdfText(dir.filePath(QStringLiteral("numbers.pdf")), TextOrder::kLayout).split('\n');
        for (QString& line : *lines)
            line.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// A run of more than twenty digits may break between any two of them; one
// of twenty, as long as a 64-bit integer, is written as it was. A display or
// numbered equation holding a long number opens through the macro that
// measures it. Inside a part of a formula, where TeX breaks no line, a long
// number goes through the macro that sets it as a block of lines when it is
// too wide; a formula of running text holding one, with words before or
// after it, through the macro that lets the line end raggedly before it,
// and the first space after it through the one that lets it end there.
TEST_F(TeXLongNumbers, RunsOfMoreThanTwentyDigitsMayBreakBetweenThem)
{
    const QString twenty = QStringLiteral("12345678901234567890");
    const QString longer = twenty + QStringLiteral("1");
    const std::string inPart = "\\tarvolinpartdigits{" + longer.toStdString() + "}";
    const wideslots::Kind& fraction = wideslots::kKinds[0];
    const wideslots::Kind& root = wideslots::kKinds[1];
    const wideslots::Kind& matrix = wideslots::kKinds[2];
    const wideslots::Kind& table = wideslots::kKinds[3];
    struct Case {
        const char* name;
        K kind;
        QString text;
        short style;
        std::string tex;
        // The text stands in this construct's slot, after "k=", in math,
        // with these words before and after them.
        const wideslots::Kind* part = nullptr;
        QString before;
        QString after;
    };
    const QString before = QStringLiteral("The answer is ");
    const QString after = QStringLiteral(", as shown");
    const std::string fractionOfLonger = "$k=\\frac{" + inPart + "}{3}$";
    const std::string tableOfLonger = "\\begin{tabular}{|c|c|} \\hline $n$ & $x$ \\\\ \\hline $1$ & $"
                                      + inPart + "$ \\\\ \\hline \\end{tabular}";
    const Case cases[] = {
        {"twenty digits in text", K::kText, "a " + twenty + " b", 0,
         "\\par\\noindent\na " + twenty.toStdString() + " b\n"},
        {"more in text", K::kText, "a " + longer + " b", 0,
         "\\par\\noindent\na \\tarvolindigits{" + longer.toStdString() + "} b\n"},
        {"more in inline math", K::kText, "x=" + longer + "+y", 3,
         "\\par\\noindent\n$x=\\tarvolindigits{" + longer.toStdString() + "}+y$\n"},
        {"twenty in a display", K::kDisplayed, "x=" + twenty, 3, "\\[x=" + twenty.toStdString() + "\\]\n"},
        {"more in a display", K::kDisplayed, "x=" + longer, 3,
         "\\tarvolindisplay{x=\\tarvolindigits{" + longer.toStdString() + "}}\n"},
        {"more in an equation", K::kEquation, longer, 3,
         "\\tarvolinequation{\\tarvolindigits{" + longer.toStdString() + "}}{}\n"},
        {"twenty in a numerator", K::kDisplayed, twenty, 3,
         "\\[k=\\frac{" + twenty.toStdString() + "}{3}\\]\n", &fraction},
        {"more in a numerator", K::kDisplayed, longer, 3, "\\[k=\\frac{" + inPart + "}{3}\\]\n", &fraction},
        {"more in a radicand", K::kDisplayed, longer, 3, "\\[k=\\sqrt{" + inPart + "}\\]\n", &root},
        {"more in a matrix's cell", K::kDisplayed, longer, 3,
         "\\[k=\\left[ \\begin{array}{cc}1 & " + inPart + " \\\\ 0 & 1\\end{array}\\right] \\]\n", &matrix},
        {"more in a table's cell", K::kDisplayed, longer, 3,
         "\\[k=\\begin{tabular}{|c|c|} \\hline $n$ & $x$ \\\\ \\hline $1$ & $" + inPart
             + "$ \\\\ \\hline \\end{tabular}\\]\n",
         &table},
        {"more in a numerator inline", K::kText, longer, 3,
         "\\par\\noindent\n$k=\\frac{" + inPart + "}{3}$\n", &fraction},
        {"twenty in a numerator inline among words", K::kText, twenty, 3,
         "\\par\\noindent\nThe answer is $k=\\frac{" + twenty.toStdString() + "}{3}$\\/, as shown\n",
         &fraction, before, after},
        {"more in a numerator inline among words", K::kText, longer, 3,
         "\\par\\noindent\nThe answer is \\tarvolinbreakbefore{" + fractionOfLonger
             + "}\\/, \\tarvolinbreakafter as shown\n",
         &fraction, before, after},
        {"more in a numerator inline after words", K::kText, longer, 3,
         "\\par\\noindent\nThe answer is \\tarvolinbreakbefore{" + fractionOfLonger + "}\\/.\n", &fraction,
         before, "."},
        {"more in a numerator inline before words", K::kText, longer, 3,
         "\\par\\noindent\n\\tarvolinbreakbefore{" + fractionOfLonger
             + "}\\/ \\tarvolinbreakafter is the answer\n",
         &fraction, "", " is the answer"},
        {"more in a table's cell inline among words", K::kText, longer, 3,
         "\\par\\noindent\nThe answer is \\tarvolinbreakbefore{$k=" + tableOfLonger
             + "$}\\/, \\tarvolinbreakafter as shown\n",
         &table, before, after},
    };
    for (const Case& c : cases) {
        if (!c.part) {
            EXPECT_EQ(str(flowTeX(styledParagraph(c.kind, c.text, c.style).get())), c.tex) << c.name;
            continue;
        }
        auto d = documentOf({});
        d->getFlow()->appendElement(partParagraph(c.kind, *c.part, c.text, c.before, c.after));
        layOut(d.get());
        EXPECT_EQ(str(flowTeX(d.get())), c.tex) << c.name;
    }
}

// 2^500, 100! and a number of a thousand digits, in every kind of paragraph
// a number stands in (a numbered equation that a paragraph refers to among
// them), compile to a PDF whose text holds every one of their digits in
// order, with pdflatex reporting no line that runs past the page.
TEST_F(TeXLongNumbers, EveryDigitOfALongNumberIsOnTheCompiledPage)
{
    QString pdflatex;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base", &pdflatex));
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils"));
    const QString thousand = longRun(1000);
    struct Case {
        K kind;
        QString before;
        QString number;
        short style;
    };
    const std::vector<Case> cases = {
        {K::kDisplayed, "2^500=", twoToThe500(), 3},
        {K::kDisplayed, "100!=", factorial100(), 3},
        {K::kDisplayed, "x=", thousand, 3},
        {K::kEquation, "y=", thousand, 3},
        {K::kText, "z=", thousand, 3},
        {K::kText, "In words: ", thousand, 0},
        {K::kTitle, "", thousand, 3},
        {K::kSection, "", thousand, 3},
        {K::kEnumeration, "n=", thousand, 3},
        // Fits its line: set as a display of its own.
        {K::kDisplayed, "30!=", productOf({2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}),
         3},
    };
    auto d = documentOf({});
    // No page numbers, which would stand between the digits of a number
    // that goes on over a page break.
    d->setNumberingOptions(false, 1);
    for (const Case& c : cases) {
        auto* p = new EParagraph(c.kind);
        d->getFlow()->appendElement(p);
        appendStyled(p, c.before + c.number, c.style);
    }
    // The numbered equation is referred to, so its label is written.
    auto* equation = paragraphAt(d.get(), 3);
    auto* referring = new EParagraph(K::kText);
    d->getFlow()->appendElement(referring);
    appendStyled(referring, QStringLiteral("See "), 0);
    referring->appendComponent(equation->getReference()->makeReference());
    layOut(d.get());

    QByteArray overfull;
    QByteArray source;
    QString text;
    ASSERT_TRUE(compileDocument(d.get(), TextOrder::kReading, &overfull, &source, &text));
    EXPECT_TRUE(overfull.isEmpty()) << overfull.toStdString() << "in:\n" << source.toStdString();

    int at = 0;
    for (const Case& c : cases) {
        const int found = text.indexOf(c.number, at);
        EXPECT_GE(found, 0) << "kind " << int(c.kind) << ": " << c.number.left(30).toStdString()
                            << "... is not whole on the page after what came before it";
        if (found >= 0)
            at = found + c.number.size();
    }
    EXPECT_TRUE(text.mid(at).contains(QStringLiteral("See(1)"))) << text.mid(at).toStdString();
}

// A number of 120 digits in a fraction's numerator, a radicand, a matrix's
// cell and a table's cell, in a display and inline in running text, alone
// and after a few words or a line's worth of them with words after it: TeX
// breaks no line inside any of them, yet every digit is on the page, in
// order, and no line runs past its edge. A formula holding a number of 21
// digits, which fits, stays on the line of the words before it: on the one
// line of a short paragraph, and on the last line of a paragraph that TeX
// sets only by breaking words, which a line ending before the formula
// would let it do without.
TEST_F(TeXLongNumbers, EveryDigitOfALongNumberInAPartIsOnTheCompiledPage)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base"));
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils"));
    struct Case {
        K kind;
        const wideslots::Kind* part;
        QString number;
        // Words of running text before and after "k=" and the construct.
        QString before;
        QString after;
    };
    const QString fewWords = QStringLiteral("The answer is ");
    const QString lineOfWords =
        QStringLiteral("Worked out digit by digit, the long division of the product leaves us with ");
    const QString wordsAfter = QStringLiteral(", as the long division shows.");
    std::vector<Case> cases;
    // Each number differs from the others in its first or its last digit,
    // so that one cannot stand in for another.
    char first = '1';
    for (K kind : {K::kDisplayed, K::kText})
        for (const wideslots::Kind& part : wideslots::kKinds)
            cases.push_back({kind, &part, wideslots::number(120, QChar(first++))});
    first = '1';
    for (const QString& before : {fewWords, lineOfWords})
        for (const wideslots::Kind& part : wideslots::kKinds)
            cases.push_back(
                {K::kText, &part, wideslots::number(120, QChar(first++), QChar('5')), before, wordsAfter});
    const Case fitting[] = {
        {K::kText, &wideslots::kKinds[0], wideslots::number(21, QChar('1'), QChar('7')), fewWords,
         wordsAfter},
        {K::kText, &wideslots::kKinds[0], wideslots::number(21, QChar('2'), QChar('7')),
         QStringLiteral(
             "A person would check it on paper: each step takes the remainder of the step before it, "
             "brings down the next digit of the dividend and writes one digit of the quotient, so "
             "that after twenty one steps the answer reads "),
         wordsAfter},
    };
    auto d = documentOf({});
    d->setNumberingOptions(false, 1);
    for (const Case& c : cases)
        d->getFlow()->appendElement(partParagraph(c.kind, *c.part, c.number, c.before, c.after));
    for (const Case& c : fitting)
        d->getFlow()->appendElement(partParagraph(c.kind, *c.part, c.number, c.before, c.after));
    layOut(d.get());

    // In the order the page draws it: read as a reader would, the matrix's
    // "1" beside a block of digits, or the root sign, would come between
    // two of its lines.
    QByteArray overfull;
    QByteArray source;
    QString text;
    QStringList lines;
    ASSERT_TRUE(compileDocument(d.get(), TextOrder::kDrawn, &overfull, &source, &text, &lines));
    EXPECT_TRUE(overfull.isEmpty()) << overfull.toStdString() << "in:\n" << source.toStdString();
    int at = 0;
    for (const Case& c : cases) {
        const int found = text.indexOf(c.number, at);
        EXPECT_GE(found, 0) << c.part->name << (c.kind == K::kText ? " inline" : " in a display")
                            << (c.before.isEmpty() ? "" : " after words") << ": "
                            << c.number.left(30).toStdString()
                            << "... is not whole on the page after what came before it";
        if (found >= 0)
            at = found + c.number.size();
    }
    for (const Case& c : fitting) {
        // The last word before the formula, "k=" and the numerator, which
        // the page shows on one line above the denominator.
        const QString joined = c.before.split(' ', Qt::SkipEmptyParts).last() + "k=" + c.number;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& line) { return line.contains(joined); }))
            << joined.toStdString() << " is not on one line in:\n"
            << lines.join('\n').toStdString();
    }
}
