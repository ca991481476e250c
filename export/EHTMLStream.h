// The HTML writer that blocks write themselves into: tags and attributes,
// escaped text, and one writer per paragraph kind (headings, running text,
// list items, displayed and numbered equations, preformatted code). List items
// of consecutive paragraphs share one list element, nested one level for the
// sub-kinds. The page writer that saves pictures builds on this stream and
// overrides writeComponentPicture.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class EParagraph;
class ETextComp;
class QTextStream;

class EHTMLStream {
public:
    static const char* const gTableText;     // "table"
    static const char* const gRowText;       // "tr"
    static const char* const gTableDataText; // "td"

    // Collects the page in memory (read it with text()).
    EHTMLStream() = default;
    // Writes into the text stream.
    explicit EHTMLStream(QTextStream* target, const QString& title = QString());
    virtual ~EHTMLStream();
    EHTMLStream(const EHTMLStream&) = delete;
    EHTMLStream& operator=(const EHTMLStream&) = delete;

    // The page head and the page end; the end closes open lists and flushes.
    virtual void writePreamble();
    virtual void endDocument();

    void writeStartTag(const char* tag);
    void beginStartTag(const char* tag);
    // The value is escaped for a double-quoted attribute.
    void writeAttribute(const char* name, const char* value);
    void writeAttribute(const char* name, const QString& value);
    void finishTag();
    void writeEndTag(const char* tag);
    // Text with the HTML special characters escaped; characters beyond ASCII
    // as numeric references.
    void writeText(const QString& s);
    void writeRaw(const QByteArray& bytes) { text_.append(bytes); }

    void writeTitle(EParagraph* p);
    void writeSection(EParagraph* p);
    void writeSubsection(EParagraph* p);
    void writeParagraph(EParagraph* p);
    void writeEnumeration(EParagraph* p);
    void writeSubEnumeration(EParagraph* p);
    void writeItemized(EParagraph* p);
    void writeSubItemized(EParagraph* p);
    void writeDisplayed(EParagraph* p);
    void writePreformatted(EParagraph* p);
    void writeNumberedEquation(EParagraph* p, const QString& label);
    // Closes the lists still open; a flow calls it at its end, so that no
    // list runs out of a table cell.
    void endLists();

    // The paragraph's components: italic, bold and code runs in their tags,
    // math letters in italics, each component in its HTML form.
    void writeContent(EParagraph* p);

    QByteArray const& text() const { return text_; }

    static QByteArray escape(const QString& s);

protected:
    // A component that has no inline HTML form. This stream writes its plain
    // text form; the page writer saves it as a picture instead.
    virtual void writeComponentPicture(ETextComp* c);

private:
    enum ListKind { kOrdered, kUnordered };
    void startItem(int level, ListKind kind);
    void openList(ListKind kind);
    void closeList();
    void flush();

    QByteArray text_;
    std::vector<ListKind> lists_;
    QTextStream* target_ = nullptr;
    QString title_;
};
