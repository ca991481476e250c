// The plain-text writer that elements write themselves into, for the plain
// flavour of the clipboard and other plain-text uses.
#pragma once

#include <QString>

class TextStream {
public:
    void writeCharacter(char c) { text.append(QLatin1Char(c)); }
    void writeQCharacter(QChar c) { text.append(c); }
    // UTF-8; a null pointer writes nothing.
    void writeString(const char* s);
    void writeQString(const QString& s) { text.append(s); }
    void writeParagraphBreak() { text.append(QChar(0x000A)); }
    const QString& getText() const { return text; }

private:
    QString text;
};
