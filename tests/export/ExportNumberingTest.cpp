// The numbers a reader sees in an export are the numbers on the screen: a
// worksheet of exercises around a numbered equation, with a sub-exercise, a
// numbered system of equations and references to an exercise, a
// sub-exercise, the equation and the section,
// exported to LaTeX (and the PDF pdflatex makes of it) and to HTML. Every
// label and every reference text the screen shows must stand in each export
// beside the same paragraph.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "document/ERefSource.h"
#include "document/EReference.h"
#include "math/EqnSet.h"
#include "tests/support/RequiredProgram.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <vector>

using namespace docmodel;
using namespace exporting;

class ExportNumbering : public ExportTest {};

namespace {

// One numbered paragraph as the screen shows it: its label and its words.
struct ScreenLine {
    QString label;
    QString words;
};

// The worksheet: a section of exercises in which a numbered equation and a
// text paragraph restart the exercise numbers, and a closing paragraph that
// refers to the equation, the last exercise, the sub-exercise and the
// section.
struct Worksheet {
    std::unique_ptr<EDocument> document;
    std::vector<ScreenLine> lines;
    QString references;
};

Worksheet worksheet()
{
    Worksheet w;
    w.document = documentOf({{K::kSection, "Exercises"},
                             {K::kEnumeration, "Solve the equation"},
                             {K::kEquation, ""},
                             {K::kEnumeration, "Check the root"},
                             {K::kSubEnumeration, "by hand"},
                             {K::kEnumeration, "Draw the line"},
                             {K::kEquation, ""},
                             {K::kText, "Now something else."},
                             {K::kEnumeration, "Start again"},
                             {K::kText, "See "}});
    EDocument* d = w.document.get();
    appendStyled(paragraphAt(d, 2), "x=1", 3);
    // A numbered system of equations, which nothing refers to.
    auto* system = new EqnSet(2);
    for (int r = 0; r < 2; ++r)
        for (QChar c : QString(r == 0 ? "x+y=2" : "x-y=0"))
            system->getList(0, r)->appendElement(character(c, 3));
    paragraphAt(d, 6)->appendComponent(system);
    EParagraph* closing = paragraphAt(d, 9);
    const int referred[] = {2, 5, 4, 0};
    for (int i : referred) {
        if (i != referred[0])
            appendStyled(closing, " and ", 0);
        closing->appendComponent(paragraphAt(d, i)->getReference()->makeReference());
    }
    appendStyled(closing, ".", 0);
    layOut(d);
    // What the screen shows: each label's text, and the closing paragraph's
    // references as laid out.
    const int numbered[] = {0, 1, 2, 3, 4, 5, 6, 8};
    for (int i : numbered) {
        EParagraph* p = paragraphAt(d, i);
        // An equation's words are not compared: its number stands apart.
        w.lines.push_back({p->getReference()->getLabelText(),
                           p->getParKind() == K::kEquation ? QString() : p->stringForm()});
    }
    w.references = plainText(closing).trimmed();
    return w;
}

QString squeezed(QString text)
{
    return text.replace(QRegularExpression("\\s+"), " ").trimmed();
}

} // namespace

// The screen's own numbers, which every export must show: the equation and
// the text paragraph restart the exercises, the sub-exercise carries its
// exercise's number.
TEST_F(ExportNumbering, TheScreenNumbersExercisesAroundAnEquation)
{
    const Worksheet w = worksheet();
    std::vector<QString> labels;
    for (const ScreenLine& line : w.lines)
        labels.push_back(line.label);
    EXPECT_EQ(labels, (std::vector<QString>{"1", "1.", "(1)", "1.", "1.1.", "2.", "(2)", "1."}));
    EXPECT_EQ(w.references, "See (1) and 2. and 1.1. and 1.");
}

// The PDF made from the LaTeX export reads the screen's numbers beside the
// same paragraphs, and the references read as on the screen.
TEST_F(ExportNumbering, ThePDFShowsTheScreensNumbersAndReferences)
{
    QString pdflatex;
    QString pdftotext;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdflatex"), "texlive-latex-base", &pdflatex));
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils", &pdftotext));
    const Worksheet w = worksheet();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("sheet.tex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        QTextStream stream(&file);
        ETeXStream out(&stream, "sheet", dir.path());
        w.document->exportToTeX(&out);
    }
    file.close();
    // The second run reads the references the first one wrote down.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(compileIn(dir.path(), "sheet"), "") << "run " << run + 1;
    const QString pdf = squeezed(pdfText(dir.filePath("sheet.pdf"), TextOrder::kLayout));

    int from = 0;
    for (const ScreenLine& line : w.lines) {
        // An equation's number stands at the right of its line, the other
        // labels before their words.
        const QString expected = line.words.isEmpty() ? line.label : line.label + " " + line.words;
        const int at = pdf.indexOf(expected, from);
        EXPECT_GE(at, 0) << "\"" << expected.toStdString() << "\" after position " << from
                         << " in: " << pdf.toStdString();
        if (at >= 0)
            from = at + expected.size();
    }
    EXPECT_TRUE(pdf.contains("x=1 (1)")) << "the number beside its equation in: " << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(w.references)) << w.references.toStdString() << " in: " << pdf.toStdString();
}

// The HTML page shows the same numbers: the section's before its heading,
// each exercise's as its list marker, the equation's beside it, and the
// references' texts.
TEST_F(ExportNumbering, TheHTMLPageShowsTheScreensNumbersAndReferences)
{
    const Worksheet w = worksheet();
    // Attribute values as the browser reads them.
    const QString html = QString::fromUtf8(flowHTML(w.document.get())).replace("&#39;", "'");
    const QRegularExpression heading("<h2>([^<]*)</h2>");
    const QRegularExpression item("<li[^>]*list-style-type: *'([^']*) '[^>]*>([^<]*)");
    const QRegularExpression equation("<td class=\"text-right\">([^<]*)</td>");
    std::vector<ScreenLine> shown;
    for (int at = 0;;) {
        QRegularExpressionMatch m;
        int next = html.size();
        for (const QRegularExpression* pattern : {&heading, &item, &equation}) {
            const QRegularExpressionMatch found = pattern->match(html, at);
            if (found.hasMatch() && found.capturedStart() < next) {
                next = found.capturedStart();
                m = found;
            }
        }
        if (!m.hasMatch())
            break;
        if (m.regularExpression() == heading) {
            const QString text = m.captured(1);
            const int space = text.indexOf(' ');
            shown.push_back({text.left(space), text.mid(space + 1)});
        } else if (m.regularExpression() == item) {
            shown.push_back({m.captured(1), m.captured(2).trimmed()});
        } else {
            shown.push_back({m.captured(1), QString()});
        }
        at = m.capturedEnd();
    }
    ASSERT_EQ(shown.size(), w.lines.size()) << html.toStdString();
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].label, w.lines[i].label) << "line " << i << " of " << html.toStdString();
        EXPECT_EQ(shown[i].words, w.lines[i].words) << "line " << i;
    }
    EXPECT_TRUE(html.contains("<p>" + w.references + "</p>")) << html.toStdString();
}
