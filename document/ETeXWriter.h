// The LaTeX stream of the document layer: what elements, paragraphs and flows
// write their TeX form into. The export layer implements it (the file writer
// tracks modes, styles, lists and label keys); the interface also records the
// LaTeX packages that what was written needs, for a preamble to ask for.
#pragma once

#include <QPixmap>

#include <QChar>
#include <QPixmap>
#include <QString>

#include <set>
#include <string>

class ERefSource;
class ETextComp;
class QPixmap;

class ETeXWriter {
public:
    ETeXWriter() = default;
    virtual ~ETeXWriter();
    ETeXWriter(const ETeXWriter&) = delete;
    ETeXWriter& operator=(const ETeXWriter&) = delete;

    // The document's frame: a preamble (page numbering from the first page
    // number on, or none) and the end, which closes what is still open.
    virtual void writePreamble(bool wantsPageNumbers, long firstPageNumber) = 0;
    virtual void endDocument() = 0;

    virtual void writeString(std::string const& s) = 0;
    // A picture placed in the text (a drawing); writers without a picture
    // form leave it out.
    virtual void writeCharacter(char c) = 0;
    virtual void writeInt(int n) = 0;
    virtual void writeEndline() = 0;
    // Each character as a component of the text style.
    virtual void writeQString(QString const& s) = 0;
    // A picture element's image (at half size when asked: a plot's picture
    // beside its expressions). The file writer saves the image beside the
    // LaTeX file and refers to it; a writer without files writes nothing.
    virtual void writePicture(const QPixmap&, bool /*halfScale*/) {}
    // A hyperlink; a writer without link support writes the text alone.
    virtual void writeLink(const QString& /*target*/, const QString& text) { writeQString(text); }
    // One component of a list: a character in its style, or a structure
    // through its own export. With delimit set, relation characters stand
    // between " & " marks (equation arrays).
    virtual void writeComponent(ETextComp* c, bool delimit) = 0;
    // One character in a style, as a list would write it without delimiting.
    virtual void writeComponent(QChar c, short style) = 0;
    // The components from first up to last in order, each as writeComponent
    // without delimiting writes it: a paragraph's content. Writers may take
    // runs of characters faster.
    virtual void writeComponents(ETextComp* const* first, ETextComp* const* last);
    // The components of a construct's list, each as writeComponent writes
    // it with the delimit flag given. Writers may set a run of them as one.
    virtual void writeListComponents(ETextComp* const* first, ETextComp* const* last, bool delimit);

    virtual void startGroup(bool braces) = 0;
    virtual void endGroup(bool braces) = 0;
    // One-shot flags a component list reads (and clears) when it writes itself.
    virtual void setBraceFlag() = 0;
    virtual void setDelimitFlag() = 0;
    virtual bool getBraceFlag() = 0;
    virtual bool getDelimitFlag() = 0;

    // Paragraph frames.
    virtual void startTitle() = 0;
    virtual void endTitle() = 0;
    virtual void startSection(ERefSource* label) = 0;
    virtual void endSection(ERefSource* label) = 0;
    virtual void startSubsection() = 0;
    virtual void endSubsection() = 0;
    virtual void startParagraph(bool indent) = 0;
    virtual void endParagraph() = 0;
    virtual void startEnumerated(ERefSource* label) = 0;
    virtual void startSubenumerated(ERefSource* label) = 0;
    virtual void startItemized() = 0;
    virtual void startSubitemized() = 0;
    virtual void endItem() = 0;
    virtual void startDisplayed() = 0;
    virtual void endDisplayed() = 0;
    virtual void startEquation(ERefSource* label) = 0;
    virtual void endEquation(ERefSource* label) = 0;
    virtual void startEquationArray() = 0;
    virtual void endEquationArray() = 0;
    virtual void startVerbatim() = 0;
    virtual void endVerbatim() = 0;
    // Closes the list environments still open (a flow's end, a column break).
    virtual void endLists() = 0;

    // A reference to a label, or the text of an orphan label.
    virtual void writeReference(ERefSource* label, bool orphan) = 0;
    // The key under which the label is written and referred to.
    virtual std::string labelKey(const ERefSource* label) = 0;

    // Writes out the letter run still held back for operator-name recognition.
    virtual void flushName() = 0;

    // Where pictures that elements export go: named after the base name, in the folder.
    virtual const QString& getBaseName() const = 0;
    virtual const QString& getFolder() const = 0;

    // Records that what was written needs the package (by its LaTeX name).
    void usePackage(const char* name) { packages_.insert(name); }
    // The packages recorded so far, in name order.
    const std::set<std::string>& usedPackages() const { return packages_; }

private:
    std::set<std::string> packages_;
};
