// Long numbers in the LaTeX export, as exact arithmetic gives them (2^500 has
// 151 digits, 100! 158, and answers of a thousand digits are no rarity):
// where a line may break inside one, and a compile with pdflatex that shows
// every digit on the page, in order, with no line running past its edge, in
// each kind of paragraph a number may stand in.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "document/ERefSource.h"
#include "document/EReference.h"
#include "tests/support/RequiredProgram.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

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

} // namespace

// A run of more than twenty digits may break between any two of them; one
// of twenty, as long as a 64-bit integer, is written as it was. A display or
// numbered equation holding a long number opens through the macro that
// measures it.
TEST_F(TeXLongNumbers, RunsOfMoreThanTwentyDigitsMayBreakBetweenThem)
{
    const QString twenty = QStringLiteral("12345678901234567890");
    const QString longer = twenty + QStringLiteral("1");
    struct Case {
        const char* name;
        K kind;
        QString text;
        short style;
        std::string tex;
    };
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(flowTeX(styledParagraph(c.kind, c.text, c.style).get())), c.tex) << c.name;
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

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile file(dir.filePath(QStringLiteral("numbers.tex")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream stream(&file);
        ETeXStream out(&stream, QStringLiteral("numbers"), dir.path());
        d->exportToTeX(&out);
    }
    // Twice, so that the reference reads its label.
    ASSERT_EQ(compileIn(dir.path(), QStringLiteral("numbers")), "");
    ASSERT_EQ(compileIn(dir.path(), QStringLiteral("numbers")), "");
    QFile log(dir.filePath(QStringLiteral("numbers.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray overfull;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("Overfull"))
            overfull += line + '\n';
    QFile source(dir.filePath(QStringLiteral("numbers.tex")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(overfull.isEmpty()) << overfull.toStdString() << "in:\n" << source.readAll().toStdString();

    QString text = pdfText(dir.filePath(QStringLiteral("numbers.pdf")));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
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
