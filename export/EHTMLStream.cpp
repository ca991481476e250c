// The shared operations of the HTML writer protocol. Lists and the
// preformatted block are closed lazily, by the next paragraph that does not
// belong to them; an item's "</li>" waits for the next item or the end of
// its list, so that a sub-list, or an equation between items, stands inside
// the item above it and no list ever sits directly inside a list.
#include "export/EHTMLStream.h"

#include "export/EHTMLStandalone.h"

#include "document/ECharacterComp.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextComp.h"

const char* const EHTMLStream::gHTMLText = "html";
const char* const EHTMLStream::gBodyText = "body";
const char* const EHTMLStream::gParText = "p";
const char* const EHTMLStream::gDisplayedText = "p class=\"text-center\"";
const char* const EHTMLStream::gSectionText = "h2";
const char* const EHTMLStream::gTitleText = "h1";
const char* const EHTMLStream::gEnumeratedListText = "ol";
const char* const EHTMLStream::gItemizedListText = "ul";
const char* const EHTMLStream::gItemText = "li";
const char* const EHTMLStream::gHeadingText = "h3";
const char* const EHTMLStream::gBoldText = "b";
const char* const EHTMLStream::gItalicText = "i";
const char* const EHTMLStream::gImageText = "img";
const char* const EHTMLStream::gPreformattedText = "pre";
const char* const EHTMLStream::gCodeText = "code";

namespace {

constexpr short kBold = 2;
constexpr short kMath = 3;
constexpr short kCode = 4;
const QChar kMinusSign(0x2212);

} // namespace

EHTMLStream::~EHTMLStream() = default;

std::map<TTypeDescriptor, EHTMLStream::Standalone>& EHTMLStream::standaloneWriters()
{
    static std::map<TTypeDescriptor, Standalone> writers = EHTMLStandalone::forms();
    return writers;
}

void EHTMLStream::registerStandalone(const TTypeDescriptor& tag, StandaloneWriter writer, bool block)
{
    standaloneWriters()[tag] = Standalone{std::move(writer), block};
}

bool EHTMLStream::writeStandalone(ETextComp* c)
{
    auto found = standaloneWriters().find(c->variety());
    if (found == standaloneWriters().end())
        return false;
    found->second.write(this, c);
    return true;
}

bool EHTMLStream::holdsBlock(const EParagraph* p)
{
    const std::vector<ETextComp*>& components = p->getElements();
    if (components.size() != 1)
        return false;
    auto found = standaloneWriters().find(components.front()->variety());
    return found != standaloneWriters().end() && found->second.block;
}

void EHTMLStream::writeString(const char* bytes)
{
    text_.append(bytes);
}

void EHTMLStream::writeEndline()
{
    text_.append('\n');
    lineDone();
}

void EHTMLStream::writeEmptyTag(const char* name)
{
    beginEmptyTag(name);
    finishTag();
}

QPixmap EHTMLStream::pictureOfRange(const EParagraph* p, int first, int last)
{
    auto selection = const_cast<EParagraph*>(p)->rangeToSelection(first, last);
    return selection ? selection->pictureForm() : QPixmap();
}

short EHTMLStream::determineStyle(const ETextComp* c) const
{
    if (c->isCharacter())
        return characterStyle(c->getStyle(), c->getCharacter());
    const short style = c->getStyle();
    return style == kMath ? 0 : style;
}

namespace {

// A tag's start and end, whole: the tags around runs of styled text (math
// has one around nearly every letter) and those every paragraph writes are
// written as they stand.
struct RunTag {
    RunTag(const char* start, const char* name)
        : open(QByteArray("<") + start + '>'), close(QByteArray("</") + name + '>')
    {}
    explicit RunTag(const char* name) : RunTag(name, name) {}
    QByteArray open;
    QByteArray close;
};

struct ParagraphTags {
    RunTag italic{EHTMLStream::gItalicText};
    RunTag bold{EHTMLStream::gBoldText};
    RunTag code{EHTMLStream::gCodeText};
    RunTag par{EHTMLStream::gParText};
    RunTag div{"div"};
    RunTag displayed{EHTMLStream::gDisplayedText, EHTMLStream::gParText};
    RunTag blockDisplayed{"div class=\"text-center\"", "div"};
    RunTag table{"table width=\"100%\"", EHTMLWriter::gTableText};
    RunTag row{EHTMLWriter::gRowText};
    RunTag centredCell{"td class=\"text-center\"", EHTMLWriter::gTableDataText};
    RunTag rightCell{"td class=\"text-right\"", EHTMLWriter::gTableDataText};
    RunTag item{EHTMLStream::gItemText};
};

const ParagraphTags& paragraphTags()
{
    static const ParagraphTags tags;
    return tags;
}

} // namespace

void EHTMLStream::writeParagraphComponents(const EParagraph* p, short baseStyle)
{
    const std::vector<ETextComp*>& components = p->getElements();
    const int n = int(components.size());
    if (n == 1 && writeStandalone(components.front()))
        return;
    if (n == 0)
        return;
    if (baseStyle == kMath) {
        for (ETextComp* c : components) {
            if (!c->hasHTMLForm()) {
                writePicture(pictureOfRange(p, 0, n), 0);
                return;
            }
        }
    }
    int i = 0;
    while (i < n) {
        ETextComp* c = components[size_t(i)];
        if (!c->hasHTMLForm()) {
            writePicture(pictureOfRange(p, i, i + 1), 0);
            ++i;
            continue;
        }
        const short style = determineStyle(c);
        // The run's end, and whether it holds characters only. On the way
        // the characters are escaped in place while they are ASCII; from the
        // first other one on their codes are gathered for the escaper, which
        // pairs surrogates (never split by an ASCII character). Most are the
        // shared ASCII characters of the style of the last character met,
        // told by address without a call on them.
        int end = i;
        bool charactersOnly = true;
        if (units_.size() < size_t(n)) {
            units_.resize(size_t(n));
            escaped_.resize(6 * size_t(n));
        }
        QChar* units = units_.data();
        char* const escaped = escaped_.data();
        char* to = escaped;
        int count = 0;
        const EStyleEntry* entry = nullptr;
        const ECharacterComp* ascii = nullptr;
        bool mathEntry = false;
        for (; end < n; ++end) {
            ETextComp* next = components[size_t(end)];
            if (entry && entry->ownsAscii(next)) {
                const ushort u = ushort(static_cast<const ECharacterComp*>(next) - ascii);
                if (mathEntry && characterStyle(kMathStyle, QChar(u)) != style)
                    break;
                if (mathEntry && u == '-')
                    units[count++] = kMinusSign;
                else if (count == 0)
                    to = putEscapedAscii(to, u);
                else
                    units[count++] = QChar(u);
                continue;
            }
            if (next->isCharacter()) {
                const auto* character = static_cast<const ECharacterComp*>(next);
                QChar code = character->getCode();
                if (characterStyle(character->getStyleEntry()->getId(), code) != style)
                    break;
                // A hyphen in mathematics is a minus sign, as on screen.
                if (code.unicode() == '-' && character->getStyleEntry()->getId() == kMathStyle)
                    code = kMinusSign;
                // Its style's other ASCII characters now pass by address:
                // outside math they all share the run's style; in math
                // letters and the rest differ, checked above.
                entry = character->getStyleEntry();
                ascii = entry->asciiComponents();
                mathEntry = entry->getId() == kMathStyle;
                if (count == 0 && code.unicode() < 128)
                    to = putEscapedAscii(to, code.unicode());
                else
                    units[count++] = code;
                continue;
            }
            if (!next->hasHTMLForm() || determineStyle(next) != style)
                break;
            charactersOnly = false;
        }
        const ParagraphTags& tags = paragraphTags();
        const RunTag* tag = nullptr;
        // Math letters that spell a function name ("sin") stand upright.
        const bool upright =
            style == kMath && charactersOnly && count == 0 && isOperatorName(escaped, int(to - escaped));
        switch (style) {
        case 1: tag = &tags.italic; break;
        case kMath: tag = upright ? nullptr : &tags.italic; break;
        case kBold: tag = baseStyle == kBold ? nullptr : &tags.bold; break;
        case kCode: tag = baseStyle == kCode ? nullptr : &tags.code; break;
        default: break;
        }
        if (tag)
            text_.append(tag->open);
        if (charactersOnly) {
            // Escaped as one piece of text, which pairs surrogates just as
            // writing the characters one by one into a fresh buffer does.
            text_.append(escaped, int(to - escaped));
            if (count > 0)
                appendEscaped(text_, units, count);
            i = end;
        } else {
            // One buffer per run, so that the two halves of a surrogate pair
            // written as two characters still meet.
            EHTMLWriter run;
            for (; i < end; ++i)
                components[size_t(i)]->writeHTML(&run);
            text_.append(run.text());
        }
        if (tag)
            text_.append(tag->close);
    }
}

// Paragraph kinds

void EHTMLStream::writeParagraph(const EParagraph* p)
{
    finishSpecialModes();
    const ParagraphTags& tags = paragraphTags();
    const RunTag& tag = holdsBlock(p) ? tags.div : tags.par;
    writeBlockOrParagraph(p, 0, tag.open, tag.close, tags.div.open, tags.div.close);
    writeEndline();
}

// A paragraph element may not hold a table: when a component's form turned
// out to hold one (a table construct among the words), the paragraph is a
// division instead.
void EHTMLStream::writeBlockOrParagraph(const EParagraph* p, short baseStyle, const QByteArray& open,
                                        const QByteArray& close, const QByteArray& blockOpen,
                                        const QByteArray& blockClose)
{
    const int start = text_.size();
    text_.append(open);
    const int content = text_.size();
    writeParagraphComponents(p, baseStyle);
    if (open != blockOpen && text_.indexOf("<table", content) >= 0) {
        text_.replace(start, open.size(), blockOpen);
        text_.append(blockClose);
    } else {
        text_.append(close);
    }
}

namespace {

// The text of the paragraph's label on the screen, empty when it has none.
QString labelOf(const EParagraph* p)
{
    const ERefSource* label = p->getReference();
    return label ? label->getText() : QString();
}

} // namespace

void EHTMLStream::writeSection(const EParagraph* p)
{
    finishSpecialModes();
    writeStartTag(gSectionText);
    // The number the screen shows beside the heading, which references to
    // the section read.
    const QString label = labelOf(p);
    if (!label.isEmpty())
        writeText(label + QLatin1Char(' '));
    writeParagraphComponents(p, kBold);
    writeEndTag(gSectionText);
    writeEndline();
}

void EHTMLStream::writeSubsection(const EParagraph* p)
{
    finishSpecialModes();
    writeStartTag(gHeadingText);
    writeParagraphComponents(p, kBold);
    writeEndTag(gHeadingText);
    writeEndline();
}

void EHTMLStream::writeTitle(const EParagraph* p)
{
    finishSpecialModes();
    writeStartTag("h1 class=\"text-center\"");
    writeParagraphComponents(p, kBold);
    writeEndTag(gTitleText);
    writeEndline();
}

// A table may not stand inside a paragraph element, so the numbered
// equation's table is written on its own.
void EHTMLStream::writeNumberedEquation(const EParagraph* p, const QString& label)
{
    finishPreformatted();
    const ParagraphTags& tags = paragraphTags();
    text_.append(tags.table.open);
    text_.append(tags.row.open);
    text_.append(tags.centredCell.open);
    writeParagraphComponents(p, kMath);
    text_.append(tags.centredCell.close);
    text_.append(tags.rightCell.open);
    writeText(label);
    text_.append(tags.rightCell.close);
    text_.append(tags.row.close);
    text_.append(tags.table.close);
    writeEndline();
}

void EHTMLStream::writeSharedDisplayed(const EParagraph* p)
{
    finishPreformatted();
    const ParagraphTags& tags = paragraphTags();
    const RunTag& tag = holdsBlock(p) ? tags.blockDisplayed : tags.displayed;
    writeBlockOrParagraph(p, kMath, tag.open, tag.close, tags.blockDisplayed.open, tags.blockDisplayed.close);
    writeEndline();
}

void EHTMLStream::writePreformatted(const EParagraph* p)
{
    if (!inPreformatted_) {
        finishSpecialModes();
        inPreformatted_ = true;
        writeStartTag(gPreformattedText);
        writeEndline();
    }
    writeParagraphComponents(p, kCode);
    writeEndline();
}

// Lists

void EHTMLStream::closeItem()
{
    if (!itemOpen_)
        return;
    text_.append(paragraphTags().item.close);
    writeEndline();
    itemOpen_ = false;
}

void EHTMLStream::closeSubItem()
{
    if (!subItemOpen_)
        return;
    writeEndTag(gItemText);
    writeEndline();
    subItemOpen_ = false;
}

void EHTMLStream::openItemTag(const EParagraph* p, int number)
{
    const QString label = p ? labelOf(p) : QString();
    if (label.isEmpty()) {
        writeStartTag(gItemText);
        return;
    }
    // A list numbers its items one after the other, while the screen starts
    // again after an equation between them and numbers a sub-item after its
    // item ("1.2."): the item's marker is the screen's text. The value gives
    // a browser that knows no text markers the nearest number.
    QString marker;
    for (QChar c : label)
        if (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            marker += c;
    beginStartTag(gItemText);
    writeAttribute("value", QString::number(number));
    writeAttribute("style", QStringLiteral("list-style-type: '%1 '").arg(marker));
    finishTag();
}

void EHTMLStream::startItem(bool enumerated, const EParagraph* p)
{
    bool& open = enumerated ? inEnumeration_ : inItemized_;
    if (open) {
        finishSublist();
        closeItem();
    } else {
        finishSpecialModes();
        open = true;
        writeStartTag(enumerated ? gEnumeratedListText : gItemizedListText);
        writeEndline();
    }
    if (enumerated && p)
        openItemTag(p, p->getReference() ? p->getReference()->getSectionCode().enumeration : 0);
    else
        text_.append(paragraphTags().item.open);
    itemOpen_ = true;
    itemLineOpen_ = true;
}

void EHTMLStream::startSubItem(bool enumerated, const EParagraph* p)
{
    bool& open = enumerated ? inSubEnumeration_ : inSubItemized_;
    if (open) {
        closeSubItem();
    } else {
        finishPreformatted();
        finishSublist();
        open = true;
        if (itemLineOpen_)
            writeEndline();
        itemLineOpen_ = false;
        writeStartTag(enumerated ? gEnumeratedListText : gItemizedListText);
        writeEndline();
    }
    if (enumerated && p)
        openItemTag(p, p->getReference() ? p->getReference()->getSectionCode().subEnumeration : 0);
    else
        writeStartTag(gItemText);
    subItemOpen_ = true;
}

void EHTMLStream::writeEnumeration(const EParagraph* p)
{
    startItem(true, p);
    writeParagraphComponents(p, 0);
}

void EHTMLStream::writeItemized(const EParagraph* p)
{
    startItem(false, nullptr);
    writeParagraphComponents(p, 0);
}

void EHTMLStream::writeSubEnumeration(const EParagraph* p)
{
    startSubItem(true, p);
    writeParagraphComponents(p, 0);
}

void EHTMLStream::writeSubItemized(const EParagraph* p)
{
    startSubItem(false, nullptr);
    writeParagraphComponents(p, 0);
}

void EHTMLStream::finishSublist()
{
    if (!inSubEnumeration_ && !inSubItemized_)
        return;
    closeSubItem();
    writeEndTag(inSubEnumeration_ ? gEnumeratedListText : gItemizedListText);
    writeEndline();
    inSubEnumeration_ = false;
    inSubItemized_ = false;
}

void EHTMLStream::finishList()
{
    finishSublist();
    if (!inEnumeration_ && !inItemized_)
        return;
    closeItem();
    writeEndTag(inEnumeration_ ? gEnumeratedListText : gItemizedListText);
    writeEndline();
    inEnumeration_ = false;
    inItemized_ = false;
}

void EHTMLStream::finishPreformatted()
{
    if (!inPreformatted_)
        return;
    writeEndTag(gPreformattedText);
    writeEndline();
    inPreformatted_ = false;
}

void EHTMLStream::finishSpecialModes()
{
    finishList();
    finishPreformatted();
}
