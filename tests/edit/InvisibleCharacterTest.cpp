// Zero-width and invisible characters, as text pasted from web pages and PDFs
// brings them, standing as words of their own: pasted as text or made math,
// their line is as high as it is without them, and they are kept as pasted
// through a save and an open.
#include "EditSupport.h"

#include "app/TDocumentFile.h"
#include "document/EStyleDictionary.h"
#include "document/WordLayout.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace edittest;

namespace {

// Shaping drops each of them when it draws, though fonts may hold a glyph.
const ushort kInvisibles[] = {0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF, 0x00AD};
// Combining marks, which draw even without a letter to combine with: an
// acute accent, a vector arrow above and a low line.
const ushort kMarks[] = {0x0301, 0x20D7, 0x0332};

// Where the character stands: its text has it at each '#', and the line to
// match is the same text without it.
struct Placement {
    const char* name;
    const char* text;
    bool math; // made math after pasting, as Ctrl+F8 does
};

const Placement kPlacements[] = {
    {"alone", "#", false},
    {"between spaces", "x # y", false},
    {"alone in math", "#", true},
    {"after a letter in math", "f# + f#", true},
};

QString placed(const char* text, QChar c)
{
    return QString::fromLatin1(text).replace(QLatin1Char('#'), c);
}

std::string nameOf(ushort u, const Placement& at)
{
    return QString::asprintf("U+%04X %s", u, at.name).toStdString();
}

class InvisibleCharacters : public EditView {
protected:
    // One paragraph of the text style, the text pasted into it as plain text
    // and, for math, selected and made math.
    void paste(const QString& s, bool math)
    {
        setParagraphs({{K::kText, ""}});
        if (s.isEmpty())
            return;
        QGuiApplication::clipboard()->setText(s);
        TClipboard::getInstance()->checkClipboard();
        command(CommandId::Paste);
        if (math) {
            range(0, 0, s.size());
            command(CommandId::StyleMath);
        }
    }

    // The height the whole paragraph's selection paints.
    int selectionHeight()
    {
        range(0, 0, text(0).size());
        return view->getSelection()->regionForm().boundingRect().height();
    }

    // The one word of the first paragraph.
    const WordLayout* onlyWord() const
    {
        const WordLayout* found = nullptr;
        for (const ETextLayout* unit : par(0)->getLayouts())
            if (const auto* word = dynamic_cast<const WordLayout*>(unit)) {
                EXPECT_EQ(found, nullptr);
                found = word;
            }
        return found;
    }

    // The rows the first paragraph paints ink in, as one rectangle.
    QRect paintedInk()
    {
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        docmodel::ImageContext context;
        context.image.fill(Qt::white);
        doc()->computeLayout(context.g());
        par(0)->draw(context.g());
        const QRect area =
            par(0)->getCoreLocation().adjusted(-50, -50, 50, 50).intersected(context.image.rect());
        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (context.image.pixel(x, y) != qRgb(255, 255, 255))
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    std::unique_ptr<EDocument> savedAndOpened()
    {
        QTemporaryDir dir;
        EXPECT_TRUE(dir.isValid());
        const QString path = dir.filePath("invisible.tvdc");
        QString error;
        ESlideShow slides;
        EWebExportPrefs web;
        EXPECT_TRUE(TDocumentFile::save(path, doc(), slides, web, &error)) << error.toStdString();
        TDocumentFile::Loaded back = TDocumentFile::load(path, &error);
        EXPECT_TRUE(back.document) << error.toStdString();
        if (back.document)
            docmodel::layOut(back.document.get());
        return std::move(back.document);
    }
};

} // namespace

TEST_F(InvisibleCharacters, TakeNoMoreHeightThanTheLineWithoutThemAndAreSavedAsPasted)
{
    for (const Placement& at : kPlacements) {
        paste(QString::fromLatin1(at.text).remove(QLatin1Char('#')), at.math);
        const int lineHeight = par(0)->getHeight();
        const int documentHeight = doc()->layoutSize().height();
        for (const ushort u : kInvisibles) {
            const std::string name = nameOf(u, at);
            const QString pasted = placed(at.text, QChar(u));
            paste(pasted, at.math);
            ASSERT_EQ(text(0), pasted) << name;
            EXPECT_EQ(par(0)->getHeight(), lineHeight) << name;
            EXPECT_EQ(doc()->layoutSize().height(), documentHeight) << name;
            EXPECT_LE(selectionHeight(), documentHeight) << name;

            const std::unique_ptr<EDocument> opened = savedAndOpened();
            ASSERT_TRUE(opened) << name;
            EParagraph* back = docmodel::paragraphAt(opened.get(), 0);
            EXPECT_EQ(back->stringForm(), pasted) << name;
            ASSERT_EQ(back->getCount(), par(0)->getCount()) << name;
            for (int k = 0; k < back->getCount(); ++k)
                EXPECT_EQ(back->getComponent(k)->getStyle(), par(0)->getComponent(k)->getStyle())
                    << name << " " << k;
            EXPECT_EQ(back->getHeight(), lineHeight) << name;
            EXPECT_EQ(opened->layoutSize().height(), documentHeight) << name;
        }
    }
}

// A combining mark pasted without its letter draws ink, unlike the invisible
// characters beside it: its word asks its line for room that holds the ink,
// and its box holds the ink, where the invisible ones still ask for none.
TEST_F(InvisibleCharacters, ALoneCombiningMarksLineIsAsHighAsItsInk)
{
    for (const Placement& at : {kPlacements[0], kPlacements[2]}) {
        for (const ushort u : kMarks) {
            const std::string name = nameOf(u, at);
            paste(placed(at.text, QChar(u)), at.math);
            const WordLayout* word = onlyWord();
            ASSERT_NE(word, nullptr) << name;
            const QRect ink = paintedInk();
            ASSERT_FALSE(ink.isEmpty()) << name;
            const int baseline = word->getBasepoint().y();
            EXPECT_LE(baseline + word->getLineAscent(), ink.top()) << name;
            EXPECT_GE(baseline + word->getLineDescent(), ink.bottom()) << name;
            EXPECT_LE(word->getCoreLocation().top(), ink.top()) << name;
            EXPECT_GE(word->getCoreLocation().bottom(), ink.bottom()) << name;
            EXPECT_LE(par(0)->getCoreLocation().top(), ink.top()) << name;
            EXPECT_GE(par(0)->getCoreLocation().bottom(), ink.bottom()) << name;
        }
        for (const ushort u : kInvisibles) {
            const std::string name = nameOf(u, at);
            paste(placed(at.text, QChar(u)), at.math);
            const WordLayout* word = onlyWord();
            ASSERT_NE(word, nullptr) << name;
            EXPECT_TRUE(paintedInk().isEmpty()) << name;
            EXPECT_EQ(word->getLineAscent(), 0) << name;
            EXPECT_EQ(word->getLineDescent(), 0) << name;
        }
    }
}
