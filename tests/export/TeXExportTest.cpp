// LaTeX of documents built in code: each paragraph kind, list environments
// that follow the editor's numbering, escapes in text and math, style runs,
// labels and references, equation arrays, sections' columns, and a compile of
// a whole sample document when pdflatex is installed.
#include "ExportSupport.h"

#include "document/EComponentGroup.h"
#include "document/EDocSection.h"
#include "document/EFormatDictionary.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/MissingMarker.h"
#include "math/EqnSet.h"
#include "math/Fraction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace docmodel;
using namespace exporting;

class TeXExport : public ExportTest {};

TEST_F(TeXExport, EachParagraphKindHasItsFrame)
{
    struct Case {
        K kind;
        QString text;
        short style;
        const char* tex;
    };
    const Case cases[] = {
        {K::kTitle, "Hi", 0, "\\begin{center}\\LARGE Hi\n\\end{center}\n"},
        {K::kSection, "Hi", 0, "\\section{Hi}\\label{1} \n"},
        {K::kHeading, "Hi", 0, "\\subsection*{Hi}\n"},
        {K::kText, "Hi", 0, "\\par\n\\noindent Hi\n"},
        // Leading white space keeps LaTeX's paragraph indent.
        {K::kText, " Hi", 0, "\\par\n Hi\n"},
        {K::kText, "\tHi", 0, "\\par\n\\quad Hi\n"},
        {K::kEnumeration, "Hi", 0, "\\begin{enumerate}\n\\item \\label{0} Hi\n\\end{enumerate}\n"},
        {K::kItemized, "Hi", 0, "\\begin{itemize}\n\\item Hi\n\\end{itemize}\n"},
        {K::kSubEnumeration, "Hi", 0,
         "\\begin{enumerate}\n\\item[]\n\\begin{enumerate}\n\\item \\label{0} Hi\n\\end{enumerate}\n"
         "\\end{enumerate}\n"},
        {K::kSubItemized, "Hi", 0,
         "\\begin{itemize}\n\\item[]\n\\begin{itemize}\n\\item Hi\n\\end{itemize}\n\\end{itemize}\n"},
        {K::kDisplayed, "x=1", 3, "\\[ x=1 \\]\n"},
        {K::kEquation, "x", 3, "\\begin{equation}\\label{0.1} x\n\\end{equation}\n"},
        // Code in the code style is verbatim: nothing is escaped.
        {K::kCode, "if (a<b) {x%2}", 4, "\\begin{verbatim}\nif (a<b) {x%2}\n\\end{verbatim}\n"},
        // One character of another style makes it running text.
        {K::kCode, "a_b", 0, "\\par\n\\noindent a\\_b\n"},
        {K::kCode, "", 4, "\\begin{verbatim}\n\n\\end{verbatim}\n"},
    };
    for (const Case& c : cases) {
        auto d = styledParagraph(c.kind, c.text, c.style);
        EXPECT_EQ(str(flowTeX(d.get())), c.tex) << int(c.kind) << " " << c.text.toStdString();
    }
}

TEST_F(TeXExport, ListEnvironmentsFollowTheEditorsNumbering)
{
    // Items continue over displayed equations and sub-items; running text
    // ends the list, as it restarts the counter on screen.
    auto d = documentOf({{K::kEnumeration, "a"},
                         {K::kEnumeration, "b"},
                         {K::kSubEnumeration, "c"},
                         {K::kDisplayed, ""},
                         {K::kEnumeration, "d"},
                         {K::kItemized, "e"},
                         {K::kSubItemized, "f"},
                         {K::kText, "g"},
                         {K::kEnumeration, "h"}});
    layOut(d.get());
    EXPECT_EQ(str(flowTeX(d.get())), "\\begin{enumerate}\n"
                                     "\\item \\label{0} a\n"
                                     "\\item \\label{0-2} b\n"
                                     "\\begin{enumerate}\n"
                                     "\\item \\label{0-3} c\n"
                                     "\\[  \\]\n"
                                     "\\end{enumerate}\n"
                                     "\\item \\label{0-4} d\n"
                                     "\\end{enumerate}\n"
                                     "\\begin{itemize}\n"
                                     "\\item e\n"
                                     "\\begin{itemize}\n"
                                     "\\item f\n"
                                     "\\end{itemize}\n"
                                     "\\end{itemize}\n"
                                     "\\par\n\\noindent g\n"
                                     "\\begin{enumerate}\n"
                                     "\\item \\label{0-5} h\n"
                                     "\\end{enumerate}\n");
}

TEST_F(TeXExport, SpecialCharactersAreEscapedForTheirMode)
{
    struct Case {
        QChar c;
        const char* text;
        const char* math;
    };
    const Case cases[] = {
        {'#', "\\#", "\\#"},
        {'$', "\\$", "\\$"},
        {'%', "\\%", "\\%"},
        {'&', "\\&", "\\&"},
        {'_', "\\_", "\\_"},
        {'{', "\\{", "\\{"},
        {'}', "\\}", "\\}"},
        {'~', "\\textasciitilde{}", "\\sim "},
        {'^', "\\textasciicircum{}", "\\hat{}"},
        {'\\', "\\textbackslash{}", "\\backslash "},
        {'<', "\\textless{}", "<"},
        {'|', "\\textbar{}", "|"},
        {QChar(0x03B1), "$\\alpha$", "\\alpha "},
        {QChar(0x2264), "$\\leq$", "\\leq "},
        {QChar(0x00E9), "\xC3\xA9", "\\mbox{\xC3\xA9}"},
        {'a', "a", "a"},
    };
    for (const Case& c : cases) {
        auto d = documentOf({});
        auto* text = new EParagraph(K::kText);
        auto* shown = new EParagraph(K::kDisplayed);
        d->getFlow()->appendElement(text);
        d->getFlow()->appendElement(shown);
        text->appendComponent(character(c.c, 0));
        shown->appendComponent(character(c.c, 3));
        EXPECT_EQ(str(flowTeX(d.get())),
                  std::string("\\par\n\\noindent ") + c.text + "\n\\[ " + c.math + " \\]\n")
            << c.c.unicode();
    }
}

TEST_F(TeXExport, StyleRunsSwitchGroupsAndMathOpensInline)
{
    auto d = documentOf({});
    auto* p = new EParagraph(K::kText);
    d->getFlow()->appendElement(p);
    appendStyled(p, "a ", 0);
    appendStyled(p, "x", 3);
    p->appendComponent(new Fraction(new ECompList(QStringLiteral("1")), new ECompList(QStringLiteral("2"))));
    appendStyled(p, " b", 1);
    appendStyled(p, "c", 2);
    appendStyled(p, "d", 4);
    EXPECT_EQ(str(flowTeX(d.get())),
              "\\par\n\\noindent a $x\\frac{1}{2}$\\textit{ b}\\textbf{c}\\texttt{d}\n");

    // In math, text-style words are upright and keep their spaces; a
    // structure closes the style group before it.
    auto shown = documentOf({});
    auto* q = new EParagraph(K::kDisplayed);
    shown->getFlow()->appendElement(q);
    appendStyled(q, "y", 3);
    appendStyled(q, "=", 3);
    appendStyled(q, "if a", 0);
    q->appendComponent(new ParenthesisGroup(new ECompList(QStringLiteral("t"))));
    q->appendComponent(new MissingMarker);
    EXPECT_EQ(str(flowTeX(shown.get())), "\\[ y=\\mathrm{if\\ a}\\left( t\\right) \\bowtie  \\]\n");
}

TEST_F(TeXExport, LabelsAndReferencesShareKeys)
{
    auto d = documentOf(
        {{K::kSection, "Intro"}, {K::kEquation, "x"}, {K::kEnumeration, "item"}, {K::kText, "see "}});
    EParagraph* equation = paragraphAt(d.get(), 1);
    EParagraph* item = paragraphAt(d.get(), 2);
    EParagraph* text = paragraphAt(d.get(), 3);
    text->appendComponent(equation->getReference()->makeReference());
    appendStyled(text, " and ", 0);
    text->appendComponent(item->getReference()->makeReference());
    layOut(d.get());
    // The item and the equation before it in the same section carry the same
    // numbers; the item's key is set apart so its reference finds it.
    EXPECT_EQ(str(flowTeX(d.get())), "\\section{Intro}\\label{1} \n"
                                     "\\begin{equation}\\label{1.1} \\mathrm{x}\n\\end{equation}\n"
                                     "\\begin{enumerate}\n\\item \\label{1.1-2} item\n\\end{enumerate}\n"
                                     "\\par\n\\noindent see \\ref{1.1} and \\ref{1.1-2}\n");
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
    EXPECT_EQ(str(out.text()), "\\par\n\\noindent []\n");
}

TEST_F(TeXExport, LoneEquationSetsBecomeEquationArrays)
{
    auto makeSet = [] {
        auto* set = new EqnSet(2);
        for (int r = 0; r < 2; ++r)
            for (QChar c : QString(r == 0 ? "x=1" : "y<2"))
                set->getList(0, r)->appendElement(character(c, 3));
        return set;
    };
    const char* array = "\\begin{eqnarray*} x & = & 1 \\\\ y & < & 2\\end{eqnarray*}\n";

    auto shown = documentOf({{K::kDisplayed, ""}});
    paragraphAt(shown.get(), 0)->appendComponent(makeSet());
    layOut(shown.get());
    EXPECT_EQ(str(flowTeX(shown.get())), array);

    auto numbered = documentOf({{K::kEquation, ""}, {K::kText, ""}});
    paragraphAt(numbered.get(), 0)->appendComponent(makeSet());
    layOut(numbered.get());
    EXPECT_TRUE(flowTeX(numbered.get()).startsWith(array));

    // Referred to, the numbered equation keeps its number and its label.
    EParagraph* text = paragraphAt(numbered.get(), 1);
    text->appendComponent(paragraphAt(numbered.get(), 0)->getReference()->makeReference());
    layOut(numbered.get());
    const QByteArray tex = flowTeX(numbered.get());
    EXPECT_TRUE(tex.startsWith("\\begin{equation}\\label{0.1} \\left\\{ ")) << str(tex);
    EXPECT_TRUE(tex.endsWith("\\ref{0.1}\n")) << str(tex);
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
              "\\begin{enumerate}\n\\item \\label{0} before\n\\end{enumerate}\n"
              "\\begin{multicols}{3}\n"
              "\\[ c1 \\]\n\\begin{itemize}\n\\item \n\\end{itemize}\n\\vfill\n\\columnbreak\n"
              "\\[ c2 \\]\n\\vfill\n\\columnbreak\n"
              "\\[ c3 \\]\n\\end{multicols}\n");

    // A section read without columns still makes a closed environment.
    EDocSection empty;
    ETeXStream out;
    empty.exportToTeX(&out);
    EXPECT_EQ(str(out.text()), "\\begin{multicols}{1}\n\\end{multicols}\n");
}

TEST_F(TeXExport, DocumentCarriesPageNumberingAndEndsClosed)
{
    auto d = documentOf({{K::kItemized, "open list"}});
    d->setNumberingOptions(false, 7);
    ETeXStream out;
    d->exportToTeX(&out);
    const QByteArray tex = out.text();
    EXPECT_TRUE(tex.startsWith("\\documentclass{article}\n"));
    EXPECT_TRUE(tex.contains("\\pagestyle{empty}\n\\begin{document}\n\\setcounter{page}{7}\n"));
    EXPECT_TRUE(tex.endsWith("\\end{itemize}\n\\end{document}\n")) << str(tex);

    // A stream over a text stream gets everything by the end of the document.
    QString written;
    {
        QTextStream target(&written);
        ETeXStream toFile(&target, "sample", "/tmp");
        EXPECT_EQ(toFile.getBaseName(), "sample");
        d->exportToTeX(&toFile);
    }
    EXPECT_EQ(written.toUtf8(), tex);
}

TEST_F(TeXExport, SampleDocumentCompiles)
{
    const QString pdflatex = QStandardPaths::findExecutable("pdflatex");
    if (pdflatex.isEmpty())
        GTEST_SKIP() << "pdflatex is not installed";
    auto d = documentOf({{K::kTitle, "A & B: 100% of {x_i}"},
                         {K::kSection, "Intro #1"},
                         {K::kText, "Costs $5 ~ 10^2 \\ back <tag> |bar|"},
                         {K::kEquation, ""},
                         {K::kEnumeration, "first"},
                         {K::kSubEnumeration, "sub"},
                         {K::kDisplayed, ""},
                         {K::kEnumeration, "second"},
                         {K::kSubItemized, "dash"},
                         {K::kHeading, "Code"},
                         {K::kCode, ""},
                         {K::kText, "see "}});
    paragraphAt(d.get(), 3)->appendMathText(QString("x") + QChar(0x2264) + QChar(0x03B1) + "+1");
    paragraphAt(d.get(), 3)
        ->appendComponent(
            new Fraction(new ECompList(QStringLiteral("a")), new ECompList(QStringLiteral("b"))));
    paragraphAt(d.get(), 6)->appendComponent(new ParenthesisGroup(new ECompList(QStringLiteral("y"))));
    appendStyled(paragraphAt(d.get(), 10), "while (a<b) { s = \"%\\n\"; }", 4);
    EParagraph* text = paragraphAt(d.get(), 11);
    text->appendComponent(paragraphAt(d.get(), 3)->getReference()->makeReference());
    appendStyled(text, " and ", 1);
    text->appendComponent(paragraphAt(d.get(), 5)->getReference()->makeReference());
    appendStyled(text, QString(" z") + QChar(0x00E9), 3);
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    section->getElement(1)->appendElement(new EParagraph(K::kEnumeration));
    layOut(d.get());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("sample.tex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    {
        QTextStream target(&file);
        target.setCodec("UTF-8");
        ETeXStream out(&target, "sample", dir.path());
        d->exportToTeX(&out);
    }
    file.close();
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(pdflatex, {"-interaction=nonstopmode", "-halt-on-error", "sample.tex"});
    ASSERT_TRUE(run.waitForFinished(120000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().right(3000).toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("sample.pdf")));
}
