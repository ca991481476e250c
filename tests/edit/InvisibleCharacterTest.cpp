// Zero-width and invisible characters, as text pasted from web pages and PDFs
// brings them, standing as words of their own: pasted as text or made math,
// their line is as high as it is without them, and they are kept as pasted
// through a save and an open.
#include "EditSupport.h"

#include "app/TDocumentFile.h"
#include "document/EStyleDictionary.h"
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
