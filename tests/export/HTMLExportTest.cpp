// HTML and plain text of documents built in code: each paragraph kind, lists,
// escaping, style runs, numbered equations with their label, sections as
// tables with their width shares, the page frame, and the plain-text forms.
#include "ExportSupport.h"

#include "document/EComponentGroup.h"
#include "document/EDocSection.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "math/Fraction.h"

#include <QTextStream>
#include <gtest/gtest.h>

using namespace docmodel;
using namespace exporting;

class HTMLExport : public ExportTest {};

TEST_F(HTMLExport, EachParagraphKindHasItsWriter)
{
    struct Case {
        K kind;
        QString text;
        short style;
        const char* html;
    };
    const Case cases[] = {
        {K::kTitle, "Hi", 0, "<h1>Hi</h1>\n"},
        {K::kSection, "Hi", 0, "<h2>1 Hi</h2>\n"},
        {K::kHeading, "Hi", 0, "<h3>Hi</h3>\n"},
        {K::kText, "Hi", 0, "<p>Hi</p>\n"},
        {K::kEnumeration, "Hi", 0, "<ol>\n<li>Hi\n</li></ol>\n"},
        {K::kItemized, "Hi", 0, "<ul>\n<li>Hi\n</li></ul>\n"},
        {K::kSubEnumeration, "Hi", 0,
         "<ol>\n<li style=\"list-style: none\">\n<ol>\n<li>Hi\n</li></ol>\n</li></ol>\n"},
        {K::kDisplayed, "xy=1", 3, "<p style=\"text-align: center\"><i>xy</i>=1</p>\n"},
        {K::kEquation, "x", 3,
         "<table width=\"100%\"><tr><td align=\"center\"><i>x</i></td><td "
         "align=\"right\">(1)</td></tr></table>\n"},
        {K::kCode, "a<b\tc", 4, "<pre><code>a&lt;b  c</code></pre>\n"},
    };
    for (const Case& c : cases) {
        auto d = styledParagraph(c.kind, c.text, c.style);
        EXPECT_EQ(str(flowHTML(d.get())), c.html) << int(c.kind);
    }
}

TEST_F(HTMLExport, ListItemsShareTheirListAndNest)
{
    auto d = documentOf({{K::kEnumeration, "a"},
                         {K::kSubItemized, "b"},
                         {K::kItemized, "c"},
                         {K::kSubItemized, "d"},
                         {K::kDisplayed, "e"},
                         {K::kItemized, "f"},
                         {K::kText, "g"}});
    layOut(d.get());
    EXPECT_EQ(str(flowHTML(d.get())), "<ol>\n<li>a\n</li></ol>\n"
                                      "<ul>\n<li style=\"list-style: none\">\n<ul>\n<li>b\n</li></ul>\n"
                                      "</li>\n<li>c\n"
                                      "<ul>\n<li>d\n"
                                      "<p style=\"text-align: center\">e</p>\n"
                                      "</li></ul>\n"
                                      "</li>\n<li>f\n"
                                      "</li></ul>\n"
                                      "<p>g</p>\n");
}

TEST_F(HTMLExport, TextIsEscapedAndStylesAreTagged)
{
    struct Case {
        QString text;
        const char* escaped;
    };
    const Case cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
        {QString("caf") + QChar(0x00E9), "caf&#233;"},
        {QString(QChar(0x03B1)), "&#945;"},
        {"it's", "it&#39;s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(EHTMLStream::escape(c.text)), c.escaped);
        EHTMLStream out;
        out.beginStartTag("a");
        out.writeAttribute("title", c.text);
        out.finishTag();
        EXPECT_EQ(str(out.text()), std::string("<a title=\"") + c.escaped + "\">");
    }

    auto d = documentOf({});
    auto* p = new EParagraph(K::kText);
    d->getFlow()->appendElement(p);
    appendStyled(p, "a<", 0);
    appendStyled(p, "b", 1);
    appendStyled(p, "c", 2);
    appendStyled(p, "xy", 3);
    p->appendComponent(new ParenthesisGroup(new ECompList(QStringLiteral("z"))));
    appendStyled(p, "f(x)", 4);
    EXPECT_EQ(str(flowHTML(d.get())), "<p>a&lt;<i>b</i><b>c</b><i>xy</i>(<i>z</i>)<code>f(x)</code></p>\n");
}

TEST_F(HTMLExport, ComponentsWithoutInlineFormFallBackToText)
{
    // A displayed fraction stands vertically and has no inline form.
    auto d = documentOf({});
    auto* p = new EParagraph(K::kDisplayed);
    d->getFlow()->appendElement(p);
    auto* fraction = new Fraction(new ECompList(QStringLiteral("a")), new ECompList(QStringLiteral("b<c")));
    p->appendComponent(fraction);
    ASSERT_FALSE(fraction->hasHTMLForm());
    TextStream plain;
    fraction->writeToText(&plain);
    EXPECT_EQ(flowHTML(d.get()),
              "<p style=\"text-align: center\">" + EHTMLStream::escape(plain.getText()) + "</p>\n");
    EXPECT_TRUE(flowHTML(d.get()).contains("&lt;"));
}

TEST_F(HTMLExport, ReferencesShowTheirLabelText)
{
    auto d = documentOf({{K::kEquation, "x"}, {K::kEquation, "y"}, {K::kText, "by "}});
    paragraphAt(d.get(), 2)->appendComponent(paragraphAt(d.get(), 1)->getReference()->makeReference());
    layOut(d.get());
    const QByteArray html = flowHTML(d.get());
    EXPECT_TRUE(html.contains("<td align=\"right\">(2)</td>")) << str(html);
    EXPECT_TRUE(html.endsWith("<p>by (2)</p>\n")) << str(html);
}

TEST_F(HTMLExport, SectionsAreTablesWithWidthShares)
{
    auto d = documentOf({});
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    section->getElement(0)->setFraction(30.0f);
    section->getElement(1)->setFraction(70.0f);
    section->getElement(0)->getAllParagraphs()[0]->appendMathText("a");
    section->getElement(1)->appendElement(new EParagraph(K::kItemized));
    EXPECT_EQ(str(flowHTML(d.get())),
              "<table><tr>"
              "<td align=\"center\" width=\"30 %\"><p style=\"text-align: center\"><i>a</i></p>\n</td>"
              "<td align=\"center\" width=\"70 %\"><p style=\"text-align: center\"></p>\n"
              "<ul>\n<li>\n</li></ul>\n</td>"
              "</tr></table>\n");
}

TEST_F(HTMLExport, DocumentIsAWholePage)
{
    auto d = documentOf({{K::kItemized, "x"}});
    QString written;
    {
        QTextStream target(&written);
        EHTMLStream out(&target, "A <title>");
        d->writeToHTML(&out);
    }
    EXPECT_EQ(written,
              "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>A &lt;title&gt;</title>\n"
              "</head>\n<body>\n<ul>\n<li>x\n</li></ul>\n</body>\n</html>\n");
}

TEST_F(HTMLExport, PlainTextOfDocumentsGroupsAndSections)
{
    auto d = documentOf({{K::kText, "one"}, {K::kEnumeration, "two"}});
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    section->getElement(0)->getAllParagraphs()[0]->appendPlainText("left");
    section->getElement(1)->getAllParagraphs()[0]->appendPlainText("right");
    EParagraph* first = paragraphAt(d.get(), 0);
    first->appendComponent(new AbsoluteValueGroup(new ECompList(QStringLiteral("x"))));
    first->appendComponent(new BraceGroup(new ECompList(QStringLiteral("y"))));
    EXPECT_EQ(plainText(d.get()), "one|x|[y]\ntwo\nleft\nright\n");

    ParenthesisGroup group(new ECompList(QStringLiteral("x")));
    ETeXStream out;
    group.exportToTeX(&out);
    EXPECT_EQ(str(out.text()), "\\left( x\\right) ");
}
