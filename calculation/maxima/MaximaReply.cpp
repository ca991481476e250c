// Classification of Maxima's terminal replies by its prompt and label markers.
#include "calculation/maxima/MaximaReply.h"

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

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}

// The question is its last line and the indented lines Maxima wrapped it
// onto: the expression asked about may span several lines before the words
// that end it. Where the wrap split two words a blank separates them again;
// inside an expression the wrap falls at an operator and nothing is put back.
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
        if (!question.empty() && i + 1 < text.size() && isWordChar(question.back())
            && isWordChar(text[i + 1]))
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

} // namespace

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
        reply.notes = trimmed(before.substr(0, label));
        reply.text = trimmed(joinContinuations(before.substr(label + labelLength)));
        return reply;
    }
    std::string pending = prompt == std::string::npos ? gathered : gathered.substr(prompt + promptLength);
    if (size_t at = pending.find("incorrect syntax:"); at != std::string::npos) {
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
