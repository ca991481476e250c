// The HTML page writer: blocks write themselves into it through the document
// layer's block writer, and it adds the page head and end and writes into a
// text stream. One writer per paragraph kind (headings, running text, list
// items, displayed and numbered equations, preformatted code); list items of
// consecutive paragraphs share one list element, nested one level for the
// sub-kinds. The page writer that saves pictures builds on this stream and
// overrides writeComponentPicture.
#pragma once

#include "document/EHTMLBlockWriter.h"

#include <QString>
#include <vector>

class ETextComp;
class QTextStream;

class EHTMLStream : public EHTMLBlockWriter {
public:
    // Collects the page in memory (read it with text()).
    EHTMLStream() = default;
    // Writes into the text stream.
    explicit EHTMLStream(QTextStream* target, const QString& title = QString());
    ~EHTMLStream() override;

    // The page head and the page end; the end closes open lists and flushes.
    void writePreamble() override;
    void endDocument() override;

    void writeTitle(const EParagraph* p) override;
    void writeSection(const EParagraph* p) override;
    void writeSubsection(const EParagraph* p) override;
    void writeParagraph(const EParagraph* p) override;
    void writeEnumeration(const EParagraph* p) override;
    void writeSubEnumeration(const EParagraph* p) override;
    void writeItemized(const EParagraph* p) override;
    void writeSubItemized(const EParagraph* p) override;
    void writeDisplayed(const EParagraph* p) override;
    void writePreformatted(const EParagraph* p) override;
    void writeNumberedEquation(const EParagraph* p, const QString& label) override;
    void endLists() override;

    // The paragraph's components: italic, bold and code runs in their tags,
    // math letters in italics, each component in its HTML form.
    void writeContent(const EParagraph* p);

protected:
    // A component that has no inline HTML form. This stream writes its plain
    // text form; the page writer saves it as a picture instead.
    virtual void writeComponentPicture(const ETextComp* c);

private:
    enum ListKind { kOrdered, kUnordered };
    void startItem(int level, ListKind kind);
    void openList(ListKind kind);
    void closeList();
    void flush();

    std::vector<ListKind> lists_;
    QTextStream* target_ = nullptr;
    QString title_;
};
