// The HTML export of a formula part wider than the page: a numerator, a
// radicand, a matrix's or a table's cell of 120 digits. Where the page holds
// the formula as a picture, the picture is the formula as the screen draws
// it, every digit: it differs from the picture of the same formula with
// another first or another last digit. It used to hold a small gray box in
// the part's place, the same whatever the part held.
#include "ExportSupport.h"
#include "tests/support/WideSlots.h"

#include "export/EHTMLFileStream.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

namespace widepicture {

using namespace exporting;

// The page a document of the formula alone exports to: its text and the
// pictures it names, in order.
struct Page {
    QByteArray html;
    std::vector<QImage> pictures;
};

Page exportFormula(const wideslots::Kind& kind, const QString& number)
{
    auto d = docmodel::documentOf({{K::kDisplayed, QString()}});
    wideslots::appendTo(docmodel::paragraphAt(d.get(), 0), kind, number);
    // Laid out as the editor's view lays it out, whose resolution and base
    // size the pictures are drawn at.
    d->computeLayout(static_cast<const QPaintDevice*>(nullptr));
    QTemporaryDir dir;
    EHTMLFileStream out(nullptr, dir.path(), QStringLiteral("wide"), QStringLiteral("t"));
    d->getFlow()->writeToHTML(&out);
    Page page{out.text(), {}};
    const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
    for (auto m = source.globalMatch(QString::fromUtf8(page.html)); m.hasNext();)
        page.pictures.push_back(QImage(QDir(dir.path()).filePath(m.next().captured(1))));
    return page;
}

class WideFormulaPicture : public ExportTest {};

TEST_F(WideFormulaPicture, ThePageShowsEveryDigitOfAPartWiderThanThePage)
{
    const int digits = 120;
    const QString number = wideslots::number(digits);
    int pictured = 0;
    for (const wideslots::Kind& kind : wideslots::kKinds) {
        SCOPED_TRACE(kind.name);
        const Page page = exportFormula(kind, number);
        if (page.html.contains(number.toUtf8()))
            continue;
        ASSERT_EQ(page.pictures.size(), 1u) << "the formula is one picture: " << str(page.html);
        ++pictured;
        const QImage& picture = page.pictures.front();
        ASSERT_FALSE(picture.isNull());
        // Digits are at least four pixels wide at 72 dpi.
        EXPECT_GT(picture.width(), 4 * digits) << "the picture is narrower than the digits";
        const Page otherFirst = exportFormula(kind, wideslots::number(digits, QChar('8')));
        const Page otherLast = exportFormula(kind, wideslots::number(digits, QChar('1'), QChar('7')));
        ASSERT_EQ(otherFirst.pictures.size(), 1u);
        ASSERT_EQ(otherLast.pictures.size(), 1u);
        EXPECT_NE(otherFirst.pictures.front(), picture) << "the first digit is not in the picture";
        EXPECT_NE(otherLast.pictures.front(), picture) << "the last digit is not in the picture";
    }
    EXPECT_GT(pictured, 0) << "no formula became a picture";
}

} // namespace widepicture
