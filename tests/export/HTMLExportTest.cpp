// HTML of documents built in code: the writer of each paragraph kind, lists
// that are closed lazily and nest inside their items, style runs, pictures
// for components without an HTML form, numbered equations with their label,
// sections as tables, the page frame and its picture files, and a page of
// every paragraph kind that html5lib parses in strict mode.
#include "CompileSupport.h"
#include "ExportSupport.h"

#include "document/EComponentGroup.h"
#include "document/EDocSection.h"
#include "document/EEditorSelection.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/MMatrix.h"
#include "math/Table.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <iostream>

using namespace docmodel;
using namespace exporting;

class HTMLExport : public ExportTest {};

namespace {

struct Par {
    K kind;
    QString text;
    short style;
};

std::unique_ptr<EDocument> documentWith(std::initializer_list<Par> pars)
{
    auto d = documentOf({});
    for (const Par& par : pars) {
        auto* p = new EParagraph(par.kind);
        d->getFlow()->appendElement(p);
        appendStyled(p, par.text, par.style);
    }
    layOut(d.get());
    return d;
}

QByteArray htmlOf(std::initializer_list<Par> pars)
{
    auto d = documentWith(pars);
    return flowHTML(d.get());
}

// A picture of two colours, so that a saved copy is not blank.
QPixmap twoColourPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        image.setPixel(width / 2, y, qRgb(200, 0, 0));
    return QPixmap::fromImage(image);
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// A 2-d plot with the picture and one list per text; a null text gives a
// list holding a built-up fraction, which has no HTML form.
E2dPlotter* plotOf(const QPixmap& picture, std::initializer_list<const char*> texts)
{
    auto* plot = new E2dPlotter(E2dPlotSettings(), picture, 90.0f);
    for (const char* text : texts) {
        if (text) {
            plot->addExpression(new ECompList(QString(text)));
            continue;
        }
        auto* fraction = new Fraction(new ECompList(QStringLiteral("1")), new ECompList(QStringLiteral("2")));
        fraction->setFormat(Fraction::kVertical);
        plot->addExpression(new ECompList(std::vector<ETextComp*>{fraction}));
    }
    return plot;
}

// Exports the document as "page.html" in the folder; its path, or empty when
// the file cannot be written.
QString writePage(EDocument* d, const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("page.html")));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QTextStream target(&file);
    target.setCodec("UTF-8");
    EHTMLFileStream out(&target, folder, "page", "Page");
    d->writeToHTML(&out);
    return file.fileName();
}

} // namespace

TEST_F(HTMLExport, EachParagraphKindHasItsWriter)
{
    struct Case {
        K kind;
        QString text;
        short style;
        const char* html;
    };
    const Case cases[] = {
        {K::kTitle, "Hi", 0, "<h1 class=\"text-center\">Hi</h1>\n"},
        {K::kSection, "Hi", 0, "<h2>1 Hi</h2>\n"},
        {K::kHeading, "Hi", 0, "<h3>Hi</h3>\n"},
        {K::kText, "Hi", 0, "<p>Hi</p>\n"},
        {K::kText, "", 0, "<p></p>\n"},
        {K::kEnumeration, "Hi", 0,
         "<ol>\n<li value=\"1\" style=\"list-style-type: &#39;1. &#39;\">Hi</li>\n</ol>\n"},
        {K::kEnumeration, "", 0,
         "<ol>\n<li value=\"1\" style=\"list-style-type: &#39;1. &#39;\"></li>\n</ol>\n"},
        {K::kItemized, "Hi", 0, "<ul>\n<li>Hi</li>\n</ul>\n"},
        // A sub-item without a list above it stands at the top level; its
        // marker is the screen's label, item 0 before its own number.
        {K::kSubEnumeration, "Hi", 0,
         "<ol>\n<li value=\"1\" style=\"list-style-type: &#39;0.1. &#39;\">Hi</li>\n</ol>\n"},
        {K::kSubItemized, "Hi", 0, "<ul>\n<li>Hi</li>\n</ul>\n"},
        {K::kDisplayed, "xy=1", 3, "<p class=\"text-center\"><i>xy</i>=1</p>\n"},
        // The table of a numbered equation is not inside a paragraph element.
        {K::kEquation, "x", 3,
         "<table width=\"100%\"><tr><td class=\"text-center\"><i>x</i></td><td class=\"text-right\">(1)</td>"
         "</tr></table>\n"},
        {K::kCode, "a<b\tc", 4, "<pre>\na&lt;b  c\n</pre>\n"},
        {K::kCode, "", 4, "<pre>\n\n</pre>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(htmlOf({{c.kind, c.text, c.style}})), c.html)
            << int(c.kind) << " " << c.text.toStdString();
}

TEST_F(HTMLExport, ListsCloseLazilyAndSubListsSitInsideTheirItem)
{
    struct Case {
        const char* name;
        std::initializer_list<Par> pars;
        const char* html;
    };
    const Case cases[] = {
        {"sub-list inside the last item",
         {{K::kEnumeration, "a", 0},
          {K::kEnumeration, "b", 0},
          {K::kSubEnumeration, "c", 0},
          {K::kText, "d", 0}},
         "<ol>\n<li value=\"1\" style=\"list-style-type: &#39;1. &#39;\">a</li>\n<li value=\"2\" "
         "style=\"list-style-type: &#39;2. &#39;\">b\n<ol>\n<li value=\"1\" style=\"list-style-type: "
         "&#39;2.1. &#39;\">c</li>\n</ol>\n</li>\n</ol>\n<p>d</p>\n"},
        {"other list kind",
         {{K::kItemized, "a", 0}, {K::kEnumeration, "b", 0}},
         "<ul>\n<li>a</li>\n</ul>\n<ol>\n<li value=\"1\" style=\"list-style-type: &#39;1. "
         "&#39;\">b</li>\n</ol>\n"},
        {"other sub-list kind",
         {{K::kItemized, "a", 0}, {K::kSubItemized, "b", 0}, {K::kSubEnumeration, "c", 0}},
         "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n<ol>\n<li value=\"1\" style=\"list-style-type: &#39;0.1. "
         "&#39;\">c</li>\n</ol>\n</li>\n</ul>\n"},
        {"equations stay inside the item",
         {{K::kEnumeration, "a", 0}, {K::kDisplayed, "x", 3}, {K::kEnumeration, "b", 0}},
         "<ol>\n<li value=\"1\" style=\"list-style-type: &#39;1. &#39;\">a<p "
         "class=\"text-center\"><i>x</i></p>\n</li>\n<li value=\"2\" style=\"list-style-type: &#39;2. "
         "&#39;\">b</li>\n</ol>\n"},
        {"code paragraphs share one block",
         {{K::kCode, "a", 4}, {K::kCode, "b", 4}, {K::kText, "c", 0}},
         "<pre>\na\nb\n</pre>\n<p>c</p>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(htmlOf(c.pars)), c.html) << c.name;
}

TEST_F(HTMLExport, RunsTakeTheTagsOfTheirStyle)
{
    auto d = documentOf({});
    auto* p = new EParagraph(K::kText);
    d->getFlow()->appendElement(p);
    appendStyled(p, "a<", 0);
    appendStyled(p, "b", 1);
    appendStyled(p, "c", 2);
    appendStyled(p, "xy+1", 3);
    p->appendComponent(new ParenthesisGroup(new ECompList(QStringLiteral("z"))));
    appendStyled(p, "f(x)", 4);
    layOut(d.get());
    EXPECT_EQ(str(flowHTML(d.get())), "<p>a&lt;<i>b</i><b>c</b><i>xy</i>+1(<i>z</i>)<code>f(x)</code></p>\n");

    // Bold needs no tag in a heading, code none in a code block.
    EXPECT_EQ(str(htmlOf({{K::kTitle, "B", 2}})), "<h1 class=\"text-center\">B</h1>\n");
    EXPECT_EQ(str(htmlOf({{K::kText, "B", 2}})), "<p><b>B</b></p>\n");
    EXPECT_EQ(str(htmlOf({{K::kCode, "c", 4}})), "<pre>\nc\n</pre>\n");
    // Math with an exponent keeps its HTML text.
    auto e = documentOf({{K::kDisplayed, ""}});
    appendStyled(paragraphAt(e.get(), 0), "x", 3);
    paragraphAt(e.get(), 0)->appendComponent(new Exponent(new ECompList(QStringLiteral("2"))));
    layOut(e.get());
    EXPECT_EQ(str(flowHTML(e.get())), "<p class=\"text-center\"><i>x</i><sup>2</sup></p>\n");
}

TEST_F(HTMLExport, ComponentsWithoutAnHTMLFormBecomePictureFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto d = documentOf({{K::kText, ""}, {K::kDisplayed, ""}});
    EParagraph* text = paragraphAt(d.get(), 0);
    appendStyled(text, "a", 0);
    auto* fraction = new Fraction(new ECompList(QStringLiteral("a")), new ECompList(QStringLiteral("b")));
    fraction->setFormat(Fraction::kVertical);
    text->appendComponent(fraction);
    appendStyled(text, "b", 0);
    // One component without a form turns the whole equation into one picture.
    EParagraph* shown = paragraphAt(d.get(), 1);
    appendStyled(shown, "y=", 3);
    auto* vertical = new Fraction(new ECompList(QStringLiteral("1")), new ECompList(QStringLiteral("2")));
    vertical->setFormat(Fraction::kVertical);
    shown->appendComponent(vertical);
    layOut(d.get());
    ASSERT_FALSE(fraction->hasHTMLForm());

    EHTMLFileStream out(nullptr, dir.path(), "notes", "t");
    d->getFlow()->writeToHTML(&out);
    EXPECT_EQ(str(out.text()),
              "<p>a<img src=\"notes-html-1.png\" alt=\"picture 1\"/>b</p>\n<p class=\"text-center\"><img "
              "src=\"notes-html-2.png\" alt=\"picture 2\"/></p>\n");
    for (const char* name : {"notes-html-1.png", "notes-html-2.png"}) {
        QImage image(dir.filePath(name));
        ASSERT_FALSE(image.isNull()) << name;
        bool blank = true;
        for (int y = 0; y < image.height() && blank; ++y)
            for (int x = 0; x < image.width() && blank; ++x)
                blank = image.pixel(x, y) == image.pixel(0, 0);
        EXPECT_FALSE(blank) << name;
    }
    EXPECT_TRUE(out.failedPictures().isEmpty());

    // A width is stated as a percentage.
    EHTMLFileStream wide(nullptr, dir.path(), "w", "t");
    wide.writePicture(twoColourPicture(4, 4), 100);
    EXPECT_EQ(str(wide.text()), "<img src=\"w-html-1.png\" alt=\"picture 1\" width=\"100%\"/>");
    // A picture that cannot be saved is named in the page instead of an
    // element pointing at no file, and is reported; so is an empty one.
    EHTMLFileStream nowhere(nullptr, dir.filePath("missing"), "p", "t");
    nowhere.writePicture(QPixmap(2, 2), 100);
    nowhere.writePicture(QPixmap(), 0);
    EXPECT_EQ(str(nowhere.text()), "[missing picture p-html-1.png][missing picture p-html-2.png]");
    EXPECT_EQ(nowhere.failedPictures().size(), 2);
}

// The picture of an equation is drawn as the document laid it out: with the
// fonts at the resolution the layout measured them at, whatever resolution a
// picture has of its own; larger glyphs would run into each other ("x+1"
// crowded over its bar).
TEST_F(HTMLExport, PictureOfAnEquationIsDrawnAsLaidOut)
{
    auto d = documentOf({{K::kDisplayed, ""}});
    EParagraph* shown = paragraphAt(d.get(), 0);
    auto* vertical = new Fraction(new ECompList(QStringLiteral("x+1")), new ECompList(QStringLiteral("2")));
    vertical->setFormat(Fraction::kVertical);
    shown->appendComponent(vertical);
    layOut(d.get()); // at 72 dpi
    const auto selection = shown->rangeToSelection(0, 1);
    ASSERT_TRUE(selection);
    const QImage picture = selection->pictureForm().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());

    // The same part of the whole document drawn on an image of the layout's
    // resolution.
    const QRect r = selection->regionForm().boundingRect();
    ASSERT_EQ(picture.size(), r.size());
    const QSize size = d->layoutSize();
    QImage whole(size.expandedTo(QSize(r.right() + 1, r.bottom() + 1)), QImage::Format_RGB32);
    whole.setDotsPerMeterX(2835);
    whole.setDotsPerMeterY(2835);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        d->draw(&painter, whole.rect());
    }
    const QImage expected = whole.copy(r);
    int differing = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            differing += picture.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "of " << r.width() * r.height();
}

// A picture alone in a paragraph is its image; a plot alone is a bordered
// table of its half-width picture over its lists (text where a list has an
// HTML form, a picture where it has none), which stands in a division
// because a paragraph element may not hold a table; a link is an anchor
// only for a safe target.
TEST_F(HTMLExport, PicturesPlotsAndLinksTakeTheirParagraphForms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto d = documentOf({{K::kText, ""}, {K::kDisplayed, ""}, {K::kText, "a"}, {K::kText, "see "}});
    paragraphAt(d.get(), 0)->appendComponent(new EPictureHolder(twoColourPicture(40, 30), 0.0f));
    paragraphAt(d.get(), 1)->appendComponent(plotOf(twoColourPicture(60, 20), {"x", nullptr}));
    paragraphAt(d.get(), 2)->appendComponent(new EPictureHolder(twoColourPicture(10, 10), 0.0f));
    EParagraph* links = paragraphAt(d.get(), 3);
    links->appendComponent(new ELink("Home", "http://example.org/?a=1&b=2", false));
    links->appendComponent(new ELink("run", "javascript:alert(1)", false));
    links->appendComponent(new ELink("notes", "notes/a.html", true));
    layOut(d.get());

    EHTMLFileStream out(nullptr, dir.path(), "notes", "t");
    d->getFlow()->writeToHTML(&out);
    EXPECT_EQ(str(out.text()),
              "<p><img src=\"notes-html-1.png\" alt=\"picture 1\"/></p>\n"
              "<div class=\"text-center\"><table border=\"1\">"
              "<tr><td class=\"text-center\"><img src=\"notes-html-2.png\" alt=\"picture 2\"/></td></tr>"
              "<tr><td class=\"text-center\"><i><i>x</i></i></td></tr>"
              "<tr><td class=\"text-center\"><img src=\"notes-html-3.png\" alt=\"picture 3\"/></td></tr>"
              "</table></div>\n"
              "<p>a<img src=\"notes-html-4.png\" alt=\"picture 4\"/></p>\n"
              "<p>see <a href=\"http://example.org/?a=1&amp;b=2\">Home</a>run<a "
              "href=\"notes/a.html\">notes</a></p>\n");
    EXPECT_EQ(QImage(dir.filePath("notes-html-1.png")).size(), QSize(40, 30));
    EXPECT_EQ(QImage(dir.filePath("notes-html-2.png")).size(), QSize(30, 10));
    for (const char* name : {"notes-html-1.png", "notes-html-2.png", "notes-html-3.png", "notes-html-4.png"})
        EXPECT_FALSE(isBlank(QImage(dir.filePath(name)))) << name;
    EXPECT_TRUE(out.failedPictures().isEmpty());
}

// A drawing alone in its paragraph is its picture as drawn, saved beside
// the page.
TEST_F(HTMLExport, ADrawingAloneIsItsPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto d = documentOf({{K::kText, ""}});
    auto* drawing = new DDrawingEnvironment;
    paragraphAt(d.get(), 0)->appendComponent(drawing);
    layOut(d.get());
    EHTMLFileStream out(nullptr, dir.path(), "d", "t");
    d->getFlow()->writeToHTML(&out);
    EXPECT_EQ(str(out.text()), "<p><img src=\"d-html-1.png\" alt=\"picture 1\"/></p>\n");
    const QImage saved(dir.filePath("d-html-1.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), drawing->pictureForm().size());
}

TEST_F(HTMLExport, LabelsAndAttributesAreEscaped)
{
    EHTMLFileStream out(nullptr, QString(), "p", "t");
    out.beginStartTag("a");
    out.writeAttribute("title", QString("x\"<y>&") + QChar(0x00E9));
    out.finishTag();
    EXPECT_EQ(str(out.text()), "<a title=\"x&quot;&lt;y&gt;&amp;&#233;\">");

    auto d = documentOf({{K::kEquation, "x"}, {K::kEquation, "y"}, {K::kText, "by "}});
    paragraphAt(d.get(), 2)->appendComponent(paragraphAt(d.get(), 1)->getReference()->makeReference());
    layOut(d.get());
    const QByteArray html = flowHTML(d.get());
    EXPECT_TRUE(html.contains("<td class=\"text-right\">(2)</td>")) << str(html);
    EXPECT_TRUE(html.endsWith("<p>by (2)</p>\n")) << str(html);
    EHTMLFileStream labelled(nullptr, QString(), "p", "t");
    labelled.writeNumberedEquation(paragraphAt(d.get(), 0), "<1>");
    EXPECT_TRUE(labelled.text().contains("<td class=\"text-right\">&lt;1&gt;</td>")) << str(labelled.text());
}

TEST_F(HTMLExport, SectionsAreTablesWithWidthShares)
{
    auto d = documentOf({{K::kItemized, "before"}});
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    section->getElement(0)->setFraction(30.0f);
    section->getElement(1)->setFraction(70.0f);
    section->getElement(0)->getAllParagraphs()[0]->appendMathText("a");
    section->getElement(1)->appendElement(new EParagraph(K::kItemized));
    EXPECT_EQ(str(flowHTML(d.get())),
              "<ul>\n<li>before</li>\n</ul>\n"
              "<table><tr>"
              "<td align=\"center\" width=\"30 %\"><p class=\"text-center\"><i>a</i></p>\n</td>"
              "<td align=\"center\" width=\"70 %\"><p class=\"text-center\"></p>\n"
              "<ul>\n<li></li>\n</ul>\n</td>"
              "</tr></table>\n");
}

TEST_F(HTMLExport, PageFrameDeclaresUTF8AndClosesOpenLists)
{
    auto d = documentOf({{K::kItemized, "x"}});
    QString written;
    {
        QTextStream target(&written);
        EHTMLFileStream out(&target, QString(), "notes", QString("A <title> ") + QChar(0x00E9));
        d->writeToHTML(&out);
    }
    EXPECT_TRUE(written.startsWith("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                   "<title>A &lt;title&gt; &#233;</title>\n"))
        << written.toStdString();
    // The page links no file: its stylesheet is in its head.
    EXPECT_FALSE(written.contains("<link")) << written.toStdString();
    EXPECT_TRUE(written.contains("<style>\n")) << written.toStdString();
    for (const char* rule : {".container {", ".text-center {", ".text-right {", "img {"})
        EXPECT_TRUE(written.contains(rule)) << rule;
    EXPECT_TRUE(written.endsWith("</style>\n</head>\n<body>\n<div class=\"container\">\n"
                                 "<ul>\n<li>x</li>\n</ul>\n</div>\n</body>\n</html>"))
        << written.toStdString();

    // An HTML section is written as typed, after open lists close.
    EHTMLFileStream out(nullptr, QString(), "p", "t");
    out.writeItemized(paragraphAt(d.get(), 0));
    out.writeHTMLSection(QString("<div class=\"x\">") + QChar(0x00E9) + "</div>");
    EXPECT_EQ(out.text(), QString("<ul>\n<li>x</li>\n</ul>\n<div class=\"x\">") + QChar(0x00E9) + "</div>\n");
}

// The page reaches its stream in pieces of some kilobytes: a page far longer
// than a piece, with UTF-8 in its title and in a raw section, arrives whole
// and the same as the page kept in memory.
TEST_F(HTMLExport, LongPageReachesItsStreamWhole)
{
    auto d = documentOf({});
    for (int i = 0; i < 600; ++i) {
        auto* p = new EParagraph(i % 3 == 1 ? K::kItemized : K::kText);
        d->getFlow()->appendElement(p);
        p->appendPlainText(QString("Paragraph %1 says \"5 < 6\" & ").arg(i) + QChar(0x00E9));
    }
    layOut(d.get());
    const QString title = QString("T ") + QChar(0x00E9);
    auto writeAll = [&](EHTMLFileStream& out) {
        out.writePreamble();
        d->getFlow()->writeToHTML(&out);
        out.writeHTMLSection(QString("<div>") + QChar(0x20AC) + "</div>");
        out.endDocument();
    };
    EHTMLFileStream memory(nullptr, QString(), "p", title);
    writeAll(memory);
    const QString expected = QString::fromUtf8(memory.text());
    ASSERT_GT(expected.size(), 35000);
    ASSERT_TRUE(expected.endsWith("</body>\n</html>"));

    QString written;
    {
        QTextStream target(&written);
        EHTMLFileStream out(&target, QString(), "p", title);
        writeAll(out);
        EXPECT_EQ(written, expected) << "all of it by the page's end";
    }
    EXPECT_EQ(written, expected) << "nothing more when the writer goes";

    // A file in UTF-8 takes the page's bytes as they are; one in another
    // encoding gets the same text in its own.
    for (const char* codec : {"UTF-8", "ISO-8859-1", "UTF-16LE"}) {
        SCOPED_TRACE(codec);
        QByteArray file;
        QBuffer device(&file);
        device.open(QIODevice::WriteOnly);
        {
            QTextStream target(&device);
            target.setCodec(codec);
            EHTMLFileStream out(&target, QString(), "p", title);
            writeAll(out);
        }
        QTextStream reread(&file);
        reread.setCodec(codec);
        const QString back = reread.readAll();
        if (QByteArray(codec) == "ISO-8859-1")
            EXPECT_EQ(back, QString(expected).replace(QChar(0x20AC), QChar('?')));
        else
            EXPECT_EQ(back, expected);
    }
}

TEST_F(HTMLExport, PageOfEveryKindIsValidHTML)
{
    // The Debian interpreter, which python3-html5lib installs into.
    QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable("python3");
    ASSERT_FALSE(python.isEmpty());
    auto d = documentWith({{K::kTitle, "Title & more", 0},
                           {K::kSection, "Section", 0},
                           {K::kHeading, "Heading", 0},
                           {K::kText, "Text <with> \"marks\" don't", 0},
                           {K::kEnumeration, "one", 0},
                           {K::kSubEnumeration, "one.one", 0},
                           {K::kDisplayed, "x", 3},
                           {K::kSubItemized, "dash", 0},
                           {K::kEnumeration, "two", 0},
                           {K::kEquation, "y=2", 3},
                           {K::kItemized, "bullet", 0},
                           {K::kSubItemized, "sub", 0},
                           {K::kCode, "a<b", 4},
                           {K::kCode, "c&d", 4},
                           {K::kText, QString("end ") + QChar(0x263A), 1}});
    auto* section = new EDocSection(2);
    d->getFlow()->appendElement(section);
    section->getElement(0)->appendElement(new EParagraph(K::kItemized));
    // The features: a picture, a plot, a link and raw HTML holding what
    // would end a verbatim block in LaTeX.
    auto* picture = new EParagraph(K::kDisplayed);
    picture->appendComponent(new EPictureHolder(twoColourPicture(40, 30), 0.0f));
    d->getFlow()->appendElement(picture);
    auto* plot = new EParagraph(K::kText);
    plot->appendComponent(plotOf(twoColourPicture(60, 20), {"x", nullptr}));
    d->getFlow()->appendElement(plot);
    auto* link = new EParagraph(K::kEnumeration);
    link->appendComponent(new ELink("Home", "https://example.org/", false));
    d->getFlow()->appendElement(link);
    d->getFlow()->appendElement(new EHTMLSection("<div><b>raw</b> \\end{verbatim}</div>"));
    layOut(d.get());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString written = writePage(d.get(), dir.path());
    ASSERT_FALSE(written.isEmpty());
    // Strict parsing fails on any parse error; a list's children are items only.
    const char* script = "import sys, html5lib\n"
                         "data = open(sys.argv[1], 'rb').read()\n"
                         "tree = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(data)\n"
                         "for lst in tree.iter():\n"
                         "    if lst.tag in ('ol', 'ul'):\n"
                         "        for child in lst:\n"
                         "            assert child.tag == 'li', 'list inside a list: ' + child.tag\n"
                         "assert tree.find('.//title').text == 'Page'\n"
                         "for img in tree.iter('img'):\n"
                         "    print(img.get('src'))\n";
    QProcess run;
    run.start(python, {"-c", script, written});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Every image the page shows is a PNG beside it that decodes and is not blank.
    const QStringList sources =
        QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(sources.size(), 3);
    for (const QString& source : sources) {
        const QImage image(dir.filePath(source));
        ASSERT_FALSE(image.isNull()) << source.toStdString();
        EXPECT_FALSE(isBlank(image)) << source.toStdString();
    }
}

// Mathematics reads as it does on screen: function names upright, a minus
// sign for a hyphen typed in math (a hyphen in text stays one), in a
// paragraph's runs and in a construct's lists alike; a link without a text
// shows its address.
TEST_F(HTMLExport, MathReadsAsOnScreenAndLinksAreNeverInvisible)
{
    struct Case {
        const char* name;
        K kind;
        std::vector<std::pair<QString, short>> runs;
        const char* html;
    };
    const Case cases[] = {
        {"a function name", K::kDisplayed, {{"sin x", 3}}, "<p class=\"text-center\">sin <i>x</i></p>\n"},
        {"names among letters", K::kText, {{"2log(ab)-cos", 3}}, "<p>2log(<i>ab</i>)&#8722;cos</p>\n"},
        {"a longer run is no name", K::kText, {{"sinx", 3}}, "<p><i>sinx</i></p>\n"},
        {"minus in math, hyphen in text",
         K::kText,
         {{"well-known ", 0}, {"x-1", 3}},
         "<p>well-known <i>x</i>&#8722;1</p>\n"},
        {"minus after a character beyond ASCII",
         K::kDisplayed,
         {{QString(QChar(0x03B1)) + "-b", 3}},
         "<p class=\"text-center\"><i>&#945;</i>&#8722;<i>b</i></p>\n"},
    };
    for (const Case& c : cases) {
        auto d = documentOf({{c.kind, ""}});
        for (const auto& run : c.runs)
            appendStyled(paragraphAt(d.get(), 0), run.first, run.second);
        layOut(d.get());
        EXPECT_EQ(str(flowHTML(d.get())), c.html) << c.name;
    }
    // A construct's list: a name upright, a minus a minus.
    ECompList list(QStringLiteral("tan-y"));
    EXPECT_EQ(str(list.HTMLForm()), "tan&#8722;<i>y</i>");

    EHTMLWriter out;
    out.writeAnchor("https://example.org/a", "");
    out.writeAnchor("https://example.org/b", "  ");
    EXPECT_EQ(str(out.text()), "<a href=\"https://example.org/a\">https://example.org/a</a>"
                               "<a href=\"https://example.org/b\">https://example.org/b</a>");
}

// A page of every paragraph kind with equations, pictures (one far wider
// than the window), a plot and links, shown in headless Chromium: it is
// styled by its own stylesheet, loads every file it refers to, shows its
// text and mathematics, and nothing reaches past the window's right edge.
TEST_F(HTMLExport, PageShowsInABrowser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // For a person to look at the pages, the screenshots and the PDFs.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TARVOLIN_KEEP_EXPORTS"));
    if (!dir.autoRemove())
        std::cout << "exports kept in " << dir.path().toStdString() << std::endl;
    auto d = documentWith({{K::kTitle, "A page", 0},
                           {K::kSection, "Section", 0},
                           {K::kText, "Some words, then math: ", 0},
                           {K::kDisplayed, "sin x-1=y", 3},
                           {K::kEquation, "E=mc", 3},
                           {K::kItemized, "an item", 0},
                           {K::kCode, "code <here>", 4}});
    paragraphAt(d.get(), 2)->appendComponent(new Exponent(new ECompList(QStringLiteral("2"))));
    auto* pictures = new EParagraph(K::kText);
    pictures->appendComponent(new EPictureHolder(twoColourPicture(2400, 200), 0.0f));
    d->getFlow()->appendElement(pictures);
    auto* plot = new EParagraph(K::kText);
    plot->appendComponent(plotOf(twoColourPicture(600, 200), {"x", nullptr}));
    d->getFlow()->appendElement(plot);
    auto* links = new EParagraph(K::kText);
    links->appendComponent(
        new ELink("", "https://example.org/a-very-long-address/that/goes/on/and/on", false));
    d->getFlow()->appendElement(links);
    layOut(d.get());
    const QString written = writePage(d.get(), dir.path());
    ASSERT_FALSE(written.isEmpty());

    std::string error;
    const QList<QJsonObject> reports = browsePages(dir.filePath("shots"), {written}, &error);
    ASSERT_EQ(reports.size(), 1) << error;
    const QJsonObject& page = reports.front();
    EXPECT_TRUE(page["failed"].toArray().isEmpty()) << QJsonDocument(page).toJson().toStdString();
    for (const QJsonValue image : page["images"].toArray())
        EXPECT_TRUE(image.toObject()["ok"].toBool()) << image.toObject()["src"].toString().toStdString();
    EXPECT_EQ(page["images"].toArray().size(), 3);
    EXPECT_EQ(page["beyond"].toInt(), 0) << "pixels past the right edge";
    EXPECT_LE(page["scrollWidth"].toInt(), page["clientWidth"].toInt());
    EXPECT_NE(page["styled"].toString(), "none") << "the column has no width: the page is not styled";
    EXPECT_GT(page["text"].toInt(), 40);
    EXPECT_GE(page["math"].toInt(), 6) << "italic math letters and pictures on the screen";
    // The screenshot: ink, in a centred column, nothing at the right edge.
    QImage shot(page["screenshot"].toString());
    ASSERT_FALSE(shot.isNull());
    shot = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb background = shot.pixel(0, 0);
    int ink = 0;
    int left = shot.width();
    int right = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == background)
                continue;
            ++ink;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(ink, 2000);
    EXPECT_LT(right, shot.width() - 4) << "something reaches the right edge";
    EXPECT_GT(left, 20) << "the column is not set off from the left edge";
    EXPECT_LT(std::abs(left - (shot.width() - 1 - right)), shot.width() / 5) << "the column is not centred";
}

// Plots and pictures side by side in one paragraph, and a plot alone whose
// picture is far wider than the window, in running text, an item and an
// equation: shown in headless Chromium, every picture fits the column and
// nothing reaches past the window's right edge.
TEST_F(HTMLExport, PicturesSideBySideFitTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto d = documentWith({});
    const K kinds[] = {K::kText, K::kEnumeration, K::kDisplayed, K::kEquation};
    for (K kind : kinds) {
        auto* plots = new EParagraph(kind);
        plots->appendComponent(plotOf(twoColourPicture(1600, 1200), {"x"}));
        auto* solid = new E3dPlotter(E3dPlotSettings(), twoColourPicture(1600, 1200), 90.0f);
        solid->addExpression(new ECompList(QStringLiteral("x*y")));
        plots->appendComponent(solid);
        d->getFlow()->appendElement(plots);
        auto* alone = new EParagraph(kind);
        alone->appendComponent(plotOf(twoColourPicture(3000, 1000), {"x"}));
        d->getFlow()->appendElement(alone);
        auto* pictures = new EParagraph(kind);
        for (int i = 0; i < 3; ++i)
            pictures->appendComponent(new EPictureHolder(twoColourPicture(900, 300), 0.0f));
        d->getFlow()->appendElement(pictures);
    }
    layOut(d.get());
    const QString written = writePage(d.get(), dir.path());
    ASSERT_FALSE(written.isEmpty());

    std::string error;
    const QList<QJsonObject> reports = browsePages(dir.filePath("shots"), {written}, &error);
    ASSERT_EQ(reports.size(), 1) << error;
    const QJsonObject& page = reports.front();
    for (const QJsonValue image : page["images"].toArray())
        EXPECT_TRUE(image.toObject()["ok"].toBool()) << image.toObject()["src"].toString().toStdString();
    EXPECT_EQ(page["beyond"].toInt(), 0) << "pixels past the right edge";
    EXPECT_LE(page["scrollWidth"].toInt(), page["clientWidth"].toInt());
}

// A table construct among a paragraph's words makes the paragraph a
// division, which may hold a table; the page parses strictly.
TEST_F(HTMLExport, ATableAmongWordsStandsInADivision)
{
    auto d = documentOf({{K::kText, "see "}, {K::kDisplayed, "x="}});
    for (int i = 0; i < 2; ++i) {
        auto* table = new Table(1, 1);
        table->getList(0, 0)->appendElement(gStyles->findEntry(3)->getComponent(QChar('a')));
        paragraphAt(d.get(), i)->appendComponent(table);
    }
    layOut(d.get());
    const std::string html = str(flowHTML(d.get()));
    EXPECT_EQ(html.rfind("<div>see <table", 0), 0u) << html;
    EXPECT_NE(html.find("</table></div>\n<div class=\"text-center\">"), std::string::npos) << html;
    EXPECT_EQ(html.find("<p"), std::string::npos) << html;

    QProcess parse;
    parse.start(debianPython(),
                {"-c",
                 "import sys, html5lib\n"
                 "html5lib.HTMLParser(strict=True).parse('<!DOCTYPE html><title>t</title>' + sys.argv[1])\n",
                 QString::fromStdString(html)});
    ASSERT_TRUE(parse.waitForFinished(60000));
    EXPECT_EQ(parse.exitCode(), 0) << parse.readAllStandardError().toStdString();
}
