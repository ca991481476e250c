// A product of two numbers laid into the document by the result builder (Factor
// of 6, a substitution that leaves 2·2 + 3 = 7) carries the multiplication
// sign, and every output shows it: the screen, the plain text, the LaTeX, the
// HTML and the printed page read "2·3", never "2 3", which reads as 23.
#include "ExportSupport.h"

#include "calculation/MathCompMaker.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EHTMLFileStream.h"
#include "features/EPrintingJob.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "tests/support/RequiredProgram.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace docmodel;
using namespace exporting;

namespace product_sign_export {

ScriptNode* number(const char* text)
{
    return new ScriptNumberObject(std::string(text));
}

ScriptNode* product(ScriptNode* a, ScriptNode* b)
{
    return new ScriptProductObject(std::vector<ScriptNode*>{a, b});
}

// A document of one displayed paragraph holding the answer built from the tree.
std::unique_ptr<EDocument> displayed(ScriptNode* answer)
{
    auto d = documentOf({{K::kDisplayed, ""}});
    MathCompMaker::build(answer, paragraphAt(d.get(), 0));
    layOut(d.get());
    return d;
}

// The text poppler's pdftotext reads from the document printed to a PDF.
QString printedText(EDocument* d, const QDir& dir, const QString& name, const QString& pdftotext)
{
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        EPrintingJob job(&printer, d);
        job.print();
    }
    QProcess run;
    run.start(pdftotext, {pdf, QStringLiteral("-")});
    run.waitForFinished(60000);
    return QString::fromUtf8(run.readAllStandardOutput()).simplified();
}

class ProductSignExport : public ExportTest {
protected:
    ScriptEnable nodes_;
};

TEST_F(ProductSignExport, TwoNumbersOfAProductShowTheSignInEveryOutput)
{
    const struct {
        const char* name;
        std::function<ScriptNode*()> answer;
        const char* text; // with the sign
        const char* tex;
        const char* html;
    } cases[] = {
        {"factor", [] { return product(number("2"), number("3")); }, "2\u00B73", "2\\cdot 3", "2&#183;3"},
        {"substitution",
         [] {
             return new ScriptComparisonObject("=",
                                               new ScriptSumObject(std::vector<ScriptNode*>{
                                                   product(number("2"), number("2")), number("3")}),
                                               number("7"));
         },
         "2\u00B72 + 3 = 7", "2\\cdot 2", "2&#183;2 + 3 = 7"},
    };
    QString pdftotext;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils", &pdftotext));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = displayed(c.answer());
        EParagraph* shown = paragraphAt(answer.get(), 0);
        EXPECT_EQ(shown->stringForm().toStdString(), c.text) << "on screen";
        EXPECT_EQ(plainText(shown).trimmed().toStdString(), c.text) << "plain text";
        const std::string tex = str(flowTeX(answer.get()));
        EXPECT_NE(tex.find(c.tex), std::string::npos) << tex;

        const std::string html = str(flowHTML(answer.get()));
        EXPECT_NE(html.find(c.html), std::string::npos) << html;
        // The printed page is drawn as the screen is; poppler reads its
        // characters without the spaces of the layout.
        const QString printed = printedText(answer.get(), dir, c.name, pdftotext).remove(QLatin1Char(' '));
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.text).remove(QLatin1Char(' '))))
            << printed.toStdString();
    }
}

} // namespace product_sign_export
