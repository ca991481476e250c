// Printing: page breaking and page order as pure functions, printed PDFs read
// back with poppler (page counts, paragraphs, page numbers, ranges, copies),
// the one empty page of a document without bands, and a screen paint during
// printing that neither waits nor draws the printer's layout, and copies
// left to a printer that makes them itself.
#include "app/QTarvolinWidget.h"
#include "document/ECompList.h"
#include "document/EDocSection.h"
#include "document/EDocument.h"
#include "document/EFormatDictionary.h"
#include "document/EGraphics.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/EPrintingLine.h"
#include "document/ETextFlow.h"
#include "features/E2dPlotter.h"
#include "features/EPrintingJob.h"
#include "tests/support/RequiredProgram.h"
#include "tests/support/WideSlots.h"

#include <QMap>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

struct Band {
    int top;
    int bottom;
};

std::vector<EPageSpan> breakBands(const std::vector<Band>& bands, int height)
{
    std::vector<std::unique_ptr<EPrintingLine>> owned;
    std::vector<EPrintingLine*> sorted;
    for (const Band& b : bands) {
        owned.emplace_back(new EPrintingLine(nullptr, 1, 1, b.top, b.bottom));
        sorted.push_back(owned.back().get());
    }
    std::sort(sorted.begin(), sorted.end(), compareLines);
    return EPrintingJob::breakPages(sorted, height);
}

} // namespace

TEST(PageBreaking, BandsFallOnPagesByTheirBottoms)
{
    struct Case {
        const char* name;
        std::vector<Band> bands;
        std::vector<EPageSpan> pages;
    };
    const Case cases[] = {
        {"nothing to print", {}, {}},
        {"all on one page", {{0, 10}, {10, 20}, {20, 100}}, {{0, 100, 0, 3}}},
        {"a band taller than a page sits alone", {{0, 150}, {150, 160}}, {{0, 100, 0, 1}, {150, 250, 1, 2}}},
        {"a gap moves on one content height only", {{0, 10}, {500, 510}}, {{0, 100, 0, 1}, {200, 300, 1, 2}}},
        {"a band across the limit moves whole", {{0, 90}, {80, 120}}, {{0, 100, 0, 1}, {80, 180, 1, 2}}},
        {"a later band that starts higher sets the top",
         {{0, 50}, {95, 110}, {90, 115}},
         {{0, 100, 0, 1}, {90, 190, 1, 3}}},
        {"three pages",
         {{0, 60}, {60, 120}, {120, 180}, {180, 240}},
         {{0, 100, 0, 1}, {60, 160, 1, 2}, {120, 220, 2, 3}, {180, 280, 3, 4}}},
    };
    for (const Case& c : cases) {
        const std::vector<EPageSpan> got = breakBands(c.bands, 100);
        ASSERT_EQ(got.size(), c.pages.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].top, c.pages[i].top) << c.name << " page " << i;
            EXPECT_EQ(got[i].limit, c.pages[i].limit) << c.name << " page " << i;
            EXPECT_EQ(got[i].first, c.pages[i].first) << c.name << " page " << i;
            EXPECT_EQ(got[i].end, c.pages[i].end) << c.name << " page " << i;
        }
    }
}

TEST(PageBreaking, RangesAndOrderOfThePagesDrawn)
{
    struct Case {
        int count, from, to;
        bool lastFirst;
        std::vector<int> order;
    };
    const Case cases[] = {
        {3, 0, 0, false, {1, 2, 3}}, {3, 2, 3, false, {2, 3}}, {3, 2, 3, true, {3, 2}},
        {3, 0, 4, false, {1, 2, 3}}, {3, 4, 0, false, {}},     {1, 1, 1, false, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EPrintingJob::pageOrder(c.count, c.from, c.to, c.lastFirst), c.order)
            << c.count << " " << c.from << "-" << c.to << " " << c.lastFirst;
}

namespace {

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    const QString info = run(tool("pdfinfo"), {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pageText(const QString& pdf, int page)
{
    return run(tool("pdftotext"), {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf,
                                   QStringLiteral("-")});
}

// The last line with text on the page: the page number when pages are numbered.
QString footer(const QString& pdf, int page)
{
    const QStringList lines = pageText(pdf, page).split('\n', Qt::SkipEmptyParts);
    for (int i = lines.size() - 1; i >= 0; --i)
        if (!lines[i].trimmed().isEmpty() && lines[i].trimmed() != QLatin1String("\f"))
            return lines[i].trimmed();
    return QString();
}

class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"pdfinfo", "pdftotext"})
            ASSERT_TRUE(testsupport::requireProgram(QString::fromLatin1(program), "poppler-utils"));
        EInlineModel::startUp();
        ASSERT_TRUE(dir_.isValid());
    }

    // A document of n paragraphs "Paragraph i", with numbering from first.
    std::unique_ptr<EDocument> document(int n, bool numbered = true, int first = 1)
    {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("Paragraph %1 of the printed text").arg(i);
        std::unique_ptr<EDocument> d(new EDocument(lines.join('\n')));
        d->setModified(false);
        d->setNumberingOptions(numbered, first);
        return d;
    }

    // Prints to a new PDF; answers its path and the pages the job drew.
    QString print(EDocument* d, int* drawn, int* pages, int from = 0, int to = 0, int copies = 1,
                  bool lastFirst = false)
    {
        const QString path = dir_.filePath(QStringLiteral("out%1.pdf").arg(++count_));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        if (from || to)
            printer.setFromTo(from, to);
        printer.setCopyCount(copies);
        if (lastFirst)
            printer.setPageOrder(QPrinter::LastPageFirst);
        EPrintingJob job(&printer, d);
        *drawn = job.print();
        *pages = job.getPageCount();
        return path;
    }

    QTemporaryDir dir_;
    int count_ = 0;
};

} // namespace

TEST_F(PrintToPdf, EveryParagraphPrintsAndTheFileHasTheJobsPages)
{
    auto d = document(150);
    int drawn = 0, pages = 0;
    const QString pdf = print(d.get(), &drawn, &pages);
    ASSERT_GT(pages, 2) << "150 paragraphs should need several pages";
    EXPECT_EQ(drawn, pages);
    EXPECT_EQ(pdfPages(pdf), pages);
    const QString all = run(tool("pdftotext"), {pdf, QStringLiteral("-")});
    for (int i : {0, 1, 74, 149})
        EXPECT_TRUE(all.contains(QStringLiteral("Paragraph %1 of the printed text").arg(i))) << i;
    // Printing lays the document out at the page's width for the run only:
    // on a page narrower than the stored 504 points (Letter less 2 x 72 pt)
    // the document keeps its width and is not modified.
    EXPECT_EQ(d->getPrintableWidth(), 612 - 108);
    EXPECT_FALSE(d->isModified());
    d->setPrintingMargins(EDocumentPrefs::Inches, 72, 54, 72, 54);
    print(d.get(), &drawn, &pages);
    EXPECT_EQ(d->getPrintableWidth(), 612 - 108);
    EXPECT_FALSE(d->isModified());
    EXPECT_FALSE(d->isPrinting());
    EXPECT_TRUE(d->needsLayout()) << "the screen lays the document out anew";
}

// Qt's text engines place glyphs in 26.6 fixed point: text drawn farther
// than 2^25 device units from the painter's origin is lost. A document whose
// printed height goes well past that prints every paragraph, each once, in
// order, and no page is blank. The printer's resolution is raised so that
// the limit is crossed after some hundreds of pages, not thousands.
TEST_F(PrintToPdf, EveryParagraphOfADocumentLongerThanTextCoordinatesReachIsPrinted)
{
    const int n = 7000;
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("mark%1").arg(i, 6, 10, QLatin1Char('0'));
    std::unique_ptr<EDocument> d(new EDocument(lines.join('\n')));
    const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setResolution(19200);
    EPrintingJob job(&printer, d.get());
    const int drawn = job.print();
    const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    ASSERT_GT(double(drawn) * pageHeight, 1.2 * (1 << 25)) << "the document reaches past the limit";

    const QString text = run(tool("pdftotext"), {pdf, QStringLiteral("-")});
    const QStringList pages = text.split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too.
    ASSERT_EQ(pages.size(), drawn + 1);
    int next = 0;
    for (int page = 0; page < drawn; ++page) {
        const QStringList marks =
            pages[page].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_FALSE(marks.isEmpty()) << "page " << page + 1 << " of " << drawn << " is blank";
        for (const QString& mark : marks) {
            // The page number in the footer.
            if (mark == QString::number(page + 1))
                continue;
            ASSERT_EQ(mark, QStringLiteral("mark%1").arg(next, 6, 10, QLatin1Char('0')))
                << "on page " << page + 1 << " of " << drawn;
            ++next;
        }
    }
    EXPECT_EQ(next, n) << "every paragraph printed";
}

// A plot's picture is shown many times its pixel width at printer
// resolution; the file keeps the picture's own pixels and lets the page
// scale them, rather than an image blown up to tens of megapixels.
TEST_F(PrintToPdf, APlotPicturePrintsWithItsOwnPixels)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdfimages"), "poppler-utils"));
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::blue);
        painter.drawLine(0, 119, 159, 0);
    }
    auto d = document(3);
    auto* p = new EParagraph(EParFormat::kText);
    d->getFlow()->appendElement(p);
    auto* plot = new E2dPlotter(E2dPlotSettings(), QPixmap::fromImage(image), 90.0f);
    plot->addExpression(new ECompList(QStringLiteral("x")));
    p->appendComponent(plot);
    int drawn = 0, pages = 0;
    const QString pdf = print(d.get(), &drawn, &pages);
    EXPECT_EQ(pdfPages(pdf), pages);
    // "page num type width height ...", after two heading lines.
    QStringList rows = run(tool("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 2);
    rows = rows.mid(2);
    int found = 0;
    for (const QString& row : rows) {
        const QStringList columns = row.simplified().split(' ');
        ASSERT_GT(columns.size(), 4) << row.toStdString();
        if (columns[2] != QLatin1String("image"))
            continue;
        ++found;
        EXPECT_EQ(columns[3].toInt(), 160) << row.toStdString();
        EXPECT_EQ(columns[4].toInt(), 120) << row.toStdString();
    }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(
        run(tool("pdftotext"), {pdf, QStringLiteral("-")}).contains("Paragraph 2 of the printed text"));
}

TEST_F(PrintToPdf, PageNumbersStartAtTheFirstNumberAndFollowRangesAndCopies)
{
    auto d = document(150, true, 5);
    int drawn = 0, pages = 0;
    QString pdf = print(d.get(), &drawn, &pages);
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(footer(pdf, page), QString::number(page + 4)) << page;

    struct Case {
        int from, to, copies;
        bool lastFirst;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {2, 3, 2, false, {6, 7, 6, 7}},
        {2, 3, 2, true, {7, 6, 7, 6}},
        {2, 2, 1, false, {6}},
    };
    for (const Case& c : cases) {
        pdf = print(d.get(), &drawn, &pages, c.from, c.to, c.copies, c.lastFirst);
        ASSERT_EQ(pdfPages(pdf), int(c.numbers.size()));
        EXPECT_EQ(drawn, int(c.numbers.size()));
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(footer(pdf, int(i) + 1), QString::number(c.numbers[i]))
                << c.from << "-" << c.to << " #" << i;
    }
}

TEST_F(PrintToPdf, WithoutNumberingNoNumberIsPrinted)
{
    auto d = document(3, false);
    int drawn = 0, pages = 0;
    const QString pdf = print(d.get(), &drawn, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(footer(pdf, 1), QStringLiteral("Paragraph 2 of the printed text"));
}

TEST_F(PrintToPdf, ADocumentWithoutBandsPrintsOneEmptyPage)
{
    auto* flow = new ETextFlow(nullptr, 100.0f);
    std::unique_ptr<EDocument> holder(new EDocument(EDocumentPrefs(), flow));
    flow->setParent(holder.get());
    int drawn = 0, pages = 0;
    const QString pdf = print(holder.get(), &drawn, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(footer(pdf, 1), QStringLiteral("1")) << "the empty page still carries its number";
}

namespace {

// The printed PDF of lines wider than the page is read back whole: the
// tools that read it must be there, or the test cannot judge.
class PrintWideLines : public PrintToPdf {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tool("pdftotext").isEmpty()) << "poppler's pdftotext is needed";
        PrintToPdf::SetUp();
    }

    // The document of "First line", the paragraph under test and "Last
    // line" prints on one page, the number whole in its text between them.
    void expectOnOnePageBetweenTheLines(EDocument* d, const QString& number)
    {
        int drawn = 0, pages = 0;
        const QString pdf = print(d, &drawn, &pages);
        EXPECT_EQ(pages, 1);
        QString text = run(tool("pdftotext"), {pdf, QStringLiteral("-")});
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        const int first = text.indexOf(QStringLiteral("Firstline"));
        const int at = text.indexOf(number);
        EXPECT_GE(first, 0) << text.toStdString();
        EXPECT_GT(at, first) << "the number whole, after the first line: " << text.toStdString();
        EXPECT_GT(text.indexOf(QStringLiteral("Lastline")), at) << text.toStdString();
    }
};

} // namespace

// A number of 200 digits is several pages wide: alone on its line in a
// centred paragraph and in text, it prints whole, between the lines around
// it. pdftotext keeps only what lies on the page, so a line cut off at
// either side of the page loses digits.
TEST_F(PrintWideLines, ALineWiderThanThePagePrintsWhole)
{
    QString number;
    for (int i = 0; i < 200; ++i)
        number += QChar('0' + (i * 7 + 3) % 10);
    for (EParFormat::ParKind kind :
         {EParFormat::kTitle, EParFormat::kDisplayed, EParFormat::kEquation, EParFormat::kText}) {
        SCOPED_TRACE(int(kind));
        std::unique_ptr<EDocument> d(new EDocument(QStringLiteral("First line\n\nLast line")));
        auto* p = static_cast<EParagraph*>(d->getFlow()->getBlocks().at(1));
        p->setFormat(EFormatDictionary::getInstance()->getFormat(kind));
        p->appendMathText(number);
        expectOnOnePageBetweenTheLines(d.get(), number);
    }
}

// A numerator, a radicand, a matrix's and a table's cell of 120 digits are
// drawn at their width, which runs on past the page: their line prints
// smaller to end at the page's edge, every digit in the PDF's text, between
// the lines around it. They used to print as a gray box, no digit of them in
// the text.
TEST_F(PrintWideLines, AFormulaPartWiderThanThePagePrintsWhole)
{
    const QString number = wideslots::number(120);
    for (const wideslots::Kind& kind : wideslots::kKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<EDocument> d(new EDocument(QStringLiteral("First line\n\nLast line")));
        auto* p = static_cast<EParagraph*>(d->getFlow()->getBlocks().at(1));
        p->setFormat(EFormatDictionary::getInstance()->getFormat(EParFormat::kDisplayed));
        wideslots::appendTo(p, kind, number);
        expectOnOnePageBetweenTheLines(d.get(), number);
    }
}

namespace {

// A word of a printed PDF as pdftotext -bbox gives it, in points from the
// page's top left corner.
struct PdfWord {
    int page;
    QString text;
    double left, top, right, bottom;
};

std::vector<PdfWord> pdfWords(const QString& pdf)
{
    std::vector<PdfWord> words;
    const QString html = run(tool("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>|<page "));
    int at = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++at;
            continue;
        }
        words.push_back({at, m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

QString digits(int count, int seed)
{
    QString number;
    for (int i = 0; i < count; ++i)
        number += QChar('0' + (i * 7 + seed) % 10);
    return number;
}

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return !text.isEmpty();
}

} // namespace

// A number of 1,000 digits printed at the page's width would be about a
// point high. Shrunk to the least printed size (7 points), it goes on over
// the rows below, each within the page's margins, the digits in order, and
// the lines after it print below its last row. Sizes are read off the PDF:
// a number of a few digits in a text paragraph prints at the document's
// 12 points, and each row's word box, of the same font, is at least 7/12 as
// high.
TEST_F(PrintWideLines, ALineTooWideToPrintReadablyGoesOnOnTheRowsBelow)
{
    const QString number = digits(1000, 3);
    const double least = 7.0;
    for (EParFormat::ParKind kind :
         {EParFormat::kText, EParFormat::kDisplayed, EParFormat::kEquation, EParFormat::kTitle}) {
        SCOPED_TRACE(int(kind));
        std::unique_ptr<EDocument> d(new EDocument(QStringLiteral("First line\n\n\nLast line")));
        ASSERT_EQ(d->getPrefs().getBaseFontSize(), 12);
        // No page number, which is a word of digits too.
        d->setNumberingOptions(false, 1);
        auto* reference = static_cast<EParagraph*>(d->getFlow()->getBlocks().at(1));
        reference->appendMathText(QStringLiteral("12345"));
        auto* p = static_cast<EParagraph*>(d->getFlow()->getBlocks().at(2));
        p->setFormat(EFormatDictionary::getInstance()->getFormat(kind));
        p->appendMathText(QStringLiteral("x=") + number);
        int drawn = 0, pages = 0;
        const QString pdf = print(d.get(), &drawn, &pages);
        QString text = run(tool("pdftotext"), {pdf, QStringLiteral("-")});
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        const int first = text.indexOf(QStringLiteral("Firstline"));
        const int at = text.indexOf(number);
        EXPECT_GE(first, 0) << text.toStdString();
        EXPECT_GT(at, first) << "every digit, in order, after the first line: " << text.toStdString();
        EXPECT_GT(text.indexOf(QStringLiteral("Lastline")), at) << text.toStdString();

        const std::vector<PdfWord> words = pdfWords(pdf);
        double referenceHeight = 0;
        double lastRowBottom = 0;
        double lastLineTop = 0;
        QString rows;
        int rowCount = 0;
        for (const PdfWord& w : words) {
            if (w.text == QLatin1String("12345"))
                referenceHeight = w.bottom - w.top;
            if (w.text == QLatin1String("Last"))
                lastLineTop = w.top;
        }
        ASSERT_GT(referenceHeight, 0) << "the number of five digits is printed";
        for (const PdfWord& w : words) {
            if (w.text == QLatin1String("12345") || !allDigits(QString(w.text).remove(QLatin1Char('='))))
                continue;
            ++rowCount;
            rows += w.text;
            lastRowBottom = std::max(lastRowBottom, w.bottom);
            EXPECT_GE(12.0 * (w.bottom - w.top) / referenceHeight, least - 0.05)
                << "row " << rowCount << " prints smaller than " << least
                << " points: " << w.text.left(20).toStdString() << "...";
            EXPECT_GE(w.left, d->getPrefs().getLeftMargin() - 1) << "row " << rowCount;
            EXPECT_LE(w.right, 612 - d->getPrefs().getRightMargin() + 1) << "row " << rowCount;
        }
        EXPECT_GT(rowCount, 1);
        EXPECT_EQ(rows.toStdString(), number.toStdString());
        EXPECT_GT(lastLineTop, lastRowBottom) << "the last line prints below the last row";
    }
}

TEST(PrintingLayout, AScreenPaintDuringPrintingNeitherWaitsNorDrawsThePrintersLayout)
{
    EInlineModel::startUp();
    QTarvolinWidget view(nullptr);
    view.stopBlinking();
    view.resize(400, 300);
    EDocument* d = view.getDocument();
    view.grab();
    QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    EGraphics g(&scratch, &d->getPrefs(), &painter, nullptr);
    std::vector<EPrintingLine*> lines;
    d->layoutForPrinting(&g, lines);
    ASSERT_EQ(lines.size(), 1u) << "an empty paragraph prints one band";
    EXPECT_EQ(lines[0]->getFirst(), 0);
    EXPECT_EQ(lines[0]->getLast(), 0);
    for (EPrintingLine* l : lines)
        delete l;
    EXPECT_TRUE(d->isPrinting());
    // On the printing thread a layout returns at once instead of waiting for
    // itself, and the view does not paint.
    d->computeLayout(&g);
    view.grab();
    EXPECT_TRUE(d->isPrinting());
    d->donePrinting();
    EXPECT_FALSE(d->isPrinting());
    EXPECT_TRUE(d->needsLayout());
    view.grab();
    EXPECT_FALSE(d->needsLayout()) << "the paint after printing lays the document out for the screen";
}

TEST(PrintingLayout, AWrappedParagraphGivesOneBandPerLineInOrder)
{
    EInlineModel::startUp();
    QString words;
    for (int i = 0; i < 80; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    EDocument d(QStringLiteral("Short first paragraph\n") + words.trimmed());
    d.setPrintingPageWidth(200);
    QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
    scratch.setDotsPerMeterX(2835);
    scratch.setDotsPerMeterY(2835);
    QPainter painter(&scratch);
    EGraphics g(&scratch, &d.getPrefs(), &painter, nullptr);
    std::vector<EPrintingLine*> raw;
    d.layoutForPrinting(&g, raw);
    std::vector<std::unique_ptr<EPrintingLine>> lines(raw.begin(), raw.end());
    ASSERT_GT(lines.size(), 4u) << "80 words at 200 points wrap onto several lines";
    auto* second = static_cast<EParagraph*>(d.getFlow()->getBlocks().at(1));
    EXPECT_EQ(lines[0]->getParagraph(), d.getFlow()->getBlocks().at(0));
    EXPECT_EQ(lines[0]->getFirst(), 1) << "the first line starts after its marker";
    EXPECT_EQ(lines[1]->getParagraph(), second);
    EXPECT_EQ(lines[1]->getFirst(), 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LT(lines[i]->getTop(), lines[i]->getBottom()) << i;
        EXPECT_GE(lines[i]->getTop(), lines[i - 1]->getBottom() - 1) << "bands overlap at " << i;
        if (i > 1) {
            EXPECT_EQ(lines[i]->getFirst(), lines[i - 1]->getLast() + 2)
                << "one marker between lines at " << i;
        }
    }
    EXPECT_EQ(lines.back()->getLast(), int(second->getLayouts().size()) - 1) << "the last unit is printed";
    d.donePrinting();
}

// The rows of a line too wide to print readably are bands of their own, one
// below the other; the bands after them print lower by the room they took,
// so that no two bands of one flow meet: the lines after the wide one, the
// lines of the column beside a wide line in a section, and the paragraph
// after the section.
TEST(PrintingLayout, RowsOfAWideLineAreBandsAndNoBandMeetsAnother)
{
    EInlineModel::startUp();
    EDocument d(QStringLiteral("Before\n\nAfter one\nAfter two"));
    static_cast<EParagraph*>(d.getFlow()->getBlocks().at(1))->appendMathText(digits(600, 1));
    auto* section = new EDocSection(2);
    d.getFlow()->insertElement(3, section);
    section->getElement(0)->getAllParagraphs()[0]->appendMathText(digits(300, 2));
    for (int i = 0; i < 6; ++i) {
        auto* beside = new EParagraph(EParFormat::kText);
        section->getElement(1)->appendElement(beside);
        beside->appendPlainText(QStringLiteral("Beside %1").arg(i));
    }
    QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
    scratch.setDotsPerMeterX(2835);
    scratch.setDotsPerMeterY(2835);
    QPainter painter(&scratch);
    EGraphics g(&scratch, &d.getPrefs(), &painter, nullptr);
    std::vector<EPrintingLine*> raw;
    d.layoutForPrinting(&g, raw);
    std::vector<std::unique_ptr<EPrintingLine>> lines(raw.begin(), raw.end());
    std::map<const EContainer*, std::vector<const EPrintingLine*>> byFlow;
    std::map<const EParagraph*, int> bandsOf;
    for (const auto& line : lines) {
        byFlow[line->getParagraph()->getParent()].push_back(line.get());
        ++bandsOf[line->getParagraph()];
        EXPECT_LT(line->getTop(), line->getBottom());
    }
    EXPECT_GT(bandsOf[static_cast<EParagraph*>(d.getFlow()->getBlocks().at(1))], 2)
        << "600 digits at 7 points take several rows";
    EXPECT_GT(bandsOf[section->getElement(0)->getAllParagraphs()[0]], 1);
    for (auto& [flow, bands] : byFlow) {
        std::sort(bands.begin(), bands.end(), compareLines);
        for (size_t i = 1; i < bands.size(); ++i)
            EXPECT_GE(bands[i]->getTop(), bands[i - 1]->getBottom() - 1)
                << "bands " << i - 1 << " and " << i << " of a flow meet";
    }
    int sectionBottom = 0;
    for (const auto& line : lines)
        if (line->getParagraph()->getParent() != d.getFlow())
            sectionBottom = std::max(sectionBottom, line->getBottom());
    const EPrintingLine* after = byFlow[d.getFlow()].back();
    EXPECT_GE(after->getTop(), sectionBottom - 1) << "the paragraph after the section prints below it";
    d.donePrinting();
}

TEST(PrintingLayout, ALayoutOnAnotherThreadWaitsUntilPrintingIsDone)
{
    EInlineModel::startUp();
    EDocument d(QStringLiteral("One\nTwo"));
    QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    EGraphics g(&scratch, &d.getPrefs(), &painter, nullptr);
    std::vector<EPrintingLine*> raw;
    d.layoutForPrinting(&g, raw);
    std::vector<std::unique_ptr<EPrintingLine>> lines(raw.begin(), raw.end());

    std::atomic<int> step{0};
    std::atomic<int> laidOutAt{0};
    std::thread screen([&] {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        EGraphics sg(&image, &d.getPrefs(), &p, nullptr);
        d.computeLayout(&sg);
        laidOutAt = ++step;
    });
    const int doneAt = ++step;
    d.donePrinting();
    screen.join();
    // However the threads were scheduled, the screen layout ended after the
    // printing did: it either waited or started late.
    EXPECT_GT(laidOutAt.load(), doneAt);
    EXPECT_FALSE(d.needsLayout());
}

namespace {

// Stands in for a printer queue: the print and paint engine of a QPrinter
// that draws nothing, counts the pages it is handed and answers whether it
// makes the copies itself, as Qt's CUPS engine does. A Letter page at 72 dpi.
class StandInPrinterEngine : public QPaintEngine, public QPrintEngine {
public:
    // failingPage: the page whose start the queue refuses with an exception
    // (0: none), as a printer that goes away in the middle of a run.
    explicit StandInPrinterEngine(bool makesCopies, int failingPage = 0)
        : makesCopies_(makesCopies), failingPage_(failingPage)
    {}

    int pages() const { return pages_; }

    bool begin(QPaintDevice*) override
    {
        active_ = true;
        pages_ = 1;
        return true;
    }
    bool end() override
    {
        active_ = false;
        return true;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { properties_[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_SupportsMultipleCopies: return makesCopies_;
        case PPK_Resolution: return kDpi;
        case PPK_QPageLayout:
            return QVariant::fromValue(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                   QMarginsF(54, 72, 54, 72), QPageLayout::Point));
        default: return properties_.value(key);
        }
    }
    bool newPage() override
    {
        if (pages_ + 1 == failingPage_)
            throw std::runtime_error("the printer went away");
        ++pages_;
        return true;
    }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case QPaintDevice::PdmWidth: return 612 - 108;
        case QPaintDevice::PdmHeight: return 792 - 144;
        case QPaintDevice::PdmWidthMM: return (612 - 108) * 254 / 720;
        case QPaintDevice::PdmHeightMM: return (792 - 144) * 254 / 720;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return kDpi;
        }
    }
    QPrinter::PrinterState printerState() const override
    {
        return active_ ? QPrinter::Active : QPrinter::Idle;
    }

private:
    static constexpr int kDpi = 72;
    const bool makesCopies_;
    const int failingPage_;
    QMap<PrintEnginePropertyKey, QVariant> properties_;
    bool active_ = false;
    int pages_ = 0;
};

class StandInPrinter : public QPrinter {
public:
    explicit StandInPrinter(bool makesCopies, int failingPage = 0) : engine_(makesCopies, failingPage)
    {
        setEngines(&engine_, &engine_);
    }
    int pagesHanded() const { return engine_.pages(); }

private:
    StandInPrinterEngine engine_;
};

} // namespace

// A printer that makes its own copies is asked for them and handed each page
// once; one that cannot gets each page once per copy. Drawing the copies for
// a printer that also makes them would print copies x copies sheets.
TEST(PrintCopies, EachPageIsHandedOncePerCopyOnlyWhenThePrinterCannotMakeCopies)
{
    EInlineModel::startUp();
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("Paragraph %1 of the printed text").arg(i);
    const std::unique_ptr<EDocument> d(new EDocument(lines.join('\n')));
    d->setNumberingOptions(true, 1);
    struct Case {
        bool makesCopies;
        int copies;
        int timesHanded;
    };
    const Case cases[] = {{true, 3, 1}, {false, 3, 3}, {true, 1, 1}, {false, 1, 1}};
    for (const Case& c : cases) {
        StandInPrinter printer(c.makesCopies);
        printer.setCopyCount(c.copies);
        EPrintingJob job(&printer, d.get());
        const int drawn = job.print();
        ASSERT_GT(job.getPageCount(), 1) << "150 paragraphs should need several pages";
        EXPECT_EQ(drawn, job.getPageCount() * c.timesHanded) << c.makesCopies << " x" << c.copies;
        EXPECT_EQ(printer.pagesHanded(), job.getPageCount() * c.timesHanded)
            << c.makesCopies << " x" << c.copies;
        EXPECT_EQ(printer.copyCount(), c.copies) << "the printer is still asked for every copy";
    }
}

// A run that fails part-way, here at the start of its second page, hands the
// document back as a finished one does: not printing, at the page width it
// is shown at, and laid out and painted by the view again; the next run
// prints.
TEST(PrintFailure, ARunThatFailsPartWayLeavesTheDocumentToTheScreen)
{
    EInlineModel::startUp();
    QTarvolinWidget view(nullptr);
    view.stopBlinking();
    view.resize(400, 300);
    EDocument* d = view.getDocument();
    auto* first = static_cast<EParagraph*>(d->getFlow()->getBlocks().at(0));
    for (int i = 0; i < 150; ++i)
        first->appendPlainText(QStringLiteral("Words of the printed text, part %1. ").arg(i));
    first->markChanged(true);
    // A narrower page than the stand-in printer's: the width the run lays
    // out at differs from the one the document is shown at.
    const int shownWidth = 360;
    d->setPrintingPageWidth(shownWidth);
    view.grab();
    ASSERT_FALSE(d->needsLayout());

    {
        StandInPrinter printer(true, 2);
        EPrintingJob job(&printer, d);
        EXPECT_THROW(job.print(), std::runtime_error);
        EXPECT_GT(job.getPageCount(), 1) << "the text should need several pages";
    }
    EXPECT_FALSE(d->isPrinting());
    EXPECT_EQ(d->getPrintableWidth(), shownWidth);
    EXPECT_TRUE(d->needsLayout()) << "the screen lays the document out anew";
    view.grab();
    EXPECT_FALSE(d->needsLayout()) << "the view paints the document again";

    StandInPrinter printer(true);
    EPrintingJob job(&printer, d);
    const int drawn = job.print();
    EXPECT_EQ(drawn, job.getPageCount());
    EXPECT_FALSE(d->isPrinting());
    EXPECT_EQ(d->getPrintableWidth(), shownWidth);
}
