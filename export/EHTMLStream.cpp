// Paragraph writers and the list state. Items follow the editor's numbering:
// an enumeration continues while only items and displayed equations come
// between, and any other paragraph ends the list, as it resets the counter.
// Every list item stays open until the next item or the end of its list, so
// a displayed equation between items lands inside the item above it.
#include "export/EHTMLStream.h"

#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EStyleDictionary.h"
#include "document/ETextComp.h"
#include "document/TextStream.h"

#include <QTextStream>

namespace {

const char* styleTag(short style)
{
    switch (style) {
    case EStyleDictionary::kItalic: return "i";
    case EStyleDictionary::kBold: return "b";
    case EStyleDictionary::kCode: return "code";
    default: return nullptr;
    }
}

bool isLetter(ETextComp* c)
{
    if (!c->isCharacter())
        return false;
    const QChar ch = c->getCharacter();
    const ushort u = ch.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 128 && ch.isLetter());
}

} // namespace

EHTMLStream::EHTMLStream(QTextStream* target, const QString& title) : target_(target), title_(title) {}

EHTMLStream::~EHTMLStream()
{
    flush();
}

void EHTMLStream::flush()
{
    if (!target_ || text_.isEmpty())
        return;
    *target_ << QString::fromUtf8(text_);
    target_->flush();
    text_.clear();
}

void EHTMLStream::writePreamble()
{
    text_.append("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    text_.append(escape(title_));
    text_.append("</title>\n</head>\n<body>\n");
}

void EHTMLStream::endDocument()
{
    endLists();
    text_.append("</body>\n</html>\n");
    flush();
}

void EHTMLStream::writeComponentPicture(const ETextComp* c)
{
    TextStream plain;
    c->writeToText(&plain);
    writeText(plain.getText());
}

void EHTMLStream::writeContent(const EParagraph* p)
{
    const char* openTag = nullptr;
    bool italic = false;
    auto closeItalic = [&] {
        if (italic)
            text_.append("</i>");
        italic = false;
    };
    for (ETextComp* c : p->getElements()) {
        const short style = c->getStyle();
        const char* tag = styleTag(style);
        if (tag != openTag) {
            closeItalic();
            if (openTag)
                writeEndTag(openTag);
            if (tag)
                writeStartTag(tag);
            openTag = tag;
        }
        // Math letters are set in italics, one run until a non-letter.
        const bool letter = isLetter(c);
        if (letter && style == EStyleDictionary::kMath && !italic) {
            text_.append("<i>");
            italic = true;
        } else if (italic && (!letter || style != EStyleDictionary::kMath)) {
            closeItalic();
        }
        if (c->hasHTMLForm())
            c->writeHTML(this);
        else
            writeComponentPicture(c);
    }
    closeItalic();
    if (openTag)
        writeEndTag(openTag);
}

void EHTMLStream::writeTitle(const EParagraph* p)
{
    endLists();
    writeStartTag("h1");
    writeContent(p);
    writeEndTag("h1");
    text_.append('\n');
}

void EHTMLStream::writeSection(const EParagraph* p)
{
    endLists();
    writeStartTag("h2");
    if (ERefSource* label = p->getReference()) {
        writeText(label->getLabelText());
        text_.append(' ');
    }
    writeContent(p);
    writeEndTag("h2");
    text_.append('\n');
}

void EHTMLStream::writeSubsection(const EParagraph* p)
{
    endLists();
    writeStartTag("h3");
    writeContent(p);
    writeEndTag("h3");
    text_.append('\n');
}

void EHTMLStream::writeParagraph(const EParagraph* p)
{
    endLists();
    writeStartTag("p");
    writeContent(p);
    writeEndTag("p");
    text_.append('\n');
}

void EHTMLStream::openList(ListKind kind)
{
    writeStartTag(kind == kOrdered ? "ol" : "ul");
    text_.append('\n');
    lists_.push_back(kind);
}

void EHTMLStream::closeList()
{
    writeEndTag("li");
    writeEndTag(lists_.back() == kOrdered ? "ol" : "ul");
    text_.append('\n');
    lists_.pop_back();
}

void EHTMLStream::endLists()
{
    while (!lists_.empty())
        closeList();
}

void EHTMLStream::startItem(int level, ListKind kind)
{
    bool continues = false;
    if (level == 0) {
        while (lists_.size() > 1)
            closeList();
        if (!lists_.empty() && lists_.back() != kind)
            closeList();
        continues = !lists_.empty();
        if (!continues)
            openList(kind);
    } else {
        if (kind == kUnordered && !lists_.empty() && lists_.front() == kOrdered)
            endLists();
        if (lists_.empty()) {
            // A sub-item with no item above it hangs from an unmarked one.
            openList(kind);
            beginStartTag("li");
            writeAttribute("style", "list-style: none");
            finishTag();
            text_.append('\n');
        }
        if (lists_.size() > 1 && lists_.back() != kind)
            closeList();
        continues = lists_.size() > 1;
        if (!continues)
            openList(kind);
    }
    if (continues) {
        writeEndTag("li");
        text_.append('\n');
    }
    writeStartTag("li");
}

void EHTMLStream::writeEnumeration(const EParagraph* p)
{
    startItem(0, kOrdered);
    writeContent(p);
    text_.append('\n');
}

void EHTMLStream::writeSubEnumeration(const EParagraph* p)
{
    startItem(1, kOrdered);
    writeContent(p);
    text_.append('\n');
}

void EHTMLStream::writeItemized(const EParagraph* p)
{
    startItem(0, kUnordered);
    writeContent(p);
    text_.append('\n');
}

void EHTMLStream::writeSubItemized(const EParagraph* p)
{
    startItem(1, kUnordered);
    writeContent(p);
    text_.append('\n');
}

void EHTMLStream::writeDisplayed(const EParagraph* p)
{
    beginStartTag("p");
    writeAttribute("style", "text-align: center");
    finishTag();
    writeContent(p);
    writeEndTag("p");
    text_.append('\n');
}

void EHTMLStream::writePreformatted(const EParagraph* p)
{
    endLists();
    writeStartTag("pre");
    writeContent(p);
    writeEndTag("pre");
    text_.append('\n');
}

void EHTMLStream::writeNumberedEquation(const EParagraph* p, const QString& label)
{
    endLists();
    beginStartTag(gTableText);
    writeAttribute("width", "100%");
    finishTag();
    writeStartTag(gRowText);
    beginStartTag(gTableDataText);
    writeAttribute("align", "center");
    finishTag();
    writeContent(p);
    writeEndTag(gTableDataText);
    beginStartTag(gTableDataText);
    writeAttribute("align", "right");
    finishTag();
    writeText(label);
    writeEndTag(gTableDataText);
    writeEndTag(gRowText);
    writeEndTag(gTableText);
    text_.append('\n');
}
