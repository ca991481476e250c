// The writers elements share: the one HTML escaper, which works by code point
// wherever text reaches it (strings, attributes, character runs split into
// UTF-16 units), and the LaTeX writer's record of the packages a document needs.
#include "ExportSupport.h"

#include "document/EDocSection.h"
#include "document/EHTMLWriter.h"

#include <gtest/gtest.h>
#include <set>

using namespace docmodel;
using namespace exporting;

namespace {

class WriterForms : public ExportTest {};

// MATHEMATICAL SCRIPT CAPITAL A and DOUBLE-STRUCK CAPITAL A, both outside
// the Basic Multilingual Plane.
const char32_t kScriptA = 0x1D49C;
const char32_t kDoubleStruckA = 0x1D538;

QString ucs4(std::u32string const& s)
{
    return QString::fromUcs4(s.data(), int(s.size()));
}

} // namespace

TEST_F(WriterForms, TheEscaperWritesOneReferencePerCodePoint)
{
    struct Case {
        QString text;
        const char* escaped;
    };
    const Case cases[] = {
        {ucs4({kScriptA}), "&#119964;"},
        {ucs4({'x', kDoubleStruckA, '<', 'y'}), "x&#120120;&lt;y"},
        {ucs4({kScriptA, kScriptA}), "&#119964;&#119964;"},
        // A surrogate without its partner is no character: the replacement stands for it.
        {QString(QChar(0xD835)) + "a", "&#65533;a"},
        {"a" + QString(QChar(0xDC9C)), "a&#65533;"},
        {QString(QChar(0xDC9C)) + QChar(0xD835), "&#65533;&#65533;"},
        {QString(QChar(0xFFFD)), "&#65533;"},
        {"tab\there", "tab  here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(EHTMLWriter::escape(c.text)), c.escaped);
        EHTMLWriter characters;
        for (QChar unit : c.text)
            characters.writeCharacter(unit);
        EXPECT_EQ(str(characters.text()), c.escaped) << "written one UTF-16 unit at a time";
        EXPECT_EQ(str(EHTMLStream::escape(c.text)), c.escaped) << "the page writer has no escaper of its own";
    }

    // Markup between the two halves of a pair breaks it.
    EHTMLWriter broken;
    broken.writeCharacter(QChar(0xD835));
    broken.writeStartTag("i");
    broken.writeCharacter(QChar(0xDC9C));
    EXPECT_EQ(str(broken.text()), "&#65533;<i>&#65533;");
}

// Long runs: the escaper gathers plain ASCII in pieces of its own, so marks,
// pairs and lone halves that fall at a piece's edge must come out exactly as
// writing the UTF-16 units one by one does, in a string and in a paragraph.
TEST_F(WriterForms, LongRunsEscapeExactlyAsTheirUnitsOneByOne)
{
    const QString pair = ucs4({kScriptA});
    const QString lone = QString(QChar(0xD835));
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"a mark right after a full piece", QString(256, 'a') + "&" + QString(300, 'b')},
        {"a mark as the last unit of a piece", QString(255, 'a') + "<" + QString(10, 'b')},
        {"a pair across a piece's edge", QString(255, 'a') + pair + QString(257, 'c') + "\t"},
        {"a lone high half before plain text", QString(300, 'd') + lone + QString(300, 'e') + lone},
        {"beyond ASCII between long runs", QString(400, 'f') + QChar(0x00E9) + "\"'" + QString(600, 'g')},
        {"every mark in plain text", QString("a&b<c>d\"e'f\tg\x01h")},
        {"beyond ASCII first, marks and a pair after",
         QString(QChar(0x00E9)) + "a&b<c>\"'\t" + pair + "z" + lone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EHTMLWriter units;
        for (QChar unit : c.text)
            units.writeCharacter(unit);
        EXPECT_EQ(str(EHTMLWriter::escape(c.text)), str(units.text()));

        auto d = styledParagraph(K::kText, c.text, 0);
        EXPECT_EQ(str(flowHTML(d.get())), "<p>" + str(units.text()) + "</p>\n");
    }
}

TEST_F(WriterForms, CharactersOutsideTheBasicPlaneExportAsOneValidReference)
{
    // The editor keeps such a character as two components, one per UTF-16 unit.
    const QString script = ucs4({'x', '=', kScriptA});
    ASSERT_EQ(script.size(), 4);
    auto d = documentOf({});
    auto* p = new EParagraph(K::kText);
    d->getFlow()->appendElement(p);
    p->appendMathText(script);
    ASSERT_EQ(p->getComponentCount(), 4);
    layOut(d.get());

    const QByteArray html = flowHTML(d.get());
    EXPECT_EQ(str(html), "<p><i>x</i>=&#119964;</p>\n");
    EXPECT_FALSE(html.contains("&#55349;")) << "no reference to a lone surrogate";

    ECompList list(script);
    EXPECT_EQ(str(list.HTMLForm()), "<i>x</i>=&#119964;");

    EHTMLFileStream attribute(nullptr, QString(), QString(), QString());
    attribute.beginStartTag("a");
    attribute.writeAttribute("title", script);
    attribute.finishTag();
    EXPECT_EQ(str(attribute.text()), "<a title=\"x=&#119964;\">");
}

TEST_F(WriterForms, TheTeXWriterRecordsThePackagesTheDocumentNeeds)
{
    using Packages = std::set<std::string>;
    auto plain = documentOf({{K::kText, "words"}, {K::kDisplayed, "x+1"}});
    auto numberSets = documentOf({{K::kDisplayed, QString("x") + QChar(0x2208) + QChar(0x211D)}});
    auto therefore = documentOf({{K::kDisplayed, QString("a") + QChar(0x2234) + "b"}});
    auto columns = documentOf({{K::kText, "a"}});
    columns->getFlow()->appendElement(new EDocSection(2));
    struct Case {
        const char* name;
        EDocument* document;
        Packages packages;
    };
    const Case cases[] = {
        {"plain", plain.get(), {}},
        {"number sets", numberSets.get(), {"amsfonts"}},
        {"columns", columns.get(), {"multicol"}},
        {"the AMS symbols", therefore.get(), {"amssymb"}},
    };
    for (const Case& c : cases) {
        layOut(c.document);
        ETeXStream out;
        c.document->exportToTeX(&out);
        EXPECT_EQ(out.usedPackages(), c.packages) << c.name;
        EXPECT_TRUE(out.text().contains("\\usepackage{multicol}")) << "the preamble stays as it was";
    }
}

TEST_F(WriterForms, AnchorsKeepOnlySafeTargets)
{
    struct Case {
        QString href;
        const char* html;
    };
    const Case cases[] = {
        {"https://example.org/?a=1&b=\"2\"",
         "<a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\">T&amp;C</a>"},
        {"http://x.org", "<a href=\"http://x.org\">T&amp;C</a>"},
        {"mailto:me@example.org", "<a href=\"mailto:me@example.org\">T&amp;C</a>"},
        {"notes/page.html#top", "<a href=\"notes/page.html#top\">T&amp;C</a>"},
        {"javascript:alert(1)", "T&amp;C"},
        {" JavaScript:alert(1)", "T&amp;C"},
        {"java\tscript:alert(1)", "T&amp;C"},
        {"data:text/html,<b>x</b>", "T&amp;C"},
        {"file:///etc/passwd", "T&amp;C"},
    };
    for (const Case& c : cases) {
        EHTMLWriter out;
        out.writeAnchor(c.href, "T&C");
        EXPECT_EQ(str(out.text()), c.html) << c.href.toStdString();
    }
}
