// The LaTeX writer's operations. Letter texts are held back in a run so that
// a run spelling an operator name is written "\sin " in math; every other
// text flushes the run first. Style switches close the mode that is left
// before the new one opens, so braces and dollar signs always balance, and
// every block end brings the output back to the mode its block provides.
#include "export/ETeXStream.h"

#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/ERefSource.h"
#include "document/EStructComp.h"
#include "document/EStyleEntry.h"
#include "document/ETextComp.h"
#include "export/EStreamHandOver.h"
#include "export/TeXCharInfo.h"
#include "export/TeXNameInfo.h"
#include "framework/TTypeDescriptor.h"

#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>
#include <algorithm>
#include <cstring>

ETeXStream::ETeXStream() : ETeXStream(nullptr, QString(), QString()) {}

ETeXStream::ETeXStream(QTextStream* stream, const QString& baseName, const QString& directory)
    : stream_(stream), baseName_(QString(baseName).replace(' ', '_')), directory_(directory)
{
    pendingName_[0] = 0;
    // The tables are filled by the first writer, not at start-up: only a TeX
    // export reads them, and the first window does not wait for them. Once,
    // even should two writers be made on two threads at the same time.
    static const bool tablesFilled = [] {
        TeXCharInfo::init();
        TeXNameInfo::init();
        return true;
    }();
    (void)tablesFilled;
    for (ushort code = 0; code < 0x80; ++code) {
        const TeXCharInfo* info = TeXCharInfo::find(QChar(code));
        plainKind_[code] = kNotPlain;
        // Quotation marks keep their pairing state: never plain.
        if (!info || code < 0x20 || code == '"' || code == '\'' || info->textForm.size() != 1
            || info->textForm[0] != char(code))
            continue;
        if (info->mode != TeXCharInfo::kLetter)
            plainKind_[code] = kPlainMark;
        else
            plainKind_[code] = QChar::isLetterOrNumber(code) ? kPlainWord : kPlainLetter;
    }
}

ETeXStream::~ETeXStream()
{
    flushBuffer();
}

// Output

void ETeXStream::flushBuffer()
{
    if (bufferCount_ == 0)
        return;
    if (stream_ && !preambleDue_)
        EStreamHandOver::write(stream_, buffer_, bufferCount_, false);
    else
        collected_.append(buffer_, bufferCount_);
    bufferCount_ = 0;
}

void ETeXStream::putLong(const char* text, int length)
{
    while (length > 0) {
        if (bufferCount_ == kBufferSize)
            flushBuffer();
        const int n = std::min(length, kBufferSize - bufferCount_);
        std::memcpy(buffer_ + bufferCount_, text, size_t(n));
        bufferCount_ += n;
        putCount_ += n;
        text += n;
        length -= n;
    }
}

void ETeXStream::write(const char* text)
{
    flushName();
    put(text);
}

void ETeXStream::writeString(std::string const& s)
{
    flushName();
    if (!s.empty())
        baseForScript(s[0]);
    put(s);
}

void ETeXStream::writeCharacter(char c)
{
    baseForScript(c);
    put(c);
}

void ETeXStream::baseForScript(char next)
{
    if (next == ' ')
        return; // a blank changes nothing in math
    if (next == '\'') {
        primeBase();
        return;
    }
    const unsigned char script = next == '^' ? kSuperscript : next == '_' ? kSubscript : 0;
    if (!script) {
        scripts_ = 0;
        return;
    }
    // One superscript and one subscript per base: a second of a kind gets
    // an empty base of its own.
    if (currentMode_ == kMath && (scripts_ & script)) {
        put("{}");
        scripts_ = 0;
    }
}

void ETeXStream::primeBase()
{
    if (currentMode_ != kMath)
        return;
    // A prime is a superscript: after another superscript (an exponent, a
    // derivative's order) it gets a base of its own; primes in a row join
    // ("y''"), whoever wrote them.
    const bool afterPrime = lastByte() == '\'';
    if ((scripts_ & kSuperscript) && !afterPrime) {
        put("{}");
        scripts_ = 0;
    }
    scripts_ |= kSuperscript;
}

char ETeXStream::lastByte() const
{
    if (bufferCount_ > 0)
        return buffer_[bufferCount_ - 1];
    return collected_.isEmpty() ? 0 : collected_.back();
}

void ETeXStream::writeInt(int n)
{
    flushName();
    put(std::to_string(n));
}

void ETeXStream::flushName()
{
    if (pendingCount_ <= 0)
        return;
    const int length = pendingCount_;
    pendingName_[length] = 0;
    pendingCount_ = 0;
    if (currentMode_ == kMath && TeXNameInfo::isTeXName(pendingName_)) {
        put('\\');
        put(pendingName_, length);
        put(' ');
    } else {
        put(pendingName_, length);
    }
}

void ETeXStream::appendName(const std::string& text)
{
    const int length = int(text.size());
    if (pendingCount_ + length > kNameSize - 1)
        flushName();
    if (length > kNameSize - 1) {
        // Longer than any name: it can never be one.
        put(text);
        return;
    }
    std::memcpy(pendingName_ + pendingCount_, text.data(), size_t(length));
    pendingCount_ += length;
}

// Modes

void ETeXStream::enterMode(short mode)
{
    blockMode_ = mode;
    currentMode_ = mode;
    spacingState_ = 0;
}

void ETeXStream::closeStyle()
{
    if (currentMode_ == blockMode_)
        return;
    if (currentMode_ == kMath)
        closeInlineMath(false);
    else
        put('}');
    currentMode_ = blockMode_;
}

void ETeXStream::closeInlineMath(bool correction)
{
    // "$$" would open display math instead of an empty formula.
    if (putCount_ == mathOpenedAt_) {
        if (bufferCount_ > 0 && !formulaWrapped_) {
            --bufferCount_;
            --putCount_;
            mathOpenedAt_ = -1;
            return;
        }
        put("{}"); // the "$" was handed on already, or opens a macro's argument
    }
    put('$');
    if (formulaWrapped_) {
        put('}');
        formulaWrapped_ = false;
    }
    if (correction)
        put("\\/");
}

void ETeXStream::closeMathStyle()
{
    if (currentMode_ == kMath)
        return;
    put('}');
    currentMode_ = kMath;
}

void ETeXStream::flushQuote()
{
    inSingleQuote_ = false;
    inDoubleQuote_ = false;
}

void ETeXStream::switchStyle(short style)
{
    const bool inMath = groupDepth_ > 0 || blockMode_ == kMath;
    if (inMath) {
        if (currentMode_ != kMath)
            put('}');
    } else if (currentMode_ == kMath) {
        flushName();
        closeInlineMath(true);
    } else if (currentMode_ != blockMode_) {
        put('}');
    }
    const char* switches[] = {"", "\\em ", "\\bf ", "", "\\tt "};
    if (inMath) {
        if (style != kMath) {
            write("\\mbox{");
            if (style >= 0 && style <= 4)
                write(switches[style]);
        }
    } else if (style == kMath) {
        if (breakBeforeDue_) {
            breakBeforeDue_ = false;
            formulaWrapped_ = true;
            breaksWritten_ = true;
            put("\\tarvolinbreakbefore{");
        }
        put('$');
        mathOpenedAt_ = putCount_;
    } else if (style != blockMode_) {
        put('{');
        if (style == 0)
            write("\\rm ");
        else if (style > 0 && style <= 4)
            write(switches[style]);
    }
    currentMode_ = style;
}

// Groups

void ETeXStream::startGroup(bool brace)
{
    // A group right after "^" or "_" is that script's argument; the scripts
    // its base carries already are kept for its end.
    const char before = lastByte();
    const unsigned char script = !brace ? 0 : before == '^' ? kSuperscript : before == '_' ? kSubscript : 0;
    scriptGroups_.push_back(!brace ? kTransparent : script ? char(script | (scripts_ << 2)) : 0);
    if (brace)
        put('{');
    ++groupDepth_;
    currentMode_ = kMath;
    spacingState_ = 0;
}

void ETeXStream::endGroup(bool brace)
{
    flushName();
    if (currentMode_ != kMath) {
        put('}');
        currentMode_ = kMath;
    }
    if (brace)
        put('}');
    --groupDepth_;
    if (!scriptGroups_.empty()) {
        const unsigned char group = static_cast<unsigned char>(scriptGroups_.back());
        scriptGroups_.pop_back();
        // Without braces the group's last atom stays the base of what follows.
        if (group != kTransparent)
            scripts_ = group ? ((group & 3) | (group >> 2)) : 0;
    }
}

bool ETeXStream::getBraceFlag()
{
    const bool flag = braceFlag_;
    braceFlag_ = false;
    return flag;
}

bool ETeXStream::getDelimitFlag()
{
    const bool flag = delimitFlag_;
    delimitFlag_ = false;
    return flag;
}

// Components

void ETeXStream::writeComponent(ETextComp* c, bool delimit)
{
    if (c->isCharacter()) {
        const ushort code = c->getCharacter().unicode();
        const short style = c->getStyle();
        if (!writePlain(code, style))
            writeChar(code, style, delimit);
        return;
    }
    if (inVerbatim_)
        return; // a structure has no verbatim form; verbatim blocks hold only characters
    if (c->getStyle() != currentMode_) {
        flushName();
        switchStyle(c->getStyle());
        spacingState_ = 0;
    }
    flushName();
    c->exportToTeX(this);
    spacingState_ = 0;
    afterLetter_ = false;
}

namespace {

// Components that are a picture in the LaTeX text.
bool isPicture(const ETextComp* c)
{
    if (c->isCharacter())
        return false;
    const TTypeDescriptor kind = c->variety();
    return kind == gTagEPic || kind == gTagEP2d || kind == gTagEP3d || kind == gTagDraw;
}

bool isSpace(const ETextComp* c)
{
    return c->isCharacter() && c->getCharacter() == QChar(' ');
}

// Components that attach to what stands before them as its script.
bool isScript(const ETextComp* c)
{
    if (c->isCharacter())
        return false;
    const TTypeDescriptor kind = c->variety();
    return kind == gTagExpo || kind == gTagSubs || kind == gTagPrim;
}

} // namespace

void ETeXStream::sharePictureRoom(ETextComp* const* first, ETextComp* const* last)
{
    // A display is one line: its pictures share it. Each keeps some room
    // for the frame and array a plot puts around its picture.
    if (blockMode_ != kMath || groupDepth_ != 0)
        return;
    const auto pictures = std::count_if(first, last, isPicture);
    if (pictures < 2)
        return;
    flushName();
    pictureRoomShared_ = true;
    put("\\renewcommand{\\tarvolinroom}{\\dimexpr(\\linewidth-");
    put(std::to_string(3 * pictures));
    put("em)/");
    put(std::to_string(pictures));
    put("\\relax}");
}

bool ETeXStream::holdsPartNumber(const ETextComp* c)
{
    const auto* construct = c->isCharacter() ? nullptr : dynamic_cast<const EStructComp*>(c);
    if (!construct)
        return false;
    for (int i = 0; i < construct->getComponentListCount(); ++i) {
        const ECompList* list = construct->getComponentList(i);
        if (!list)
            continue;
        const std::vector<ETextComp*>& parts = list->getElements();
        ETextComp* const* at = parts.data();
        ETextComp* const* const end = at + parts.size();
        while (at != end) {
            ETextComp* const* digitsEnd = digitRunEnd(at, end);
            if (digitsEnd - at >= kLongNumber || holdsPartNumber(*at))
                return true;
            at = std::max(digitsEnd, at + 1);
        }
    }
    return false;
}

ETextComp* const* ETeXStream::breakAround(ETextComp* const* start, ETextComp* const* formula,
                                          ETextComp* const* last)
{
    breakBeforeDue_ = false;
    ETextComp* const* end = formula;
    bool holds = false;
    for (; end != last && (*end)->getStyle() == kMath; ++end)
        holds = holds || holdsPartNumber(*end);
    if (!holds)
        return nullptr;
    ETextComp* const* space = end;
    while (space != last && !(isSpace(*space) && (*space)->getStyle() != kMath))
        ++space;
    // A space that ends the paragraph ends no line.
    if (space != last && space + 1 == last)
        space = last;
    // A formula alone in its paragraph has no words to leave.
    if (formula == start && space == last)
        return nullptr;
    breakBeforeDue_ = true;
    return space == last ? nullptr : space;
}

// Most of a paragraph is the shared ASCII characters of one style, told by
// address: they go to the plain path with no call on the component. In
// running text a plain run is written as it comes: names are looked for only
// in math, so nothing there needs holding back.
void ETeXStream::writeComponents(ETextComp* const* first, ETextComp* const* last)
{
    openDisplay(first, last);
    sharePictureRoom(first, last);
    ETextComp* const* const start = first;
    const EStyleEntry* entry = nullptr;
    // Digit runs before this point were measured: none is long.
    ETextComp* const* digitsChecked = first;
    // The first space after a formula that may stand on a line of its own.
    ETextComp* const* breakAfter = nullptr;
    while (first != last) {
        ETextComp* c = *first;
        if (first == breakAfter) {
            writeComponent(c, false);
            write("\\tarvolinbreakafter ");
            breakAfter = nullptr;
            ++first;
            continue;
        }
        if (currentMode_ != kMath && blockMode_ == 0 && groupDepth_ == 0 && !inVerbatim_
            && c->getStyle() == kMath)
            breakAfter = breakAround(start, first, last);
        if (first >= digitsChecked) {
            ETextComp* const* digitsEnd = digitRunEnd(first, last);
            if (digitsEnd - first >= kLongNumber && !inVerbatim_ && !pendingHigh_) {
                writeDigits(first, digitsEnd);
                first = digitsEnd;
                continue;
            }
            digitsChecked = std::max(digitsEnd, first + 1);
        }
        if (!entry || !entry->ownsAscii(c)) {
            entry = c->isCharacter() ? static_cast<const ECharacterComp*>(c)->getStyleEntry() : nullptr;
            if (!entry || !entry->ownsAscii(c)) {
                const short pictures = pictureCount_;
                writeComponent(c, false);
                ++first;
                // Inline math breaks a line only after a relation or an
                // operator: pictures side by side in running text would stay
                // on one line however wide they are together. A break is
                // allowed after each, but not before a script of it; the
                // stretch before the break lets the line it ends fall short
                // (without it LaTeX would find the break too bad to take),
                // and the shrink after it takes the stretch back where no
                // line ends.
                if (pictureCount_ != pictures && first != last && !isScript(*first) && currentMode_ == kMath
                    && blockMode_ != kMath && groupDepth_ == 0)
                    write("\\hskip 0pt plus 1fil\\penalty0\\hskip 0pt plus -1fil ");
                continue;
            }
        }
        const ECharacterComp* ascii = entry->asciiComponents();
        ushort code = ushort(static_cast<const ECharacterComp*>(c) - ascii);
        const short style = entry->getId();
        unsigned char kind = plainKind_[code];
        if (kind != kNotPlain && style == currentMode_ && style != kMath && !inVerbatim_ && !pendingHigh_) {
            flushName();
            ushort written;
            for (;;) {
                put(char(code));
                written = code;
                afterLetter_ = kind == kPlainWord;
                if (++first == last || first == breakAfter || !entry->ownsAscii(*first))
                    break;
                code = ushort(static_cast<const ECharacterComp*>(*first) - ascii);
                kind = plainKind_[code];
                // A run of digits not yet measured may be a long number.
                if (kind == kNotPlain || (first >= digitsChecked && code >= '0' && code <= '9'))
                    break;
            }
            if (afterLetter_)
                noteBase(written, 1, false);
            continue;
        }
        if (!writePlain(code, style))
            writeChar(code, style, false);
        ++first;
    }
    // A formula that opened nothing leaves nothing due for the next paragraph.
    breakBeforeDue_ = false;
}

ETextComp* const* ETeXStream::digitRunEnd(ETextComp* const* first, ETextComp* const* last)
{
    const auto isDigit = [](const ETextComp* c) {
        if (!c->isCharacter())
            return false;
        const ushort code = c->getCharacter().unicode();
        return code >= '0' && code <= '9';
    };
    if (first == last || !isDigit(*first))
        return first;
    const short style = (*first)->getStyle();
    ETextComp* const* end = first + 1;
    while (end != last && isDigit(*end) && (*end)->getStyle() == style)
        ++end;
    return end;
}

void ETeXStream::writeListComponents(ETextComp* const* first, ETextComp* const* last, bool delimit)
{
    while (first != last) {
        ETextComp* const* digitsEnd = digitRunEnd(first, last);
        if (digitsEnd - first >= kLongNumber && !inVerbatim_ && !pendingHigh_) {
            writeDigits(first, digitsEnd);
            first = digitsEnd;
            continue;
        }
        for (digitsEnd = std::max(digitsEnd, first + 1); first != digitsEnd; ++first)
            writeComponent(*first, delimit);
    }
}

void ETeXStream::writeDigits(ETextComp* const* first, ETextComp* const* end)
{
    // Letters before the digits are a run of their own: no operator name
    // goes on into a number.
    flushName();
    const short style = (*first)->getStyle();
    if (style != currentMode_) {
        switchStyle(style);
        spacingState_ = 0;
    }
    digitsWritten_ = true;
    if (groupDepth_ > 0) {
        partDigitsWritten_ = true;
        put("\\tarvolinpartdigits{");
    } else {
        put("\\tarvolindigits{");
    }
    for (; first != end; ++first)
        put(char((*first)->getCharacter().unicode()));
    put('}');
    scripts_ = 0;
    // An apostrophe after a number belongs to it, as after a word; a mark
    // after it has no letter of its own to sit on.
    afterLetter_ = true;
    base_.putAt = -1;
}

void ETeXStream::writeComponent(QChar c, short style)
{
    if (!writePlain(c.unicode(), style))
        writeChar(c.unicode(), style, false);
}

void ETeXStream::writeQString(QString const& s)
{
    for (QChar c : s) {
        if (!writePlain(c.unicode(), 0))
            writeChar(c.unicode(), 0, false);
    }
}

void ETeXStream::writeLink(const QString& target, const QString& text)
{
    // A link without a text would leave nothing on the page to read.
    writeQString(text.trimmed().isEmpty() ? target : text);
}

void ETeXStream::writeVerbatim(uint code)
{
    if (code == '\n') {
        put('\n');
        verbatimTail_.clear();
        return;
    }
    if (code == '{' && verbatimTail_.size() >= 4
        && verbatimTail_.compare(verbatimTail_.size() - 4, 4, "\\end") == 0)
        put(' '); // "\end {verbatim}" does not end the environment
    std::string text;
    if (code == '\t' || (code >= 0x20 && code < 0x7F))
        text = std::string(1, char(code));
    else
        text = TeXCharInfo::visibleCode(code);
    put(text);
    verbatimTail_ += text;
    if (verbatimTail_.size() > 8)
        verbatimTail_.erase(0, verbatimTail_.size() - 8);
}

void ETeXStream::writeQuote(ushort code)
{
    flushName();
    if (currentMode_ == kMath) {
        // In math an apostrophe is a prime ("y''", "(f+g)'"); quotation
        // marks exist only in text, so they stand in a box.
        if (code == '\'') {
            primeBase();
            put('\'');
        } else {
            put(inDoubleQuote_ ? "\\mbox{''}" : "\\mbox{``}");
            inDoubleQuote_ = !inDoubleQuote_;
            scripts_ = 0;
        }
        afterLetter_ = false;
        return;
    }
    if (code == '"') {
        put(inDoubleQuote_ ? "''" : "``");
        inDoubleQuote_ = !inDoubleQuote_;
    } else if (afterLetter_) {
        // An apostrophe inside or after a word; it closes a quotation that
        // may be open, whose closing mark is the same.
        put('\'');
        inSingleQuote_ = false;
    } else {
        put(inSingleQuote_ ? "'" : "`");
        inSingleQuote_ = !inSingleQuote_;
    }
    afterLetter_ = false;
}

void ETeXStream::writeInvisible(const TeXCharInfo& info, short style)
{
    // The page shows nothing here, so nothing around it may change: no style
    // is switched for it (an empty "$$" or "\mbox{}" otherwise), a letter run
    // in math goes on across it (a name stays one), quotation marks pair as
    // without it. Only running text has a meaning to write.
    if (inVerbatim_ || style == kMath || currentMode_ == kMath || info.textForm.empty())
        return;
    flushName();
    put(info.textForm);
}

void ETeXStream::writeChar(uint code, short style, bool delimit)
{
    // Surrogate pairs are one character: the high half waits for the low one.
    if (QChar::isHighSurrogate(code)) {
        if (pendingHigh_)
            writeChar(0xFFFD, style, delimit);
        pendingHigh_ = ushort(code);
        return;
    }
    if (pendingHigh_) {
        const ushort high = pendingHigh_;
        pendingHigh_ = 0;
        if (QChar::isLowSurrogate(code))
            code = QChar::surrogateToUcs4(high, ushort(code));
        else
            writeChar(0xFFFD, style, delimit);
    } else if (QChar::isLowSurrogate(code)) {
        code = 0xFFFD;
    }

    const TeXCharInfo* info = code <= 0xFFFF ? TeXCharInfo::find(QChar(ushort(code))) : nullptr;
    if (info && info->mode == TeXCharInfo::kInvisible) {
        writeInvisible(*info, style);
        return;
    }
    if (info && info->mode == TeXCharInfo::kMark) {
        writeMark(*info, ushort(code), style);
        return;
    }
    // A mark LaTeX has no accent for: its letter shows without it, as the
    // page cannot show it, rather than as a code.
    if (!info
        && (QChar::category(code) == QChar::Mark_NonSpacing
            || QChar::category(code) == QChar::Mark_Enclosing))
        return;
    if (inVerbatim_) {
        writeVerbatim(code);
        return;
    }
    const unsigned char scripts = scripts_;
    scripts_ = 0;
    if (style != currentMode_) {
        flushName();
        switchStyle(style);
        spacingState_ = 0;
    }
    if (code == '"' || code == '\'') {
        scripts_ = scripts;
        writeQuote(ushort(code));
        return;
    }
    const bool math = currentMode_ == kMath;
    if (!info) {
        // Never "unknown": the code itself, visibly, in either mode.
        const std::string visible = "\\texttt{" + TeXCharInfo::visibleCode(code) + "}";
        write(math ? "\\mbox{" + visible + "}" : visible);
        if (math)
            spacingState_ = 0;
        afterLetter_ = false;
        return;
    }
    const std::string& text = math ? info->mathForm : info->textForm;
    if (const char* package = math ? info->mathPackage : info->textPackage)
        usePackage(package);
    if (info->mode == TeXCharInfo::kLetter) {
        appendName(text);
        afterLetter_ = QChar::isLetterOrNumber(code);
        if (afterLetter_ && int(text.size()) <= pendingCount_)
            noteBase(ushort(code), int(text.size()), true);
        return;
    }
    afterLetter_ = false;
    // A Greek letter carries a mark as a Latin one does.
    const bool base = info->mode == TeXCharInfo::kSymbol && QChar::isLetter(code);
    if (math) {
        spacingState_ = 0;
        if (info->mode == TeXCharInfo::kSpace) {
            // Math ignores blanks: a space the page shows is an explicit
            // word space, wherever it stands (text typed in an equation keeps
            // its words apart).
            write("\\ ");
            return;
        }
        if (info->mode == TeXCharInfo::kRelation && delimit) {
            write(" & ");
            put(text);
            put(" & ");
            return;
        }
        write(text);
        // A degree sign or a prime is a superscript of its own.
        scripts_ = text.rfind("{}^", 0) == 0 || text.rfind("{}'", 0) == 0 ? kSuperscript : 0;
        if (base)
            noteBase(ushort(code), int(text.size()), false);
        return;
    }
    write(text);
    if (base)
        noteBase(ushort(code), int(text.size()), false);
}

bool ETeXStream::takeBack(int length)
{
    if (bufferCount_ >= length) {
        bufferCount_ -= length;
        putCount_ -= length;
        return true;
    }
    // The rest went on before the buffer: it is still here while the body
    // is held for its preamble or collected in memory.
    const int rest = length - bufferCount_;
    if ((stream_ && !preambleDue_) || collected_.size() < rest)
        return false;
    collected_.chop(rest);
    bufferCount_ = 0;
    putCount_ -= length;
    return true;
}

namespace {

// The accent command on an argument.
std::string accented(const std::string& accent, const std::string& argument)
{
    return accent + "{" + argument + "}";
}

} // namespace

std::string ETeXStream::markedBase(bool math) const
{
    const TeXCharInfo* info = TeXCharInfo::find(QChar(base_.code));
    if (!info)
        return std::string();
    // Marks above and below the letter do not meet, so their order between
    // them does not matter; an accent command over a box of one below
    // would stand beside it, so those above go inside.
    std::vector<const TeXCharInfo*> marks;
    for (bool below : {false, true})
        for (int k = 0; k < base_.markCount; ++k)
            if (const TeXCharInfo* mark = TeXCharInfo::find(QChar(base_.marks[k])))
                if (mark->below == below)
                    marks.push_back(mark);
    const bool allText =
        std::all_of(marks.begin(), marks.end(), [](const TeXCharInfo* m) { return !m->textAccent.empty(); });
    const bool allMath =
        std::all_of(marks.begin(), marks.end(), [](const TeXCharInfo* m) { return !m->mathAccent.empty(); });
    // An accent above an i or a j replaces its dot.
    const bool dotless = !marks.empty() && !marks.front()->below && (base_.code == 'i' || base_.code == 'j');
    std::string text = dotless ? (base_.code == 'i' ? "\\i" : "\\j") : info->textForm;
    const std::string& textForm = info->textForm;
    // A symbol of math alone in running text ("$\\alpha $") is its command.
    const bool mathInText = textForm.size() > 2 && textForm.front() == '$' && textForm.back() == '$';
    // Math accents where they all have one and the letter stands in math, or
    // in text where one has no text form or the letter is a symbol of math.
    if (allMath && (math || !allText || mathInText)) {
        std::string formula = math         ? info->mathForm
                              : mathInText ? textForm.substr(1, textForm.size() - 2)
                                           : "\\mbox{" + text + "}";
        if (dotless && math)
            formula = base_.code == 'i' ? "\\imath " : "\\jmath ";
        for (const TeXCharInfo* mark : marks)
            formula = accented(mark->mathAccent, formula);
        return math ? formula : "$" + formula + "$";
    }
    for (const TeXCharInfo* mark : marks)
        text = mark->textAccent.empty() ? "$" + accented(mark->mathAccent, "\\mbox{" + text + "}") + "$"
                                        : accented(mark->textAccent, text);
    if (!math)
        return text;
    // A math letter is italic: in the box that takes the text accent too.
    const bool italic = base_.code < 0x80 && QChar::isLetter(base_.code);
    return "\\mbox{" + std::string(italic ? "\\itshape " : "") + text + "}";
}

void ETeXStream::writeMark(const TeXCharInfo& info, ushort code, short style)
{
    // Verbatim text has no accents: its letter shows without it.
    if (inVerbatim_)
        return;
    const bool onBase =
        base_.putAt == putCount_ && base_.runAt == pendingCount_ && base_.depth == groupDepth_
        && base_.length > 0 && base_.markCount < kMaxMarks
        && (base_.inRun ? pendingCount_ >= base_.length
                        : pendingCount_ == 0 && (bufferCount_ >= base_.length || !stream_ || preambleDue_));
    if (onBase) {
        // In the letter's own mode, whatever the mark's style: the page sets
        // the accent on the letter.
        base_.marks[base_.markCount++] = code;
        const std::string text = markedBase(currentMode_ == kMath);
        bool placed = false;
        if (base_.inRun) {
            pendingCount_ -= base_.length;
            placed = true;
        } else {
            placed = takeBack(base_.length);
        }
        if (placed) {
            const int marks = base_.markCount;
            MarkBase kept = base_;
            if (int(text.size()) < kNameSize - 1 && base_.inRun) {
                appendName(text);
                noteBase(kept.code, int(text.size()), true);
            } else {
                flushName();
                put(text);
                noteBase(kept.code, int(text.size()), false);
            }
            std::copy(kept.marks, kept.marks + marks, base_.marks);
            base_.markCount = marks;
            if (text.find("\\tarvolinogonek") != std::string::npos)
                ogonekWritten_ = true;
            return;
        }
        --base_.markCount;
    }
    // Nothing to sit on (the start of a run, a space, an operator): the
    // accent over nothing, as the screen draws the mark alone.
    const unsigned char scripts = scripts_;
    if (style != currentMode_) {
        flushName();
        switchStyle(style);
        spacingState_ = 0;
    }
    const bool math = currentMode_ == kMath;
    write(math ? info.mathForm : info.textForm);
    if (info.textAccent == "\\tarvolinogonek")
        ogonekWritten_ = true;
    scripts_ = math ? 0 : scripts;
    afterLetter_ = false;
}

// Document frame

void ETeXStream::writePreamble(bool pageNumbers, long firstPage)
{
    // Written at the end, when the body has shown what it needs.
    flushBuffer();
    preambleDue_ = true;
    pageNumbers_ = pageNumbers;
    firstPage_ = firstPage;
}

namespace {

// The packages every export loads, in their order.
const char* const kBasePackages[] = {"amsfonts", "eucal", "multicol", "graphicx"};

// Pictures keep their size unless they are wider than most of the line
// (leaving room for a frame or an array around them and for words before
// them on the line) or taller than most of a page; then they are scaled
// down to fit, keeping their proportions. The widest a picture may be is
// \tarvolinroom: a display with several pictures side by side gives each its
// share of the line.
const char* const kPictureMacro =
    "\\newsavebox{\\tarvolinbox}\n"
    "\\newcommand{\\tarvolinroom}{0.85\\linewidth}\n"
    "\\newcommand{\\tarvolinpicture}[2][1]{\\sbox{\\tarvolinbox}{\\includegraphics[scale=#1]{#2}}%\n"
    "\\ifdim\\wd\\tarvolinbox>\\tarvolinroom\\relax"
    "\\sbox{\\tarvolinbox}{\\resizebox{\\tarvolinroom}{!}{\\usebox{\\tarvolinbox}}}\\fi%\n"
    "\\ifdim\\ht\\tarvolinbox>0.7\\textheight\\relax"
    "\\sbox{\\tarvolinbox}{\\resizebox{!}{0.7\\textheight}{\\usebox{\\tarvolinbox}}}\\fi%\n"
    "\\usebox{\\tarvolinbox}}\n";

// A label whose \ref reads its first argument: the text the screen shows
// for the label, where LaTeX would give its bare counter ("1" for "(1)",
// and nothing sensible for an item numbered by hand).
const char* const kLabelMacro = "\\makeatletter\n"
                                "\\newcommand{\\tarvolinlabel}[2]{\\def\\@currentlabel{#1}\\label{#2}}\n"
                                "\\makeatother\n";

// An ogonek under its letter's right end: the document's font encoding has
// no ogonek, so the hook is the cedilla's, turned over.
const char* const kOgonekMacro = "\\newcommand{\\tarvolinogonek}[1]{\\leavevmode\\setbox0\\hbox{#1}"
                                 "\\ooalign{\\unhcopy0\\crcr\\hss\\reflectbox{\\char24}}}\n";

// A long number: its digits with a break allowed between each two, at the
// cost TeX gives a hyphen, so that a line of running text breaks inside the
// number only where it would break a word too. No mark is set at the break:
// every character on the page is a digit of the number. A justified line of
// digits alone has no space to stretch and would end up to a digit short
// or long: a trace of stretch between the digits lets it end at the margin.
const char* const kDigitsMacro = "\\makeatletter\n"
                                 "\\newcommand{\\tarvolindigits}[1]{\\tarvolin@digits#1\\relax}\n"
                                 "\\def\\tarvolin@digits#1#2{#1\\ifx\\relax#2\\else"
                                 "\\nobreak\\hskip\\z@\\@plus.03em\\penalty\\hyphenpenalty"
                                 "\\expandafter\\tarvolin@digits\\expandafter#2\\fi}\n"
                                 "\\makeatother\n";

// A long number in a part of a formula (a fraction's numerator or
// denominator, a radicand, an array's or a table's cell, a script), where TeX
// breaks no line: in the part's own style exactly as before when it fits in
// 0.8 of the line; wider, as a block of lines of that width in the same
// style, broken between any two digits and centred on the axis, which the
// fraction, root or cell holds as it would hold one line. The other fifth of
// the line is left for the root sign, the brackets, the other cells and what
// stands before the construct. A block reads better than the number scaled
// to fit, whose digits would be too small to read past a hundred or so; its
// lines are full but for the last, which is centred under them as the part
// itself is centred, so that the block reads as one number.
const char* const kPartDigitsMacro =
    "\\makeatletter\n"
    "\\newsavebox{\\tarvolinpart}\n"
    "\\newcommand{\\tarvolinpartdigits}[1]{\\ifmmode\\mathpalette\\tarvolin@mathpart{#1}"
    "\\else\\tarvolin@textpart{#1}\\fi}\n"
    "\\def\\tarvolin@mathpart#1#2{\\sbox{\\tarvolinpart}{$\\m@th#1#2$}%\n"
    "\\ifdim\\wd\\tarvolinpart>0.8\\linewidth\\relax"
    "\\parbox[c]{0.8\\linewidth}{\\centering$\\m@th#1\\tarvolindigits{#2}$}\\else#2\\fi}\n"
    "\\def\\tarvolin@textpart#1{\\sbox{\\tarvolinpart}{#1}%\n"
    "\\ifdim\\wd\\tarvolinpart>0.8\\linewidth\\relax"
    "\\parbox[c]{0.8\\linewidth}{\\centering\\tarvolindigits{#1}}\\else#1\\fi}\n"
    "\\makeatother\n";

// A formula of running text holding such a block, which fills most of a
// line: the words before it, or those after it up to the first space, leave
// a line that TeX could only stretch far past its limit, and it would run a
// line past the margin instead. Around such a formula the line may end
// raggedly: before it and at the first space after it, a glue that
// stretches without limit for the line that ends there, a break so costly
// that TeX takes it only where no other break sets the lines, and the
// glue's stretch taken back, which vanishes at the start of the next line.
// Only TeX knows whether a block was set: the formula is measured as it
// stands and with every long number whole, as the part's macro sets a
// number that fits, and it is narrower as it stands only where a block
// took a number's place; then it is set anew, so that it still breaks
// after its relations. Without a block nothing is added, and the paragraph
// breaks exactly as before: a break open to TeX's first pass, which neither
// hyphenates nor stretches a line much, would be taken where the second
// pass breaks a word or breaks after the formula's relation.
const char* const kBreakAroundMacros =
    "\\makeatletter\n"
    "\\newsavebox{\\tarvolinformula}\n"
    "\\newsavebox{\\tarvolinwhole}\n"
    "\\newif\\iftarvolin@block\n"
    "\\newcommand{\\tarvolin@wholedigits}[1]{\\ifmmode\\mathpalette\\@secondoftwo{#1}\\else#1\\fi}\n"
    "\\newcommand{\\tarvolin@raggedbreak}"
    "{\\hskip\\z@\\@plus1fil\\penalty9999\\hskip\\z@\\@plus-1fil\\relax}\n"
    "\\newcommand{\\tarvolinbreakbefore}[1]{\\sbox{\\tarvolinformula}{#1}%\n"
    "\\sbox{\\tarvolinwhole}{\\let\\tarvolinpartdigits\\tarvolin@wholedigits#1}%\n"
    "\\ifdim\\wd\\tarvolinwhole>\\wd\\tarvolinformula\\global\\tarvolin@blocktrue\\tarvolin@raggedbreak"
    "\\else\\global\\tarvolin@blockfalse\\fi#1}\n"
    "\\newcommand{\\tarvolinbreakafter}{\\iftarvolin@block\\tarvolin@raggedbreak\\fi}\n"
    "\\makeatother\n";

// A display or numbered equation holding a long number: as LaTeX sets it
// when it fits the line; wider, as centred lines of the same formula in
// display style, which may break inside the number (and after a relation or
// an operator, as inline math does), the equation's number at the end of
// the last line, which never breaks before it. A display cannot break a
// line, and scaled to the line the digits of a number of hundreds would be
// too small to read.
const char* const kMeasuredDisplayMacros =
    "\\newsavebox{\\tarvolinline}\n"
    "\\newcommand{\\tarvolindisplay}[1]{\\sbox{\\tarvolinline}{$\\displaystyle#1$}%\n"
    "\\ifdim\\wd\\tarvolinline>\\linewidth\\begin{center}$\\displaystyle#1$\\end{center}"
    "\\else\\[#1\\]\\fi}\n"
    "\\newcommand{\\tarvolinequation}[2]{\\sbox{\\tarvolinline}{$\\displaystyle#1$}%\n"
    "\\ifdim\\wd\\tarvolinline>\\linewidth\\begin{center}\\refstepcounter{equation}#2"
    "$\\displaystyle#1$\\nobreak\\quad\\hfill\\mbox{(\\theequation)}\\end{center}%\n"
    "\\else\\begin{equation}#1#2\\end{equation}\\fi}\n";

} // namespace

QByteArray ETeXStream::preamble() const
{
    QByteArray text("\\documentclass{article}\n");
    for (const char* package : kBasePackages)
        text += QByteArray("\\usepackage{") + package + "}\n";
    for (const std::string& package : usedPackages()) {
        if (std::find_if(std::begin(kBasePackages), std::end(kBasePackages),
                         [&](const char* base) { return package == base; })
            == std::end(kBasePackages))
            text += QByteArray("\\usepackage{") + package.c_str() + "}\n";
    }
    if (pictureCount_ > 0 || pictureRoomShared_)
        text += kPictureMacro;
    if (labelsWritten_)
        text += kLabelMacro;
    if (ogonekWritten_)
        text += kOgonekMacro;
    if (digitsWritten_)
        text += kDigitsMacro;
    if (partDigitsWritten_)
        text += kPartDigitsMacro;
    if (breaksWritten_)
        text += kBreakAroundMacros;
    if (displaysMeasured_)
        text += kMeasuredDisplayMacros;
    text += "\\begin{document}\n";
    if (!pageNumbers_)
        text += "\\pagestyle{empty}\n";
    else if (firstPage_ != 1)
        text += "\\setcounter{page}{" + QByteArray::number(qlonglong(firstPage_)) + "}\n";
    return text;
}

void ETeXStream::endDocument()
{
    flushBlock();
    write("\\end{document}");
    flushBuffer();
    if (preambleDue_) {
        preambleDue_ = false;
        const QByteArray whole = preamble() + collected_;
        if (stream_) {
            collected_.clear();
            EStreamHandOver::write(stream_, whole.constData(), whole.size(), false);
        } else {
            collected_ = whole;
        }
    }
    if (stream_)
        stream_->flush();
}

void ETeXStream::writeLabel(ERefSource* source)
{
    if (!source || !source->hasDependents())
        return;
    labelsWritten_ = true;
    write("\\tarvolinlabel{");
    put(labelText(source));
    put("}{");
    put(labelKey(source));
    put("} ");
}

std::string ETeXStream::labelText(const ERefSource* source)
{
    // The formats make labels of digits, points and parentheses; a text
    // read from a file is replaced at the first numbering, but until then
    // nothing else may reach an argument.
    std::string text;
    if (!source)
        return text;
    for (QChar c : source->getText()) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '.' || u == '('
            || u == ')' || u == '-')
            text += char(u);
    }
    return text;
}

void ETeXStream::alignCounter(const char* counter, int number, int& running)
{
    // Each environment steps its counter before it shows it: to show n,
    // the counter is set to n - 1.
    if (number > 0 && number != running + 1) {
        write("\\setcounter{");
        put(counter);
        put("}{");
        put(std::to_string(number - 1));
        put('}');
        put('\n');
        running = number;
        return;
    }
    ++running;
}

// Blocks

void ETeXStream::startParagraph(bool indent)
{
    flushBlock();
    write("\\par");
    if (!indent)
        write("\\noindent");
    put('\n');
    enterMode(0);
}

void ETeXStream::endParagraph()
{
    flushName();
    flushQuote();
    closeStyle();
    put('\n');
}

void ETeXStream::startTitle()
{
    flushBlock();
    write("\\vskip 1in");
    put('\n');
    write("\\begin{center}");
    put('\n');
    write("{\\Huge ");
    // A title is running text whatever block came before it.
    enterMode(0);
}

void ETeXStream::endTitle()
{
    flushName();
    flushQuote();
    closeStyle();
    flushName();
    put('}');
    put('\n');
    write("\\end{center}");
    put('\n');
    write("\\vskip 1in");
    put('\n');
}

void ETeXStream::startSection(ERefSource* source)
{
    flushBlock();
    alignCounter("section", labelText(source).empty() ? 0 : source->getSectionCode().section,
                 sectionCounter_);
    // An empty short title: the heading is then only set, never moved to
    // the marks and the contents, where a fragile command of a construct in
    // it (a table's \\hline) would stop LaTeX.
    write("\\section[]{");
    enterMode(2);
}

void ETeXStream::endSection(ERefSource* source)
{
    flushName();
    flushQuote();
    closeStyle();
    flushName();
    put('}');
    put('\n');
    writeLabel(source);
}

void ETeXStream::startSubsection()
{
    flushBlock();
    write("\\subsection*{");
    enterMode(2);
}

void ETeXStream::endSubsection()
{
    flushName();
    flushQuote();
    closeStyle();
    flushName();
    put('}');
    put('\n');
}

void ETeXStream::startEquation(ERefSource* source)
{
    flushVerbatim();
    alignCounter("equation", labelText(source).empty() ? 0 : source->getSectionCode().equation,
                 equationCounter_);
    pendingDisplay_ = Display::kEquation;
    enterMode(kMath);
}

void ETeXStream::endEquation(ERefSource* source)
{
    openDisplay(nullptr, nullptr);
    flushName();
    flushQuote();
    closeMathStyle();
    if (measuredDisplay_) {
        // The label goes in apart, to be set once however the equation is.
        put("}{");
        writeLabel(source);
        put('}');
    } else {
        writeLabel(source);
        write("\\end{equation}");
    }
    measuredDisplay_ = false;
    put('\n');
}

void ETeXStream::startEquationArray()
{
    flushBlock();
    write("\\begin{eqnarray*}");
    enterMode(kMath);
}

void ETeXStream::endEquationArray()
{
    flushName();
    flushQuote();
    closeMathStyle();
    write("\\end{eqnarray*}");
    put('\n');
}

void ETeXStream::startDisplayed()
{
    flushVerbatim();
    pendingDisplay_ = Display::kPlain;
    enterMode(kMath);
}

void ETeXStream::endDisplayed()
{
    openDisplay(nullptr, nullptr);
    flushName();
    flushQuote();
    closeMathStyle();
    write(measuredDisplay_ ? "}" : "\\]");
    measuredDisplay_ = false;
    put('\n');
}

void ETeXStream::openDisplay(ETextComp* const* first, ETextComp* const* last)
{
    if (pendingDisplay_ == Display::kNone)
        return;
    const bool equation = pendingDisplay_ == Display::kEquation;
    pendingDisplay_ = Display::kNone;
    measuredDisplay_ = false;
    for (ETextComp* const* at = first; at != last && !measuredDisplay_;) {
        ETextComp* const* end = digitRunEnd(at, last);
        measuredDisplay_ = end - at >= kLongNumber;
        at = std::max(end, at + 1);
    }
    if (measuredDisplay_) {
        displaysMeasured_ = true;
        write(equation ? "\\tarvolinequation{" : "\\tarvolindisplay{");
    } else {
        write(equation ? "\\begin{equation}" : "\\[");
    }
}

// A verbatim block closes every open list: verbatim cannot stand inside a
// list item's argument-free text without breaking the nesting of a sub-list.
void ETeXStream::startVerbatim()
{
    if (inVerbatim_)
        return;
    flushBlock();
    write("\\begin{verbatim}");
    put('\n');
    inVerbatim_ = true;
    verbatimTail_.clear();
}

void ETeXStream::endVerbatim()
{
    flushQuote();
    put('\n');
    verbatimTail_.clear();
}

// Lists

void ETeXStream::startListItem(bool itemize, const ERefSource* source)
{
    flushVerbatim();
    flushQuote();
    const bool otherOpen = itemize ? inEnumeration_ : inItemized_;
    flushSubitemize();
    flushSubenumerate();
    if (otherOpen) {
        flushItemize();
        flushEnumerate();
        flushVerbatim();
    }
    if (itemize) {
        openItem(true, inItemized_, std::string());
        return;
    }
    // An enumerate numbers its items 1, 2, 3 while the screen starts again
    // after an equation that stands between them in the same list: an item
    // whose number LaTeX would not show gets the screen's by hand.
    if (!inEnumeration_)
        itemCounter_ = 0;
    std::string label = labelText(source);
    const int number = source ? source->getSectionCode().enumeration : 0;
    if (label.empty() || (label == std::to_string(number) + "." && number == itemCounter_ + 1)) {
        label.clear();
        ++itemCounter_;
    }
    openItem(false, inEnumeration_, label);
}

void ETeXStream::startSubListItem(bool itemize, const ERefSource* source)
{
    flushVerbatim();
    flushQuote();
    if (itemize ? inSubEnumeration_ : inSubItemized_) {
        flushSubitemize();
        flushSubenumerate();
    }
    // LaTeX marks a nested item "(a)", the screen "1.1.": its own text.
    openItem(itemize, itemize ? inSubItemized_ : inSubEnumeration_,
             itemize ? std::string() : labelText(source));
}

void ETeXStream::openItem(bool itemize, bool& open, const std::string& label)
{
    enterMode(0);
    if (!open) {
        write(itemize ? "\\begin{itemize}" : "\\begin{enumerate}");
        put('\n');
        open = true;
    }
    if (label.empty()) {
        write("\\item ");
    } else {
        write("\\item[");
        put(label);
        put("] ");
    }
    afterLetter_ = false;
}

void ETeXStream::startItemized()
{
    startListItem(true, nullptr);
}

void ETeXStream::startEnumerated(ERefSource* source)
{
    startListItem(false, source);
    writeLabel(source);
}

void ETeXStream::startSubitemized()
{
    startSubListItem(true, nullptr);
}

void ETeXStream::startSubenumerated(ERefSource* source)
{
    startSubListItem(false, source);
    writeLabel(source);
}

void ETeXStream::endItem()
{
    flushName();
    closeStyle();
    put('\n');
}

namespace {

void closeEnvironment(bool& flag, ETeXStream* out, const char* end)
{
    if (!flag)
        return;
    out->writeString(end);
    out->writeEndline();
    flag = false;
}

} // namespace

void ETeXStream::flushItemize()
{
    closeEnvironment(inItemized_, this, "\\end{itemize}");
}

void ETeXStream::flushSubitemize()
{
    closeEnvironment(inSubItemized_, this, "\\end{itemize}");
}

void ETeXStream::flushEnumerate()
{
    closeEnvironment(inEnumeration_, this, "\\end{enumerate}");
}

void ETeXStream::flushSubenumerate()
{
    closeEnvironment(inSubEnumeration_, this, "\\end{enumerate}");
}

void ETeXStream::flushVerbatim()
{
    closeEnvironment(inVerbatim_, this, "\\end{verbatim}");
}

void ETeXStream::flushSubblock()
{
    flushSubitemize();
    flushSubenumerate();
}

void ETeXStream::flushBlock()
{
    flushSubitemize();
    flushSubenumerate();
    flushItemize();
    flushEnumerate();
    flushVerbatim();
}

// References and pictures

std::string ETeXStream::labelKey(const ERefSource* label)
{
    auto found = keys_.constFind(label);
    if (found != keys_.constEnd())
        return *found;
    const ESectionCode code = label->getSectionCode();
    QByteArray base = QByteArray::number(code.section);
    if (code.equation > 0)
        base += "." + QByteArray::number(code.equation);
    QByteArray key = base;
    for (int n = 2; usedKeys_.contains(key); ++n)
        key = base + "-" + QByteArray::number(n);
    usedKeys_.insert(key);
    std::string result = key.toStdString();
    keys_.insert(label, result);
    return result;
}

void ETeXStream::writeReference(ERefSource* target, bool orphan)
{
    if (orphan) {
        writeQString(target->getLabelText());
        return;
    }
    flushName();
    write("\\ref{");
    target->exportLabelText(this);
    put('}');
}

void ETeXStream::writePicture(const QPixmap& picture, bool scaled)
{
    ++pictureCount_;
    // Only letters, digits, "-" and "_" reach the file name, so the name is
    // safe both as a path and inside \\includegraphics. The "-tex-" keeps
    // the files apart from those of an HTML export of the same name.
    QString name;
    for (QChar c : baseName_) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-'
            || u == '_')
            name += c;
    }
    if (name.isEmpty())
        name = QStringLiteral("picture");
    name += QStringLiteral("-tex-") + QString::number(pictureCount_);
    const QString path = directory_ + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool existed = !directory_.isEmpty() && QFileInfo::exists(path);
    const bool saved = !directory_.isEmpty() && !picture.isNull() && picture.save(path);
    if (!saved) {
        failedPictures_.append(path);
        write("\\fbox{missing picture ");
        put(name.replace(QLatin1Char('_'), QLatin1String("\\_")).toLatin1().constData());
        put('}');
        return;
    }
    if (existed)
        replacedPictures_.append(path);
    usePackage("graphicx");
    write("\\tarvolinpicture");
    if (scaled)
        write("[0.5]");
    write("{");
    put(name.toLatin1().constData());
    write("}");
}
