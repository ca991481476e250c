// A word is shaped once: its prefix widths come from one shaping where that
// is exact, and a paint on screen draws the glyphs shaped at an earlier paint
// instead of shaping each word again. The page must look exactly as when every word is
// shaped as it is drawn: a document of mixed styles, sizes, scripts, math
// spacing and structures is rendered both ways and compared pixel by pixel,
// also after the blocks moved and after an edit.
#include "EditSupport.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/WordLayout.h"
#include "framework/TCommandIds.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

using namespace edittest;

namespace {

class ShapedGlyphs : public EditView {
protected:
    void TearDown() override
    {
        WordLayout::setReuseShapedGlyphs(true);
        EditView::TearDown();
    }

    // A document of every kind of word a page shows.
    void buildMixedDocument()
    {
        setParagraphs({{K::kTitle, "Shaped Glyphs"},
                       {K::kSection, "Words and math"},
                       {K::kText, "Plain text with kerning: AVA Tower, WAVE, ffi fl."},
                       {K::kEquation, ""},
                       {K::kText, ""},
                       {K::kHeading, "A heading"},
                       {K::kEnumeration, "an item with \xce\xb1 and \xe2\x88\x91 from a fallback font"},
                       {K::kDisplayed, ""}});
        auto append = [this](int paragraph, short style, const QString& s) {
            EStyleEntry* entry = gStyles->findEntry(style);
            for (QChar c : s)
                par(paragraph)->appendComponent(entry->getComponent(c));
            par(paragraph)->markChanged(true);
        };
        append(3, EStyleDictionary::kMath, QStringLiteral("sin x + 2y = z-1, a<b"));
        append(4, EStyleDictionary::kText, QStringLiteral("Some "));
        // Soft hyphens ending a word, and alone, as pasted text holds them.
        append(4, EStyleDictionary::kText, QString::fromUtf8("soft\xc2\xad \xc2\xad "));
        append(4, EStyleDictionary::kItalic, QStringLiteral("italic, "));
        append(4, EStyleDictionary::kBold, QStringLiteral("bold "));
        append(4, EStyleDictionary::kCode, QStringLiteral("code() "));
        append(4, EStyleDictionary::kMath, QString::fromUtf8("\xce\xb1\xce\xb2 \xe2\x89\xa4 x\xc2\xb7y"));
        layout();
        // A fraction with an exponent in its numerator: words at smaller sizes.
        caret(7, 0);
        command(CommandId::Fraction);
        type("ab");
        command(CommandId::Exponent);
        type("n");
        layout();
    }

    QImage render(bool reuse)
    {
        WordLayout::setReuseShapedGlyphs(reuse);
        view->resize(700, 900);
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view->render(&image);
        return image;
    }

    void expectSamePixels(const QImage& fresh, const QImage& cached, const char* when)
    {
        ASSERT_EQ(fresh.size(), cached.size()) << when;
        int differing = 0;
        QRect where;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (fresh.pixel(x, y) != cached.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_EQ(differing, 0) << when << ": pixels differ within (" << where.x() << ", " << where.y()
                                << ", " << where.width() << " x " << where.height() << ")";
    }

    // Ink at all: a blank render would compare equal to another blank one.
    static int inkPixels(const QImage& image)
    {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    }
};

TEST_F(ShapedGlyphs, KeptGlyphsPaintTheSamePixelsAsShapingEachWord)
{
    buildMixedDocument();
    const QImage fresh = render(false);
    ASSERT_GT(inkPixels(fresh), 2000);
    // The first paint shapes and keeps the glyphs, the second draws the kept ones.
    expectSamePixels(fresh, render(true), "first paint");
    expectSamePixels(fresh, render(true), "second paint");
}

TEST_F(ShapedGlyphs, KeptGlyphsFollowTheWordsWhenBlocksMoveOrChange)
{
    struct Change {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Change> changes = {
        {"blocks moved down by a new paragraph", [this] { caret(2, 0), key(Qt::Key_Return, "\r"); }},
        {"a word retyped", [this] { caret(2, 5), type("x"); }},
        {"a math word respaced by a new neighbour", [this] { caret(3, 0), type("q"); }},
        {"the code font changed to the text font's family",
         [this] {
             EStyleEntry* code = gStyles->findEntry(EStyleDictionary::kCode);
             code->setFont(gStyles->findEntry(EStyleDictionary::kText)->getFamily(), true, true);
             doc()->invalidateLayout();
         }},
    };
    EStyleEntry* code = gStyles->findEntry(EStyleDictionary::kCode);
    const QString family = code->getFamily();
    const bool bold = code->isBold();
    const bool italic = code->isItalic();
    for (const Change& change : changes) {
        buildMixedDocument();
        render(true); // keeps the glyphs of the page before the change
        change.run();
        layout();
        const QImage cached = render(true);
        expectSamePixels(render(false), cached, change.name);
    }
    code->setFont(family, bold, italic);
}

// The widths a word keeps must be those of measuring each prefix on its
// own, whatever the word holds: kerning pairs, ligatures, combining marks,
// glyphs from a fallback font, right-to-left letters, long typed runs.
TEST(WordWidths, EveryPrefixMeasuresAsOnItsOwn)
{
    docmodel::startModel();
    const QString letters = QStringLiteral("abcdefghij");
    QString longRun;
    for (int i = 0; i < 120; ++i)
        longRun += letters.at(i % letters.size());
    const std::vector<QString> words = {
        QStringLiteral("Paragraph"),
        QStringLiteral("AVAVAWAYToTa"),
        QStringLiteral("office-fluffy"),
        QString::fromUtf8("cafeÌs"),
        QString::fromUtf8("Î±Î²Î³Î´âx"),
        QString::fromUtf8("ab×©×××"),
        longRun + QStringLiteral("1000"),
        QStringLiteral("x1"),
        QStringLiteral("WWWiiilll..."),
    };
    const std::vector<short> styles = {EStyleDictionary::kText, EStyleDictionary::kItalic,
                                       EStyleDictionary::kBold, EStyleDictionary::kCode};
    for (short style : styles) {
        WordLayout::clearMeasureCache();
        for (const QString& word : words) {
            docmodel::ImageContext context;
            EParagraph paragraph;
            EStyleEntry* entry = gStyles->findEntry(style);
            for (QChar c : word)
                paragraph.appendComponent(entry->getComponent(c));
            WordLayout unit(&paragraph, 0, style);
            for (int i = 0; i < paragraph.getCount(); ++i)
                unit.append(paragraph.getComponent(i));
            unit.computeLayout(context.g());
            context.g()->setStyle(unit.getDrawStyle());
            const QFontMetrics fm = context.g()->fontMetrics();
            const std::vector<int>& widths = unit.getWidths();
            ASSERT_EQ(int(widths.size()), word.size()) << word.toStdString();
            for (int k = 1; k < word.size(); ++k)
                EXPECT_EQ(widths[size_t(k - 1)], fm.horizontalAdvance(word, k))
                    << word.toStdString() << " in style " << style << ", prefix " << k;
        }
    }
}

} // namespace
