// The "Special Characters" dock: a floating panel of buttons for the math
// characters a keyboard does not offer. A click emits the character, which the
// main window hands to the active window's view to type it in the math style
// at the selection. The panel never takes the keyboard from the page.
#pragma once

#include <QDockWidget>
#include <QPixmap>
#include <QString>

class CharacterPalette : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int characterCount_ = 76;
    static constexpr int columnCount_ = 4;
    // Pixel size of a button's picture.
    static constexpr int imageSize_ = 17;

    // UTF-16 code of each entry, in grid order (row-major, four a row).
    static const ushort characters[characterCount_];
    // Name of each entry: picks the picture and, '_' read as a space, the tooltip.
    static const char* const names[characterCount_];

    CharacterPalette();

    // The picture of entry i: the resource image when one is bundled, else the
    // STIX glyph drawn black on white; white is masked out either way.
    static QPixmap characterImage(int i);
    static QString tooltip(int i);

signals:
    void clicked(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
};
