// The font families of the five text styles, read from the settings store.
// The text options dialog edits one and applies it through the style
// dictionary, which writes it back.
#pragma once

#include <QString>

class TextPrefs {
public:
    // Reads "font/textFont", "font/mathFont", "font/italicFont",
    // "font/boldFont" (default "STIXGeneral") and "font/codeFont" (default
    // "Courier").
    TextPrefs();
    // Writes the five keys in the order they are read.
    void write() const;

    QString mathFont;
    QString textFont;
    QString italicFont;
    QString boldFont;
    QString codeFont;
};
