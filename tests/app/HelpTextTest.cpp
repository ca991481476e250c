// What the help tells a new user about things nothing on screen shows:
// an engine function is called by name with square brackets (round ones
// after an unknown name read as a product), a limit's arrow comes from the
// palette of special characters, and a product is written without '*'. The
// tour is read as the program reads it, through the document reader; the
// calculation pages as text.
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocBlock.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kCall = "taylor[sin(x), x, 0, 5]";
const char* const kArrow = "arrow (\u2192)";

std::string tourText()
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QString error;
    const TDocumentFile::Loaded loaded =
        TDocumentFile::load(tarvolinBuildPath(QStringLiteral("Documentation/Read Me First.tvdc")), &error);
    EXPECT_NE(loaded.document, nullptr) << qPrintable(error);
    QStringList texts;
    if (loaded.document)
        for (EDocBlock* block : loaded.document->getFlow()->getBlocks())
            if (block->isParagraph())
                texts << static_cast<EParagraph*>(block)->stringForm();
    return texts.join('\n').toStdString();
}

std::string pageText(const char* page)
{
    QFile file(tarvolinTestDataPath(QStringLiteral("../../resources/Documentation/") + QLatin1String(page)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page;
    return QString::fromUtf8(file.readAll())
        .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
        .simplified()
        .toStdString();
}

} // namespace

TEST(HelpText, TheTourSaysHowToCallAnEngineFunctionAndTypeALimitsArrow)
{
    const std::string tour = tourText();
    for (const char* said : {kCall, "square brackets", "read as a product", kArrow,
                             "View > Show Symbols, then the right arrow button"})
        EXPECT_NE(tour.find(said), std::string::npos) << said << "\n" << tour;
}

// A new document starts with a displayed formula, so a title typed at once
// comes out as centred italic mathematics: the tour says so first, and how
// to make the paragraph text or a title.
TEST(HelpText, TheTourSaysHowANewDocumentStartsAndHowToTypeText)
{
    const std::string tour = tourText();
    for (const char* said : {"A new document starts with a displayed formula", "Format > Paragraph (Ctrl+F3)",
                             "Format > Title", "Format > Plain Equation (Ctrl+F4)"})
        EXPECT_NE(tour.find(said), std::string::npos) << said << "\n" << tour;
    EXPECT_EQ(tour.find("Type text as in any editor"), std::string::npos) << tour;
}

// A student types x*sin(x) as on a calculator; the tour says how the
// program writes a product and a power, and that a * is not read.
TEST(HelpText, TheTourSaysHowToWriteAProductAndAPowerAndThatAStarIsNotRead)
{
    const std::string tour = tourText();
    for (const char* said : {"A product is written with its factors side by side", "x sin(x)", "middle dot",
                             "A power is written with ^ (x^2)", "Element > Exponent", "A * is not read",
                             "x*sin(x) is a syntax error"})
        EXPECT_NE(tour.find(said), std::string::npos) << said << "\n" << tour;
}

TEST(HelpText, TheCalculationPagesSayItToo)
{
    const std::string calculation = pageText("calculation.html");
    for (const char* said : {kCall, "square brackets", "read as a product"})
        EXPECT_NE(calculation.find(said), std::string::npos) << said << "\n" << calculation;
    const std::string calculus = pageText("calculation-calculus.html");
    for (const char* said : {kArrow, "View &gt; Show Symbols, then the right arrow button"})
        EXPECT_NE(calculus.find(said), std::string::npos) << said << "\n" << calculus;
}
