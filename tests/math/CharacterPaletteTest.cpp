// The special-character palette: its 76 buttons in rows of four, the
// character each one emits, its tooltip, and a picture for every entry.
#include "math/CharacterPalette.h"
#include "tests/support/TestPaths.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

// Drives the palette through its real buttons and then checks its static tables and pictures
// directly. The first test finds the buttons in the widget tree, clicks some by grid position and
// collects what the clicked signal carries. The others walk the entries by index, where entry i
// belongs to row i / 4 and column i % 4.
TEST(CharacterPalette, ButtonsEmitTheirCharactersInGridOrder)
{
    CharacterPalette palette;
    EXPECT_EQ(palette.windowTitle(), "Special Characters");
    auto buttons = palette.findChildren<QToolButton*>();
    // The dock's own title-bar buttons are tool buttons too; keep the palette's.
    QList<QToolButton*> characterButtons;
    for (QToolButton* b : buttons)
        if (!b->toolTip().isEmpty() && b->size() == QSize(24, 24))
            characterButtons << b;
    ASSERT_EQ(characterButtons.size(), CharacterPalette::characterCount_);

    // The grid is reached through the parent of a button already known to be the palette's, so a
    // layout elsewhere in the dock is not picked up.
    auto* grid = characterButtons.first()->parentWidget()->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    QStringList emitted;
    QObject::connect(&palette, &CharacterPalette::clicked, [&](QString const& t) { emitted << t; });
    struct Case {
        int row;
        int column;
        ushort code;
        char const* tip;
    } cases[] = {
        {0, 0, 0x03B1, "alpha"},
        {5, 1, 0x0393, "capital gamma"},
        {8, 2, 0x211D, "double struck capital r"},
        {16, 2, 0x2206, "increment"},
        {13, 0, 0x2026, "ellipsis"},
        {13, 2, 0x22EF, "horizontal ellipsis"},
        {18, 3, 0x00F7, "divide"},
    };
    for (auto const& c : cases) {
        auto* b = qobject_cast<QToolButton*>(grid->itemAtPosition(c.row, c.column)->widget());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(c.tip));
        b->click();
        // One click must emit exactly once. takeLast() below empties the list again, so the
        // expected size is 1 in every round.
        ASSERT_EQ(emitted.size(), 1);
        EXPECT_EQ(emitted.takeLast(), QString(QChar(c.code)));
    }
    // 76 entries in rows of four fill exactly 19 rows.
    EXPECT_EQ(grid->rowCount(), 19);
}

TEST(CharacterPalette, EntriesAreDistinctAndLeaveOutLatinLookalikes)
{
    QSet<ushort> codes;
    QSet<QString> names;
    for (int i = 0; i < CharacterPalette::characterCount_; ++i) {
        codes.insert(CharacterPalette::characters[i]);
        names.insert(QString::fromLatin1(CharacterPalette::names[i]));
    }
    // A set drops duplicates, so its size matches the count only if no code occurs twice.
    EXPECT_EQ(codes.size(), CharacterPalette::characterCount_);
    EXPECT_EQ(names.size(), CharacterPalette::characterCount_);
    // 0x03BF, for example, is omicron, which looks like a Latin o.
    for (ushort absent : {0x03B9, 0x03BF, 0x03C2, 0x03C5, 0x0391, 0x0392, 0x0395, 0x039F})
        EXPECT_FALSE(codes.contains(absent)) << std::hex << absent;
}

TEST(CharacterPalette, EveryEntryHasAVisibleGlyphPicture)
{
    // A sheet of all pictures in the build tree, for a person to look at.
    QImage sheet(CharacterPalette::columnCount_ * 20, 19 * 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it needs a background before the pictures are drawn.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // Each 17-pixel picture sits one pixel inside a 20-pixel cell, so entry 5 is drawn at (21,
    // 21).
    for (int i = 0; i < CharacterPalette::characterCount_; ++i)
        painter.drawPixmap((i % 4) * 20 + 1, (i / 4) * 20 + 1, CharacterPalette::characterImage(i));
    // Painting has to end before the image is scaled and saved.
    painter.end();
    sheet.scaled(sheet.size() * 3).save(tarvolinBuildPath("palette-sheet.png"));

    for (int i = 0; i < CharacterPalette::characterCount_; ++i) {
        QPixmap picture = CharacterPalette::characterImage(i);
        ASSERT_EQ(picture.size(), QSize(17, 17)) << CharacterPalette::names[i];
        QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        // A pixel counts as ink when it is not fully transparent and is darker than mid grey, so a
        // blank white or fully transparent picture scores 0 and fails.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 128)
                    ++ink;
        EXPECT_GT(ink, 2) << CharacterPalette::names[i];
    }
}
