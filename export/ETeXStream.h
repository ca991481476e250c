// The LaTeX writer: a document and its elements write themselves into it as
// one LaTeX source file. It keeps what LaTeX source needs from one element to
// the next: the mode the current block provides and the mode the output
// stands in (text, a style group, math), the list and verbatim environments
// still open, the depth of math groups, open quotation marks, a letter run
// held back to be recognised as an operator name, the two one-shot flags of
// component lists and the pictures written so far. Output is 7-bit ASCII.
// The preamble follows from what the document uses (a package for every
// command written, the picture macro when there are pictures), so the body
// is held until the document ends and then handed on behind its preamble.
#pragma once

#include "document/ETeXWriter.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstring>
#include <string>
#include <vector>

class ERefSource;
class ETextComp;
class TeXCharInfo;
class QTextStream;

class ETeXStream : public ETeXWriter {
public:
    // Collects the text in memory (read it with text()); pictures cannot be
    // saved and get their placeholder.
    ETeXStream();
    // Writes into the text stream; pictures are named after the base name
    // ("notes-tex-1.png", so that no other export's pictures are replaced)
    // and saved in the directory.
    ETeXStream(QTextStream* stream, const QString& baseName, const QString& directory);
    ~ETeXStream() override;

    void writePreamble(bool pageNumbers, long firstPage) override;
    void endDocument() override;

    void writeString(std::string const& s) override;
    void writeCharacter(char c) override;
    void writeInt(int n) override;
    void writeEndline() override { put('\n'); }
    void writeQString(QString const& s) override;
    void writeComponent(ETextComp* c, bool delimit) override;
    void writeComponent(QChar c, short style) override;
    void writeComponents(ETextComp* const* first, ETextComp* const* last) override;
    // A long number among them goes through the macro for a number in a part
    // of a formula (see writeDigits).
    void writeListComponents(ETextComp* const* first, ETextComp* const* last, bool delimit) override;
    void flushName() override;
    void flushBuffer();

    void startGroup(bool brace) override;
    void endGroup(bool brace) override;
    void setBraceFlag() override { braceFlag_ = true; }
    void setDelimitFlag() override { delimitFlag_ = true; }
    bool getBraceFlag() override;
    bool getDelimitFlag() override;

    void startTitle() override;
    void endTitle() override;
    void startSection(ERefSource* source) override;
    void endSection(ERefSource* source) override;
    void startSubsection() override;
    void endSubsection() override;
    void startParagraph(bool indent) override;
    void endParagraph() override;
    void startEnumerated(ERefSource* source) override;
    void startSubenumerated(ERefSource* source) override;
    void startItemized() override;
    void startSubitemized() override;
    void endItem() override;
    void startDisplayed() override;
    void endDisplayed() override;
    void startEquation(ERefSource* source) override;
    void endEquation(ERefSource* source) override;
    void startEquationArray() override;
    void endEquationArray() override;
    void startVerbatim() override;
    void endVerbatim() override;
    // A flow's end closes its lists and verbatim block, so that none runs
    // into a column break or out of a column.
    void endLists() override { flushBlock(); }

    void flushItemize();
    void flushSubitemize();
    void flushEnumerate();
    void flushSubenumerate();
    void flushVerbatim();
    void flushSubblock();
    void flushBlock();
    void flushQuote();

    // "\ref{key}" for a label that the export also writes, which LaTeX
    // reads as the label's text on the screen; the text of an orphan label,
    // which has no paragraph and so no \label to point at.
    void writeReference(ERefSource* target, bool orphan) override;
    // The key under which the label is written and referred to: the section
    // number and, after the first numbered equation, "." and the equation
    // number. Labels whose numbers agree get "-2", "-3"... in the order the
    // export meets them, so every reference resolves to its own label.
    std::string labelKey(const ERefSource* label) override;
    // The display text; a link without one shows its target.
    void writeLink(const QString& target, const QString& text) override;
    void writePicture(const QPixmap& picture, bool scaled) override;

    const QString& getBaseName() const override { return baseName_; }
    const QString& getFolder() const override { return directory_; }

    // What was written, when the writer collects in memory (everything up
    // to the last hand-over plus the buffer).
    QByteArray text() const { return collected_ + QByteArray(buffer_, bufferCount_); }
    // Picture files that could not be saved (a placeholder box stands in the
    // text) and files that the export replaced, for the export to report.
    const QStringList& failedPictures() const { return failedPictures_; }
    const QStringList& replacedPictures() const { return replacedPictures_; }

private:
    static constexpr int kBufferSize = 4096;
    static constexpr int kNameSize = 64;
    static constexpr short kMath = 3;

    // Every byte passes here: kept inline.
    void put(char c)
    {
        if (bufferCount_ == kBufferSize)
            flushBuffer();
        buffer_[bufferCount_++] = c;
        ++putCount_;
    }
    void put(const char* text) { put(text, int(std::strlen(text))); }
    void put(const std::string& text) { put(text.data(), int(text.size())); }
    void put(const char* text, int length)
    {
        // Names, commands and words are short and nearly always fit.
        if (length <= kBufferSize - bufferCount_) {
            std::memcpy(buffer_ + bufferCount_, text, size_t(length));
            bufferCount_ += length;
            putCount_ += length;
            return;
        }
        putLong(text, length);
    }
    void putLong(const char* text, int length);
    // Flushes the name, then puts the text.
    void write(const char* text);
    void write(const std::string& text)
    {
        flushName();
        put(text);
    }
    void appendName(const std::string& text);
    // Gives a script about to be written a base of its own when the last
    // thing written may carry one already.
    void baseForScript(char next);
    // The same for a prime about to be written, which then counts as the
    // superscript the last thing written carries.
    void primeBase();
    // The last byte written (0 when nothing was).
    char lastByte() const;
    void enterMode(short mode);
    void closeStyle();
    void closeMathStyle();
    void switchStyle(short style);
    // Closes inline math, with an italic correction when text follows.
    void closeInlineMath(bool correction);
    // The preamble for what the body used.
    QByteArray preamble() const;
    // "\tarvolinlabel{text}{key} " for a label something refers to: a
    // \label whose \ref reads the label's text on the screen, "(2)" for an
    // equation, "3." for an item, rather than LaTeX's bare counter.
    void writeLabel(ERefSource* source);
    // The label's text on the screen as it may stand in an argument (an
    // item's optional one included): the characters of numbers and their
    // marks only; empty for a label not yet numbered.
    static std::string labelText(const ERefSource* source);
    // Sets a LaTeX counter to show the screen's number next, when LaTeX's
    // own count would show another; running is the writer's copy of the
    // counter, which follows.
    void alignCounter(const char* counter, int number, int& running);
    void writeChar(uint code, short style, bool delimit);
    // A character of the table's invisible kind (style is its own).
    void writeInvisible(const TeXCharInfo& info, short style);
    // A combining mark: the accent on the character written just before it
    // (see MarkBase), else the accent alone.
    void writeMark(const TeXCharInfo& info, ushort code, short style);
    // The character just written may carry a combining mark: its text is
    // the last length bytes of the letter run (inRun) or of the output.
    void noteBase(ushort code, int length, bool inRun)
    {
        base_.putAt = putCount_;
        base_.runAt = pendingCount_;
        base_.depth = groupDepth_;
        base_.length = length;
        base_.inRun = inRun;
        base_.code = code;
        base_.markCount = 0;
    }
    // The base's text with its marks, in math or running text.
    std::string markedBase(bool math) const;
    // Takes the last bytes put back out of the output, when they have not
    // been handed to the stream yet; false (and nothing taken) otherwise.
    bool takeBack(int length);
    // Running text is mostly letters, digits, spaces and punctuation that
    // LaTeX takes as they are: those skip the general path (surrogates,
    // styles, quotes, math spacing) with one table look-up. False when the
    // character needs the general path.
    bool writePlain(ushort code, short style)
    {
        if (code >= 0x80 || style != currentMode_ || currentMode_ == kMath || inVerbatim_ || pendingHigh_)
            return false;
        const unsigned char kind = plainKind_[code];
        if (kind == kNotPlain)
            return false;
        if (kind == kPlainMark) {
            flushName();
            put(char(code));
            afterLetter_ = false;
            return true;
        }
        // A letter run may still spell a name once math follows: held back
        // like any other letter text.
        if (pendingCount_ >= kNameSize - 1)
            flushName();
        pendingName_[pendingCount_++] = char(code);
        afterLetter_ = kind == kPlainWord;
        if (afterLetter_)
            noteBase(code, 1, true);
        return true;
    }
    // Before the components of a display: when several are pictures, each
    // may take only its share of the line (\tarvolinroom, local to the
    // display).
    void sharePictureRoom(ETextComp* const* first, ETextComp* const* last);
    void writeVerbatim(uint code);
    void writeQuote(ushort code);
    // An item of the list, with its label source (null for itemized ones).
    void startListItem(bool itemize, const ERefSource* source);
    void startSubListItem(bool itemize, const ERefSource* source);
    // A new item, opening the list environment first when open is false;
    // a label given stands in place of the one LaTeX would make.
    void openItem(bool itemize, bool& open, const std::string& label);
    // The end of the run of digits of one style that starts at first (first
    // itself when it is no digit).
    static ETextComp* const* digitRunEnd(ETextComp* const* first, ETextComp* const* last);
    // A construct that holds a long number in one of its parts, however deep.
    static bool holdsPartNumber(const ETextComp* c);
    // A long number, in \tarvolindigits, which lets a line break between
    // any two of its digits; inside a group (a fraction's part, a radicand,
    // a cell, a script), where TeX breaks no line, in \tarvolinpartdigits,
    // which sets it as a block of lines when it is too wide.
    void writeDigits(ETextComp* const* first, ETextComp* const* end);
    // Before a formula of running text (from formula to the first
    // component of another style) that holds a long number in a part and
    // has words before or after it in its paragraph (from start to last):
    // has it open through the macro that may break the line before it, and
    // answers the first space after it, where the line may break too (null
    // for none).
    ETextComp* const* breakAround(ETextComp* const* start, ETextComp* const* formula, ETextComp* const* last);
    // Writes the opening of the display started last, now that its
    // components tell whether it holds a long number.
    void openDisplay(ETextComp* const* first, ETextComp* const* last);

    // How each ASCII character can take the plain path: not at all, as a
    // letter-run character (after which an apostrophe belongs to the word, or
    // not), or as a mark written as itself.
    enum : unsigned char { kNotPlain = 0, kPlainWord = 1, kPlainLetter = 2, kPlainMark = 3 };
    unsigned char plainKind_[0x80];

    QTextStream* stream_ = nullptr;
    char buffer_[kBufferSize];
    int bufferCount_ = 0;
    // Bytes put so far, and their count just after the last "$" that
    // opened inline math: a formula that received nothing is taken back.
    qint64 putCount_ = 0;
    qint64 mathOpenedAt_ = -1;
    char pendingName_[kNameSize];
    int pendingCount_ = 0;
    int groupDepth_ = 0;
    short blockMode_ = 0;
    short currentMode_ = 0;
    int spacingState_ = 0;
    bool inItemized_ = false;
    bool inSubItemized_ = false;
    bool inEnumeration_ = false;
    bool inSubEnumeration_ = false;
    bool inVerbatim_ = false;
    bool braceFlag_ = false;
    bool delimitFlag_ = false;
    bool inSingleQuote_ = false;
    bool inDoubleQuote_ = false;
    short pictureCount_ = 0;
    // LaTeX's section and equation counters, and the number of the last
    // item its open top-level enumerate numbered itself, as the export left
    // them: a number on the screen that LaTeX would not show by itself is
    // written explicitly.
    int sectionCounter_ = 0;
    int equationCounter_ = 0;
    int itemCounter_ = 0;
    // A number this long is set so that lines may break inside it: past a
    // 64-bit integer's twenty digits it is a result of exact arithmetic
    // (2^500, 100!), which a line of the page or of a column may not hold,
    // and not a quantity of the text that a reader expects on one line.
    static constexpr int kLongNumber = 21;
    // A display (or numbered equation) started whose opening waits for its
    // components: holding a long number, it is set through a macro that
    // measures it and, wider than the line, breaks it into centred lines
    // (display math itself never breaks a line).
    enum class Display { kNone, kPlain, kEquation };
    Display pendingDisplay_ = Display::kNone;
    bool measuredDisplay_ = false;
    // A long number was written, one of them in a part of a formula, a
    // display went through the measuring macro: the preamble defines them.
    bool digitsWritten_ = false;
    bool partDigitsWritten_ = false;
    bool displaysMeasured_ = false;
    // The formula about to open, and the one open, go through the macro
    // that may break the line before them; one of them was written: the
    // preamble defines it.
    bool breakBeforeDue_ = false;
    bool formulaWrapped_ = false;
    bool breaksWritten_ = false;
    // A label was written: the preamble defines the label macro. A display
    // shared the line among its pictures: the preamble defines the picture
    // macros even should no picture have been written.
    bool labelsWritten_ = false;
    bool pictureRoomShared_ = false;
    // Between writePreamble and endDocument the body is held in collected_
    // (its preamble depends on all of it); the page settings wait with it.
    bool preambleDue_ = false;
    bool pageNumbers_ = true;
    long firstPage_ = 1;
    QString baseName_;
    QString directory_;

    // The previous character was a letter or digit: an apostrophe after it
    // belongs to the word ("don't") and opens no quotation.
    bool afterLetter_ = false;
    // The scripts the last thing written in math carries (a script group
    // just closed, a prime): a script of a kind it has already gets an empty
    // base, or LaTeX would see a double script.
    static constexpr unsigned char kSuperscript = 1;
    static constexpr unsigned char kSubscript = 2;
    unsigned char scripts_ = 0;
    // For each open group: 0, or the script it is the argument of with, two
    // bits up, the scripts its base carried before it; kTransparent for a
    // group without braces.
    static constexpr char kTransparent = 0x40;
    std::vector<char> scriptGroups_;
    // The character a combining mark that follows sits on: a letter, a digit
    // or a Greek letter, and the marks it carries so far. It is one only
    // while nothing else has been written after it, which the output's and
    // the run's counts tell.
    static constexpr int kMaxMarks = 8;
    struct MarkBase {
        qint64 putAt = -1;
        int runAt = -1;
        int depth = 0;
        int length = 0;
        bool inRun = false;
        ushort code = 0;
        int markCount = 0;
        ushort marks[kMaxMarks] = {};
    };
    MarkBase base_;
    // An ogonek was written: the preamble defines the macro that draws it.
    bool ogonekWritten_ = false;
    // A high surrogate waiting for its partner, so that a character outside
    // the Basic Multilingual Plane shows as one code.
    ushort pendingHigh_ = 0;
    // The last bytes of the current verbatim line, to keep "\end{verbatim}"
    // in the text from ending the environment.
    std::string verbatimTail_;
    QByteArray collected_;
    QHash<const ERefSource*, std::string> keys_;
    QSet<QByteArray> usedKeys_;
    QStringList failedPictures_;
    QStringList replacedPictures_;
};
