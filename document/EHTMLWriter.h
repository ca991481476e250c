// The HTML stream of the document layer for inline material: tags,
// attributes, escaped text and characters, collected in memory. Components
// write their inline HTML form here; the block writer adds paragraphs and
// lists, and the export layer's page writer builds on that. The one HTML
// escaper lives here and works by code point, so a character outside the
// Basic Multilingual Plane becomes one numeric reference.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

class EHTMLWriter {
public:
    static const char* const gTableText;     // "table"
    static const char* const gRowText;       // "tr"
    static const char* const gTableDataText; // "td"

    EHTMLWriter() = default;
    virtual ~EHTMLWriter();
    EHTMLWriter(const EHTMLWriter&) = delete;
    EHTMLWriter& operator=(const EHTMLWriter&) = delete;

    void writeStartTag(const char* tag);
    void beginStartTag(const char* tag);
    // An empty element with attributes: finishTag then writes "/>".
    void beginEmptyTag(const char* tag);
    // The value is escaped for a double-quoted attribute.
    void writeAttribute(const char* name, const char* value);
    void writeAttribute(const char* name, const QString& value);
    void finishTag();
    void writeEndTag(const char* tag);
    // Text with the HTML special characters escaped.
    void writeText(const QString& s);
    // One character of a component list. A surrogate pair written as two
    // characters, one after the other, becomes one reference; a surrogate
    // without its partner becomes the replacement character.
    void writeCharacter(QChar c);
    // A link: "<a href=...>text</a>" with both escaped, when the target is
    // http, https, mailto or relative; any other target (javascript:, data:,
    // file:...) writes the display text alone. A link without a display
    // text shows its target, so that it is never an anchor nobody can see.
    void writeAnchor(const QString& href, const QString& text);
    // Whether math letters spell a function or operator name (sin, log,
    // arccosh...), which a page shows upright, not in italics.
    static bool isOperatorName(const QString& letters);
    static bool isOperatorName(const char* letters, int length);
    static bool isSafeHref(const QString& href);
    void writeRaw(const QByteArray& bytes) { text_.append(bytes); }
    void writeRaw(char c) { text_.append(c); }

    QByteArray const& text() const { return text_; }

    // The five characters HTML gives a meaning escaped, a tab as two spaces,
    // and every code point beyond ASCII as a decimal reference.
    static QByteArray escape(const QString& s);
    // The same escaping of count UTF-16 units, appended to out; plain ASCII
    // goes on in whole runs.
    static void appendEscaped(QByteArray& out, const QChar* units, int count);
    // The escaped form of one ASCII code (below 128) written at to, at most
    // six bytes; answers the end of what was written.
    static char* putEscapedAscii(char* to, ushort code)
    {
        if (plainAscii_[code]) {
            *to = char(code);
            return to + 1;
        }
        return putAsciiReference(to, code);
    }

protected:
    QByteArray text_;

private:
    static const bool* const plainAscii_; // 128 entries
    static char* putAsciiReference(char* to, ushort code);
    // What finishTag writes: ">" after beginStartTag, "/>" after beginEmptyTag.
    const char* pendingClose_ = ">";
    // Where the reference that stands for a high surrogate starts, while the
    // low one may still follow; -1 otherwise.
    int pendingSurrogateAt_ = -1;
    ushort pendingHigh_ = 0;
};
