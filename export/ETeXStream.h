// The LaTeX writer that elements write themselves into. This is the least the
// math constructs need of it: raw strings and characters, groups with optional
// braces, the one-shot brace and delimit flags a component list reads, and the
// equation-array frame. Characters of the document go through writeComponent,
// which a full character table may refine by overriding it.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <string>
#include <vector>

class ETeXStream {
public:
    ETeXStream() = default;
    virtual ~ETeXStream() = default;

    void writeString(std::string const& s) { text_.append(s.data(), int(s.size())); }
    void writeCharacter(char c) { text_.append(c); }
    void writeInt(int n) { text_.append(QByteArray::number(n)); }
    // Each character as a component of the text style.
    void writeQString(QString const& s);
    // One character of a component list in its style; relation characters
    // are set between " & " while the delimit mode of the group is on.
    virtual void writeComponent(QChar c, short style);

    void startGroup(bool braces);
    void endGroup(bool braces);
    void setBraceFlag() { braceFlag_ = true; }
    void setDelimitFlag() { delimitFlag_ = true; }
    // Read and clear the one-shot flags.
    bool takeBraceFlag();
    bool takeDelimitFlag();
    void startEquationArray() { writeString("\\begin{eqnarray*} "); }
    void endEquationArray() { writeString("\\end{eqnarray*} "); }

    QByteArray const& text() const { return text_; }

    // The LaTeX of one character, as it stands in math mode; a trailing space
    // after control words keeps them apart from the next letter.
    static QByteArray characterForm(QChar c);
    static bool isRelation(QChar c);

private:
    struct Group {
        short openStyle;
        bool delimit;
    };
    void closeStyle();

    QByteArray text_;
    std::vector<Group> groups_;
    bool braceFlag_ = false;
    bool delimitFlag_ = false;
};
