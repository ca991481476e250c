// Classification of Maxima's terminal replies by its prompt and label markers.
#include "calculation/maxima/MaximaReply.h"

#include <algorithm>
#include <cctype>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string& text)
{
    size_t from = 0;
    size_t to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// Matches "(%" kind digits ")" at position at; returns its length or 0.
size_t labelAt(const std::string& text, size_t at, char kind)
{
    if (text.compare(at, 3, std::string("(%") + kind) != 0)
        return 0;
    size_t end = at + 3;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == at + 3 || end >= text.size() || text[end] != ')')
        return 0;
    return end + 1 - at;
}

// Labels count only at the start of a line: a string in a result may hold the
// same characters.
size_t findLabel(const std::string& text, char kind, size_t from, size_t* length)
{
    for (size_t at = text.find("(%", from); at != std::string::npos; at = text.find("(%", at + 1)) {
        if (at > 0 && text[at - 1] != '\n')
            continue;
        if (size_t n = labelAt(text, at, kind)) {
            if (length)
                *length = n;
            return at;
        }
    }
    return std::string::npos;
}

// Wrapped output continues on lines indented by blanks. Maxima wraps only
// between words, so the line end and the indentation become one blank (the
// words "a or" and "b" stay apart); inside a string they are the string's own.
std::string joinContinuations(const std::string& text)
{
    std::string joined;
    joined.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            joined += c;
            if (c == '\\' && i + 1 < text.size())
                joined += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '\r')
            continue;
        if (c == '\n') {
            while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t' || text[i + 1] == '\r'))
                ++i;
            if (!joined.empty() && joined.back() != ' ')
                joined += ' ';
            continue;
        }
        if (c == '"')
            inString = true;
        joined += c;
    }
    return joined;
}

std::string withoutDebugHint(const std::string& message)
{
    const std::string hint = " -- an error. To debug this try: debugmode(true);";
    std::string text = message;
    size_t at = text.find(hint);
    if (at != std::string::npos)
        text.erase(at, hint.size());
    return trimmed(text);
}

// The question is its last line and the indented lines Maxima wrapped it
// onto: the expression asked about may span several lines before the words
// that end it. Maxima wraps only where a blank may stand (between words, or
// before an operator of a long expression), so each wrap becomes one blank.
std::string lastQuestion(const std::string& text)
{
    // The start of the line that ends with the line feed at newline.
    auto startBefore = [&text](size_t newline) {
        size_t previous = newline == 0 ? std::string::npos : text.rfind('\n', newline - 1);
        return previous == std::string::npos ? size_t(0) : previous + 1;
    };
    size_t last = text.rfind('\n');
    size_t start = last == std::string::npos ? 0 : last + 1;
    while (start > 0 && start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        start = startBefore(start - 1);
    std::string question;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        if (text[i] != '\n') {
            question += text[i];
            continue;
        }
        while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t'))
            ++i;
        if (!question.empty() && question.back() != ' ' && i + 1 < text.size())
            question += ' ';
    }
    return trimmed(question);
}

// Maxima prints a syntax error's message, the line read so far and a caret
// under the place of the fault, in reads of their own; the message is whole
// once the caret line has come.
bool hasCaretLine(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    if (end == 0 || text[end - 1] != '^')
        return false;
    size_t at = end - 1;
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t'))
        --at;
    return at == 0 || text[at - 1] == '\n';
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t utf8SequenceAt(const std::string& text, size_t at)
{
    auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // The second byte's range excludes overlong forms, surrogates and code
    // points above U+10FFFF.
    const unsigned char second = byte(at + 1);
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}

// What Maxima printed before an answer's label, in the blocks it printed:
// an intermediate expression under a label of its own "(%tN)", or a line of
// a message. Wrapped lines are indented and continue the block before them.
struct PrintedBlock {
    std::string label; // "%tN" for an intermediate expression, else empty
    std::string text;
};

std::vector<PrintedBlock> printedBlocks(const std::string& printed)
{
    std::vector<PrintedBlock> blocks;
    bool open = false;
    size_t from = 0;
    while (from <= printed.size()) {
        size_t end = printed.find('\n', from);
        if (end == std::string::npos)
            end = printed.size();
        std::string line = printed.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (trimmed(line).empty()) {
            open = false;
            continue;
        }
        if (open && (line[0] == ' ' || line[0] == '\t')) {
            blocks.back().text += ' ' + trimmed(line);
            continue;
        }
        PrintedBlock block;
        if (size_t length = labelAt(line, 0, 't')) {
            block.label = line.substr(1, length - 2);
            line = line.substr(length);
        }
        block.text = trimmed(line);
        // Maxima shows a printed string in its quotes.
        if (block.label.empty() && block.text.size() >= 2 && block.text.front() == '"'
            && block.text.back() == '"' && block.text.find('"', 1) == block.text.size() - 1)
            block.text = block.text.substr(1, block.text.size() - 2);
        blocks.push_back(block);
        open = true;
    }
    return blocks;
}

// The blanks-free character before at and from at on, or 0 at either end.
char neighbourBefore(const std::string& text, size_t at)
{
    while (at > 0 && isBlank(text[at - 1]))
        --at;
    return at == 0 ? 0 : text[at - 1];
}

char neighbourAfter(const std::string& text, size_t at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at == text.size() ? 0 : text[at];
}

// An answer that names Maxima's intermediate labels (fourier answers
// [%t3,%t4,%t5]) shows what they hold: each label Maxima printed in this
// reply is replaced by the expression it printed under it. Only those labels:
// a name the answer merely spells alike stays as it is. Where the label
// stands as a whole item (of a list, of a call, or the whole answer) the
// expression takes its place as it is, so an equation stays an equation;
// elsewhere it goes in parentheses.
std::string withLabelValues(const std::string& text, const std::vector<PrintedBlock>& blocks)
{
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"')
            inString = true;
        if (c == '%' && i + 2 < text.size() && text[i + 1] == 't'
            && std::isdigit(static_cast<unsigned char>(text[i + 2]))
            && (i == 0 || !isNameCharacter(text[i - 1]))) {
            size_t end = i + 2;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const std::string name = text.substr(i, end - i);
            auto block = std::find_if(blocks.begin(), blocks.end(),
                                      [&name](const PrintedBlock& b) { return b.label == name; });
            if ((end == text.size() || !isNameCharacter(text[end])) && block != blocks.end()) {
                const char before = neighbourBefore(text, i);
                const char after = neighbourAfter(text, end);
                const bool whole = (before == 0 || before == '[' || before == ',' || before == '(')
                                   && (after == 0 || after == ']' || after == ',' || after == ')');
                out += whole ? block->text : "(" + block->text + ")";
                i = end;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// The messages among the printed blocks, one line each. Intermediate
// expressions are Maxima's working: the ones the answer names are in it, and
// the others (the equation ode2 shows before its reason, the steps of a
// nested call) are no message.
std::string remainingNotes(const std::vector<PrintedBlock>& blocks)
{
    std::string notes;
    for (const PrintedBlock& block : blocks) {
        if (!block.label.empty())
            continue;
        if (!notes.empty())
            notes += '\n';
        notes += block.text;
    }
    return notes;
}

} // namespace

std::string MaximaReply::validUtf8(const std::string& bytes)
{
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(bytes.begin(), bytes.end(), ascii))
        return bytes;
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        if (size_t length = utf8SequenceAt(bytes, at)) {
            text.append(bytes, at, length);
            at += length;
            continue;
        }
        // One replacement for the bad byte and the continuation bytes after it.
        text += replacement;
        ++at;
        while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text;
}

std::string MaximaReply::unquoted(const std::string& answer)
{
    const std::string text = trimmed(answer);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

std::string MaximaReply::withoutBacktrace(const std::string& message)
{
    std::string kept;
    size_t from = 0;
    while (from < message.size()) {
        size_t end = message.find('\n', from);
        if (end == std::string::npos)
            end = message.size();
        const std::string line = message.substr(from, end - from);
        from = end + 1;
        // A frame reads "#", its depth, ": " and the call with its bindings.
        size_t at = 0;
        if (!line.empty() && line[0] == '#') {
            at = 1;
            while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
                ++at;
        }
        if (at > 1 && line.compare(at, 2, ": ") == 0)
            continue;
        if (!kept.empty())
            kept += '\n';
        kept += line;
    }
    return trimmed(kept);
}

bool MaximaReply::holdsFloatOverflow(const std::string& answer)
{
    bool inString = false;
    for (size_t i = 0; i < answer.size(); ++i) {
        if (inString) {
            if (answer[i] == '\\')
                ++i;
            else if (answer[i] == '"')
                inString = false;
        } else if (answer[i] == '"') {
            inString = true;
        } else if (answer.compare(i, 2, "#<") == 0) {
            return true;
        }
    }
    return false;
}

size_t MaximaReply::findInputPrompt(const std::string& text, size_t* length)
{
    size_t found = std::string::npos;
    size_t n = 0;
    for (size_t at = findLabel(text, 'i', 0, &n); at != std::string::npos;
         at = findLabel(text, 'i', at + 1, &n)) {
        found = at;
        if (length)
            *length = n;
    }
    return found;
}

MaximaReply MaximaReply::classify(const std::string& gathered)
{
    MaximaReply reply = classifyBytes(gathered);
    // Maxima passes on whatever bytes a string or Lisp printed; only UTF-8
    // goes further, to the output reader, messages and the document.
    reply.text = validUtf8(reply.text);
    reply.notes = validUtf8(reply.notes);
    return reply;
}

MaximaReply MaximaReply::classifyBytes(const std::string& gathered)
{
    MaximaReply reply;
    size_t promptLength = 0;
    size_t prompt = findInputPrompt(gathered, &promptLength);
    // The prompt ends the reply only when nothing but blanks follows it.
    if (prompt != std::string::npos && trimmed(gathered.substr(prompt + promptLength)).empty()) {
        std::string before = gathered.substr(0, prompt);
        size_t labelLength = 0;
        size_t label = findLabel(before, 'o', 0, &labelLength);
        if (label == std::string::npos) {
            reply.kind = Kind::Error;
            reply.text = withoutDebugHint(before);
            return reply;
        }
        reply.kind = Kind::Answer;
        std::vector<PrintedBlock> printed = printedBlocks(before.substr(0, label));
        reply.text = withLabelValues(trimmed(joinContinuations(before.substr(label + labelLength))), printed);
        reply.notes = remainingNotes(printed);
        return reply;
    }
    std::string pending = prompt == std::string::npos ? gathered : gathered.substr(prompt + promptLength);
    if (size_t at = pending.find(kSyntaxErrorMarker); at != std::string::npos) {
        if (!hasCaretLine(pending.substr(at)))
            return reply;
        reply.kind = Kind::SyntaxError;
        reply.text = trimmed(pending);
        return reply;
    }
    // Maxima ends a question with "?" at the end of a finished line; printed
    // text that merely ends in "?" carries a trailing blank or a label.
    std::string body = pending;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    if (body.size() == pending.size() || body.empty() || body.back() != '?')
        return reply;
    size_t ignored = 0;
    if (findLabel(pending, 'o', 0, &ignored) != std::string::npos)
        return reply;
    std::string question = lastQuestion(body);
    reply.kind = Kind::Question;
    reply.text = question;
    if (question.find("positive") != std::string::npos)
        reply.answers = {"pos", "neg", "zero"};
    else if (question.find("nonzero") != std::string::npos)
        reply.answers = {"zero", "nonzero"};
    else
        reply.answers = {"yes", "no"};
    return reply;
}
