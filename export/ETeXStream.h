// The LaTeX file writer behind the document layer's TeX stream: raw strings, the
// characters of component lists in their styles, groups with optional braces,
// the one-shot brace and delimit flags a component list reads, and the frames
// of each paragraph kind (title, sections, running text, list items, displayed
// and numbered equations, equation arrays, verbatim code). The stream tracks
// whether it stands in text, math or verbatim material, so that characters get
// the escapes of the mode they land in and inline math is opened on demand.
#pragma once

#include "document/ETeXWriter.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QSet>
#include <QString>
#include <string>
#include <vector>

class ERefSource;
class ETextComp;
class QTextStream;

class ETeXStream : public ETeXWriter {
public:
    // Collects the text in memory (read it with text()).
    ETeXStream() = default;
    // Writes into the text stream; pictures that elements export are named
    // after the base name and saved in the folder.
    ETeXStream(QTextStream* target, const QString& baseName, const QString& folder);
    ~ETeXStream() override;

    void writePreamble(bool wantsPageNumbers, long firstPageNumber) override;
    // Closes what is still open, ends the document and flushes.
    void endDocument() override;

    void writeString(std::string const& s) override { text_.append(s.data(), int(s.size())); }
    void writeCharacter(char c) override { text_.append(c); }
    void writeInt(int n) override { text_.append(QByteArray::number(n)); }
    void writeEndline() override { text_.append('\n'); }
    void writeQString(QString const& s) override;
    void writeComponent(ETextComp* c, bool delimit) override;
    void writeComponent(QChar c, short style) override;

    void startGroup(bool braces) override;
    void endGroup(bool braces) override;
    void setBraceFlag() override { braceFlag_ = true; }
    void setDelimitFlag() override { delimitFlag_ = true; }
    bool getBraceFlag() override;
    bool getDelimitFlag() override;

    void startTitle() override;
    void endTitle() override;
    void startSection(ERefSource* label) override;
    void endSection(ERefSource* label) override;
    void startSubsection() override;
    void endSubsection() override;
    // "\par", and "\noindent" unless the paragraph opens with white space.
    void startParagraph(bool indent) override;
    void endParagraph() override;
    void startEnumerated(ERefSource* label) override;
    void startSubenumerated(ERefSource* label) override;
    void startItemized() override;
    void startSubitemized() override;
    void endItem() override;
    void startDisplayed() override;
    void endDisplayed() override;
    void startEquation(ERefSource* label) override;
    void endEquation(ERefSource* label) override;
    void startEquationArray() override;
    void endEquationArray() override;
    void startVerbatim() override;
    void endVerbatim() override;
    // Closes the list environments still open; a flow calls it at its end so
    // that no list runs into a column break or out of a column.
    void endLists() override;

    // "\ref{key}" for a label that the export also writes; the text of an
    // orphan label, which has no paragraph and so no \label to point at.
    void writeReference(ERefSource* label, bool orphan) override;
    // The key under which the label is written and referred to: the section
    // number and, after the first numbered equation, "." and the equation
    // number. Labels whose numbers agree (an enumerated item and the equation
    // before it, two lists of one section) get "-2", "-3"... in the order the
    // export meets them, so every reference resolves to its own label.
    std::string labelKey(const ERefSource* label) override;

    QByteArray const& text() const { return text_; }
    const QString& getBaseName() const override { return baseName_; }
    const QString& getFolder() const override { return folder_; }

    // The LaTeX of one character in math mode and in running text; a
    // trailing space after control words keeps them apart from the next letter.
    static QByteArray characterForm(QChar c);
    static QByteArray textCharacterForm(QChar c);
    static bool isRelation(QChar c);

private:
    enum Mode { kMath, kText, kVerbatim };
    enum ListKind { kEnumerate, kItemize };
    struct Group {
        short openStyle;
        Mode mode;
    };
    Mode currentMode() const;
    void pushMode(Mode mode) { groups_.push_back(Group{-1, mode}); }
    void popMode();
    void switchStyle(short style);
    void closeStyle();
    void writeCharacterIn(QChar c, short style, bool delimit);
    void openList(ListKind kind);
    void closeList();
    void startItem(int level, ListKind kind);
    void writeLabel(ERefSource* label);
    void flush();

    QByteArray text_;
    std::vector<Group> groups_;
    std::vector<ListKind> lists_;
    bool braceFlag_ = false;
    bool delimitFlag_ = false;
    QHash<const ERefSource*, std::string> keys_;
    QSet<QByteArray> usedKeys_;
    QTextStream* target_ = nullptr;
    QString baseName_;
    QString folder_;
};
