// The plain-text writer that elements write themselves into, for the plain
// flavour of the clipboard and other plain-text uses.
#pragma once

#include <QString>

class TextStream {
public:
    void writeCharacter(char c) { text_.append(QLatin1Char(c)); }
    void writeQCharacter(QChar c) { text_.append(c); }
    // UTF-8; a null pointer writes nothing.
    void writeString(const char* s);
    void writeQString(const QString& s) { text_.append(s); }
    void writeParagraphBreak() { text_.append(QChar(0x000A)); }
    const QString& getText() const { return text_; }

private:
    QString text_;
};
