// A derivative, an integral or a limit of a sum laid into the document by the
// result builder: the sum stands in parentheses on screen, and the LaTeX, the
// HTML picture and the plain text keep them. Each result is compared with the
// same result built from a tree that holds the parentheses itself.
#include "ExportSupport.h"

#include "calculation/MathCompMaker.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptDerivativeObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptIntegralObject.h"
#include "mathmodel/ScriptLimitObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace docmodel;
using namespace exporting;

namespace calculus_result_export {

ScriptNode* symbol(const char* name)
{
    return new ScriptSymbolObject(std::string(name));
}

ScriptNode* number(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}

// x² − 5x + 6
ScriptNode* quadratic()
{
    // The minus sign is a negation around the second term, not a subtraction: the sum holds three
    // terms, x^2, -(5 x) and 6, which the exports write as x^2 - 5 x + 6.
    return new ScriptSumObject(std::vector<ScriptNode*>{
        new ScriptExponentObject(symbol("x"), number("2")),
        new ScriptNegationObject(new ScriptProductObject(std::vector<ScriptNode*>{number("5"), symbol("x")}),
                                 false, false),
        number("6")});
}

// Puts the parentheses into the tree as a node of their own, which makes the reference that the
// builder's own parentheses are measured against.
ScriptNode* enclosed(ScriptNode* node)
{
    return new ScriptGroupObject(node, false, false);
}

// What a calculation shows: the tree built into a displayed paragraph.
struct Shown {
    std::unique_ptr<EDocument> document;
    QByteArray tex;
    QString text;
    // Null when the export wrote no such file or it cannot be read.
    QImage htmlPicture;
};

// Builds the tree into the single paragraph of a new document, lays it out, and only then takes
// the three exports from that same document. The name becomes the stem of the picture file, so
// calls that share a folder need different names.
Shown shown(ScriptNode* tree, const QDir& dir, const QString& name)
{
    Shown s;
    s.document = documentOf({{K::kDisplayed, ""}});
    EParagraph* paragraph = paragraphAt(s.document.get(), 0);
    MathCompMaker::build(tree, paragraph);
    layOut(s.document.get());
    s.tex = flowTeX(s.document.get());
    s.text = plainText(paragraph);
    // No text stream is passed: only the picture written into the folder is read back here.
    EHTMLFileStream out(nullptr, dir.path(), name, QStringLiteral("t"));
    s.document->getFlow()->writeToHTML(&out);
    // The first numbered picture of this export, such as rlimit-html-1.png for the name rlimit.
    s.htmlPicture = QImage(dir.filePath(name + QStringLiteral("-html-1.png")));
    return s;
}

struct Case {
    const char* name;
    // Called twice per case, each time with a freshly made body, so the two results share no
    // nodes.
    std::function<ScriptNode*(ScriptNode* body)> make;
};

class CalculusResultExport : public ExportTest {
protected:
    // As a fixture member it exists before the test body makes its first node and until after the
    // body has ended.
    ScriptEnable nodes_;
};

TEST_F(CalculusResultExport, ASumUnderAnOperatorKeepsItsParenthesesInEveryExport)
{
    const Case cases[] = {
        {"derivative",
         [](ScriptNode* body) { return new ScriptDerivativeObject(body, symbol("x"), number("1")); }},
        {"integral", [](ScriptNode* body) { return new ScriptIntegralObject(body, symbol("x")); }},
        {"limit",
         [](ScriptNode* body) {
             return new ScriptLimitObject(body, symbol("x"), number("0"), ScriptAtom::undefinedNode);
         }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefixes r and w keep the two pictures of a case apart in the shared folder.
        const Shown result = shown(c.make(quadratic()), QDir(dir.path()), QStringLiteral("r%1").arg(c.name));
        const Shown written =
            shown(c.make(enclosed(quadratic())), QDir(dir.path()), QStringLiteral("w%1").arg(c.name));
        // The comparison with the reference alone would also pass if both sides lost their
        // parentheses, so the expected text is looked for as well.
        EXPECT_NE(result.tex.indexOf("\\left( x^{2}\\ -\\ 5\\ x\\ +\\ 6\\right) "), -1) << str(result.tex);
        EXPECT_EQ(str(result.tex), str(written.tex));
        EXPECT_TRUE(result.text.contains(QStringLiteral("(x^2 - 5 x + 6)"))) << result.text.toStdString();
        EXPECT_EQ(result.text, written.text);
        // Two null images compare equal, so without this check the comparison below would pass
        // with no picture at all.
        ASSERT_FALSE(result.htmlPicture.isNull());
        EXPECT_EQ(result.htmlPicture.size(), written.htmlPicture.size());
        EXPECT_TRUE(result.htmlPicture == written.htmlPicture) << "the HTML picture shows the parentheses";
    }

    // Not "\frac{d x^{2} - 5 x + 6}{dx}", "d x^2 - 5 x + 6/d x".
    const Shown derivative = shown(new ScriptDerivativeObject(quadratic(), symbol("x"), number("1")),
                                   QDir(dir.path()), QStringLiteral("d"));
    // The order 1 leaves no exponent: the fraction has a plain d above and dx below.
    EXPECT_EQ(str(derivative.tex), "\\[\\frac{d \\left( x^{2}\\ -\\ 5\\ x\\ +\\ 6\\right) }{dx }\\]\n");
    // The whole text is compared here, including the line end that closes the paragraph.
    EXPECT_EQ(derivative.text.toStdString(), "d (x^2 - 5 x + 6)/d x\n");
}

} // namespace calculus_result_export
