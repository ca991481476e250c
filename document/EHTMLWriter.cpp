// Markup and the escaper. Text reaches the escaper as UTF-16; pairs are
// joined into their code point before anything is written, because a
// reference to a lone surrogate ("&#55349;") is not a character at all.
#include "document/EHTMLWriter.h"

#include <QRegularExpression>

#include <cstring>

const char* const EHTMLWriter::gTableText = "table";
const char* const EHTMLWriter::gRowText = "tr";
const char* const EHTMLWriter::gTableDataText = "td";

namespace {

constexpr uint kReplacementCharacter = 0xFFFD;

// The ASCII characters written as they are.
struct PlainTable {
    bool plain[128];
    constexpr PlainTable() : plain()
    {
        for (int c = 0; c < 128; ++c)
            plain[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'' && c != '\t';
    }
};
constexpr PlainTable kPlainTable;
constexpr const bool* kPlain = kPlainTable.plain;

// What stands for an ASCII code that is not written as itself; null for
// the others.
const char* markForm(uint code)
{
    switch (code) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    // Browsers collapse a tab to one space; the editor shows it wider.
    case '\t': return "  ";
    default: return nullptr;
    }
}

void appendCode(QByteArray& out, uint code)
{
    if (const char* form = markForm(code)) {
        out.append(form);
    } else if (code > 127) {
        // "&#" digits ";", built backwards without a temporary.
        char reference[16];
        int at = int(sizeof reference);
        reference[--at] = ';';
        do {
            reference[--at] = char('0' + code % 10);
            code /= 10;
        } while (code > 0);
        reference[--at] = '#';
        reference[--at] = '&';
        out.append(reference + at, int(sizeof reference) - at);
    } else {
        out.append(char(code));
    }
}

} // namespace

const bool* const EHTMLWriter::plainAscii_ = kPlain;

EHTMLWriter::~EHTMLWriter() = default;

char* EHTMLWriter::putAsciiReference(char* to, ushort code)
{
    const char* form = markForm(code);
    if (!form) {
        *to = char(code);
        return to + 1;
    }
    while (*form)
        *to++ = *form++;
    return to;
}

QByteArray EHTMLWriter::escape(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    appendEscaped(out, s.constData(), s.size());
    return out;
}

void EHTMLWriter::appendEscaped(QByteArray& out, const QChar* s, int n)
{
    // Text is mostly ASCII that needs nothing: it is gathered on the stack
    // and appended a run at a time instead of a byte at a time.
    char plain[256];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const ushort u = s[i].unicode();
        if (u < 128 && kPlain[u]) {
            if (count == int(sizeof plain)) {
                out.append(plain, count);
                count = 0;
            }
            plain[count++] = char(u);
            continue;
        }
        if (count > 0) {
            out.append(plain, count);
            count = 0;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            appendCode(out, QChar::surrogateToUcs4(u, s[i + 1].unicode()));
            ++i;
        } else {
            appendCode(out, QChar::isSurrogate(u) ? kReplacementCharacter : u);
        }
    }
    if (count > 0)
        out.append(plain, count);
}

void EHTMLWriter::writeCharacter(QChar c)
{
    // The pending high surrogate stands as a replacement reference until its
    // partner arrives right after it; anything written between breaks the pair.
    const bool pairs = c.isLowSurrogate() && pendingSurrogateAt_ >= 0
                       && text_.size() == pendingSurrogateAt_ + int(sizeof("&#65533;") - 1);
    if (pairs) {
        text_.truncate(pendingSurrogateAt_);
        appendCode(text_, QChar::surrogateToUcs4(QChar(pendingHigh_), c));
        pendingSurrogateAt_ = -1;
        return;
    }
    pendingSurrogateAt_ = -1;
    if (c.isHighSurrogate()) {
        pendingSurrogateAt_ = text_.size();
        pendingHigh_ = c.unicode();
    }
    appendCode(text_, c.isSurrogate() ? kReplacementCharacter : c.unicode());
}

namespace {

// Appends before, the tag and after as one piece: tags stand around every
// styled run, and one append costs less than three.
void appendTag(QByteArray& out, const char* before, const char* tag, char after)
{
    // Tags are a few letters: copied here byte by byte, which costs less
    // than measuring and copying them with library calls.
    char piece[64];
    size_t n = 0;
    while (*before)
        piece[n++] = *before++;
    while (*tag && n < sizeof piece - 1)
        piece[n++] = *tag++;
    if (*tag) {
        out.append(piece, int(n));
        out.append(tag);
        out.append(after);
        return;
    }
    piece[n++] = after;
    out.append(piece, int(n));
}

} // namespace

void EHTMLWriter::writeStartTag(const char* tag)
{
    appendTag(text_, "<", tag, '>');
    pendingClose_ = ">";
}

void EHTMLWriter::beginStartTag(const char* tag)
{
    text_.append('<');
    text_.append(tag);
    pendingClose_ = ">";
}

void EHTMLWriter::beginEmptyTag(const char* tag)
{
    text_.append('<');
    text_.append(tag);
    pendingClose_ = "/>";
}

void EHTMLWriter::writeAttribute(const char* name, const char* value)
{
    writeAttribute(name, QString::fromUtf8(value));
}

void EHTMLWriter::writeAttribute(const char* name, const QString& value)
{
    text_.append(' ');
    text_.append(name);
    text_.append("=\"");
    text_.append(escape(value));
    text_.append('"');
}

void EHTMLWriter::finishTag()
{
    text_.append(pendingClose_);
}

void EHTMLWriter::writeEndTag(const char* tag)
{
    appendTag(text_, "</", tag, '>');
}

void EHTMLWriter::writeText(const QString& s)
{
    text_.append(escape(s));
}

bool EHTMLWriter::isSafeHref(const QString& href)
{
    // A scheme is letters, digits, "+", "-", "." before the first ":" that
    // comes before any "/", "?" or "#"; without one the target is relative.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QString trimmed = href.trimmed();
    const QRegularExpressionMatch match = scheme.match(trimmed);
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(1).toLower();
    return name == QLatin1String("http") || name == QLatin1String("https") || name == QLatin1String("mailto");
}

bool EHTMLWriter::isOperatorName(const char* letters, int length)
{
    // The names LaTeX sets upright as well: the circular functions, their
    // hyperbolic forms, the arc forms of all twelve, arg, exp, lim, ln, log
    // and mod.
    static const char* const names[] = {
        "arccos", "arccosh", "arccot", "arccoth", "arccsc", "arccsch", "arcsec", "arcsech",
        "arcsin", "arcsinh", "arctan", "arctanh", "arg",    "cos",     "cosh",   "cot",
        "coth",   "csc",     "csch",   "exp",     "lim",    "ln",      "log",    "mod",
        "sec",    "sech",    "sin",    "sinh",    "tan",    "tanh",
    };
    if (length < 2 || length > 7)
        return false;
    for (const char* name : names)
        if (std::strlen(name) == size_t(length) && std::memcmp(name, letters, size_t(length)) == 0)
            return true;
    return false;
}

bool EHTMLWriter::isOperatorName(const QString& letters)
{
    if (letters.size() < 2 || letters.size() > 7)
        return false;
    const QByteArray bytes = letters.toLatin1();
    return bytes.size() == letters.size() && isOperatorName(bytes.constData(), bytes.size());
}

void EHTMLWriter::writeAnchor(const QString& href, const QString& hrefText)
{
    const QString text = hrefText.trimmed().isEmpty() ? href.trimmed() : hrefText;
    // Browsers drop control characters and blanks inside a scheme name
    // ("java\tscript:"), so those are judged without them.
    QString judged;
    for (QChar c : href)
        if (c.unicode() > 0x20)
            judged += c;
    if (!isSafeHref(judged)) {
        writeText(text);
        return;
    }
    beginStartTag("a");
    writeAttribute("href", judged);
    finishTag();
    writeText(text);
    writeEndTag("a");
}
