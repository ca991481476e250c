// The working-out of the undo oracle. A body is read straight from its bytes:
// the document's preferences, then the flow's counted group of framed
// elements; a paragraph's own bytes are its kind, its label, its identifier
// and the counted group of its components, each run of characters of one
// style one element. Every element's length counts its own four bytes.
#include "EditRunHistory.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace editrun {

namespace {

constexpr int kKindShift = 60;
constexpr Token kPayload = (Token(1) << 58) - 1;
constexpr Token kHoldsPlaceholder = Token(1) << 58;

Token make(TokenKind kind, Token payload)
{
    return Token(kind) << kKindShift | payload;
}

// FNV-1a: the hash of a component's bytes, which only stands for them in
// comparisons of one run.
Token hashOf(const char* bytes, int size)
{
    quint64 hash = 14695981039346656037ull;
    for (int i = 0; i < size; ++i) {
        hash ^= quint8(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash & (kPayload >> 1);
}

// The bytes of an empty placeholder element: its tag and a length of four.
const char kPlaceholderElement[] = {'C', 'a', 'l', 'c', 4, 0, 0, 0};

// The size of the document's preferences as stored: page numbers wanted,
// first page, measure, four margins, printable width, base size and
// magnification.
constexpr int kPreferencesBytes = 1 + 4 + 2 + 4 * 4 + 4 + 2 + 4;

struct Reader {
    const char* at;
    const char* end;
    bool ok = true;

    bool has(int n) const { return ok && n >= 0 && end - at >= n; }
    qint32 int32()
    {
        if (!has(4))
            return ok = false, 0;
        const qint32 v = qFromLittleEndian<qint32>(at);
        at += 4;
        return v;
    }
    qint16 int16()
    {
        if (!has(2))
            return ok = false, 0;
        const qint16 v = qFromLittleEndian<qint16>(at);
        at += 2;
        return v;
    }
    quint8 byte()
    {
        if (!has(1))
            return ok = false, 0;
        return quint8(*at++);
    }
    void skip(int n)
    {
        if (!has(n))
            ok = false;
        else
            at += n;
    }
};

bool isTag(const char* at, const char (&tag)[5])
{
    return std::memcmp(at, tag, 4) == 0;
}

// A component's token from its tagged bytes.
Token componentTokenOf(const char* bytes, size_t size)
{
    Token token = make(TokenKind::Component, hashOf(bytes, int(size)));
    // A placeholder within: its empty element, past the component's own tag.
    const size_t pattern = sizeof(kPlaceholderElement);
    for (size_t i = 8; i + pattern <= size; ++i)
        if (bytes[i] == 'C' && std::memcmp(bytes + i, kPlaceholderElement, pattern) == 0)
            return token | kHoldsPlaceholder;
    return token;
}

// The components of a paragraph's counted group, one token each, written
// from `out` on; answers where they end. Every token stands for two bytes at
// the least, so the caller's room for half the body's bytes is enough.
Token* readComponents(Reader& in, Token* out)
{
    const qint32 count = in.int32();
    for (qint32 i = 0; in.ok && i < count; ++i) {
        const char* start = in.at;
        in.skip(4);
        const qint32 length = in.int32();
        if (!in.has(length - 4)) {
            in.ok = false;
            return out;
        }
        const char* body = in.at;
        const char* next = body + length - 4;
        if (isTag(start, "CBlk")) {
            Reader run{body, next};
            const Token style = Token(quint16(run.int16())) << 16;
            const qint32 units = run.int32();
            if (!run.has(units * 2)) {
                in.ok = false;
                return out;
            }
            const Token character = make(TokenKind::Character, style);
            for (qint32 u = 0; u < units; ++u)
                *out++ = character | qFromLittleEndian<quint16>(run.at + 2 * u);
        } else if (isTag(start, "Calc")) {
            *out++ = placeholderToken();
        } else {
            *out++ = componentTokenOf(start, size_t(next - start));
        }
        in.at = next;
    }
    return out;
}

int countOf(const std::vector<Token>& tokens, int from, int to, TokenKind kind)
{
    int n = 0;
    for (int i = from; i < to; ++i)
        n += kindOf(tokens[size_t(i)]) == kind;
    return n;
}

// The last head among tokens [from, to), or `otherwise`.
int lastHeadIn(const std::vector<Token>& tokens, int from, int to, int otherwise)
{
    for (int i = to - 1; i >= from; --i)
        if (kindOf(tokens[size_t(i)]) == TokenKind::Head)
            return i;
    return otherwise;
}

std::vector<Token> slice(const std::vector<Token>& tokens, int from, int to)
{
    return std::vector<Token>(tokens.begin() + from, tokens.begin() + to);
}

// Where the paragraph that stays in the document through the command has its
// head: in the body without the command's change (`content` then the tokens
// it took out) and in the body with it (`content` what it put in).
int headWithout(const Region& region, const std::vector<Token>& body, int content)
{
    return lastHeadIn(body, region.at, region.at + content, region.headAt);
}

int headWith(const Region& region, Stays stays, const std::vector<Token>& body, int content)
{
    return stays == Stays::First ? region.headAt
                                 : lastHeadIn(body, region.at, region.at + content, region.headAt);
}

// What stands in for tokens that cannot be known: one component, or any run
// of them, as long as no paragraph begins or ends there.
bool standIn(const std::vector<Token>& tokens, std::vector<Token>* out)
{
    if (tokens.size() == 1 && kindOf(tokens[0]) == TokenKind::Component) {
        *out = {anyOne()};
        return true;
    }
    if (countOf(tokens, 0, int(tokens.size()), TokenKind::Head) > 0)
        return false;
    *out = {anyRun()};
    return true;
}

bool matchesOne(Token pattern, Token token)
{
    if (kindOf(token) == TokenKind::Head)
        return pattern == token;
    switch (kindOf(pattern)) {
    case TokenKind::AnyOne: return true;
    case TokenKind::AnyStyle:
        return kindOf(token) == TokenKind::Character && (token & 0xffff) == (pattern & 0xffff);
    default: return pattern == token;
    }
}

// Tokens against a pattern whose AnyRun stands for any run of tokens that are
// not heads.
bool globMatch(const Token* pattern, size_t patterns, const Token* tokens, size_t count)
{
    size_t p = 0;
    size_t t = 0;
    size_t star = size_t(-1);
    size_t resume = 0;
    while (t < count) {
        if (p < patterns && kindOf(pattern[p]) == TokenKind::AnyRun) {
            star = p++;
            resume = t;
        } else if (p < patterns && matchesOne(pattern[p], tokens[t])) {
            ++p;
            ++t;
        } else if (star != size_t(-1) && kindOf(tokens[resume]) != TokenKind::Head) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < patterns && kindOf(pattern[p]) == TokenKind::AnyRun)
        ++p;
    return p == patterns;
}

std::string styleName(int style)
{
    return std::to_string(style);
}

} // namespace

TokenKind kindOf(Token token)
{
    return TokenKind(token >> kKindShift);
}

Token headToken(int kind, bool labelled, qint32 id)
{
    return make(TokenKind::Head, Token(quint16(kind)) | Token(labelled) << 16 | Token(quint32(id)) << 17);
}

int headKind(Token head)
{
    return qint16(head & 0xffff);
}

Token withKindOf(Token kept, Token from)
{
    const Token kindAndLabel = 0x1ffff;
    return (kept & ~kindAndLabel) | (from & kindAndLabel);
}

Token characterToken(int style, ushort code)
{
    return make(TokenKind::Character, Token(quint16(style)) << 16 | code);
}

Token componentToken(const QByteArray& taggedBytes)
{
    return componentTokenOf(taggedBytes.constData(), size_t(taggedBytes.size()));
}

Token placeholderToken()
{
    return make(TokenKind::Placeholder, 0);
}

bool holdsPlaceholder(Token token)
{
    return kindOf(token) == TokenKind::Placeholder
           || (kindOf(token) == TokenKind::Component && (token & kHoldsPlaceholder));
}

bool isWildcard(Token token)
{
    const TokenKind kind = kindOf(token);
    return kind == TokenKind::AnyOne || kind == TokenKind::AnyRun || kind == TokenKind::AnyStyle;
}

Token anyOne()
{
    return make(TokenKind::AnyOne, 0);
}

Token anyRun()
{
    return make(TokenKind::AnyRun, 0);
}

Token anyStyle(ushort code)
{
    return make(TokenKind::AnyStyle, code);
}

Body readBody(const QByteArray& bytes)
{
    Body body;
    body.tokens.resize(size_t(bytes.size()) / 2 + 1);
    Token* const first = body.tokens.data();
    Token* out = first;
    Reader in{bytes.constData(), bytes.constData() + bytes.size()};
    in.int32();
    in.skip(kPreferencesBytes);
    const qint32 blocks = in.int32();
    for (qint32 b = 0; in.ok && b < blocks; ++b) {
        const char* start = in.at;
        in.skip(4);
        const qint32 length = in.int32();
        if (!in.has(length - 4)) {
            in.ok = false;
            break;
        }
        const char* next = in.at + length - 4;
        body.blockStarts.push_back(int(out - first));
        body.labels.emplace_back();
        if (!isTag(start, "Para")) {
            *out++ = make(TokenKind::Block, hashOf(start, int(next - start)));
            in.at = next;
            continue;
        }
        Reader paragraph{in.at, next};
        const qint16 kind = paragraph.int16();
        const bool labelled = paragraph.byte() != 0;
        if (labelled) {
            paragraph.int32();
            // A label written before (by a reference to it) is its number alone.
            if (paragraph.has(4) && isTag(paragraph.at, "RSrc")) {
                paragraph.skip(4);
                const qint32 frame = paragraph.int32();
                Reader label{paragraph.at, paragraph.at + std::max(0, frame - 4)};
                const qint32 units = label.int32();
                if (label.has(units * 2))
                    body.labels.back() = QString(reinterpret_cast<const QChar*>(label.at), units);
                else
                    in.ok = false;
                paragraph.skip(frame - 4);
            }
        }
        const qint32 id = paragraph.int32();
        *out++ = headToken(kind, labelled, id);
        out = readComponents(paragraph, out);
        if (!paragraph.ok || paragraph.at != next)
            in.ok = false;
        in.at = next;
    }
    body.tokens.resize(size_t(out - first));
    if (!in.ok || in.at != in.end)
        body.fault = "the saved body could not be read as blocks and components";
    return body;
}

int blockOf(const Body& body, int token)
{
    const auto it = std::upper_bound(body.blockStarts.begin(), body.blockStarts.end(), token);
    return int(it - body.blockStarts.begin()) - 1;
}

std::string numberingFault(const Body& body)
{
    int section = 0;
    int equation = 0;
    int enumeration = 0;
    int sub = 0;
    for (size_t b = 0; b < body.blockStarts.size(); ++b) {
        const Token head = body.tokens[size_t(body.blockStarts[b])];
        if (kindOf(head) != TokenKind::Head)
            continue;
        int kind = headKind(head);
        if (kind < 0 || kind > 10)
            kind = 3;
        QString text;
        bool labelled = true;
        switch (kind) {
        case 1:
            ++section;
            enumeration = sub = 0;
            text = QString::number(section);
            break;
        case 4:
            ++enumeration;
            sub = 0;
            text = QStringLiteral("%1.").arg(enumeration);
            break;
        case 9:
            ++sub;
            text = QStringLiteral("%1.%2.").arg(enumeration).arg(sub);
            break;
        case 6:
            ++equation;
            enumeration = sub = 0;
            text = QStringLiteral("(%1)").arg(equation);
            break;
        case 5: labelled = false; break;
        default:
            enumeration = sub = 0;
            labelled = false;
            break;
        }
        const bool hasLabel = (head >> 16) & 1;
        if (hasLabel != labelled)
            return "block " + std::to_string(b) + " of kind " + std::to_string(kind)
                   + (hasLabel ? " has a label" : " has no label");
        if (labelled && !body.labels[b].isNull() && body.labels[b] != text)
            return "block " + std::to_string(b) + " of kind " + std::to_string(kind) + " is labelled \""
                   + body.labels[b].toStdString() + "\", its place numbers it \"" + text.toStdString() + "\"";
    }
    return std::string();
}

int lastHeadBefore(const std::vector<Token>& tokens, int at)
{
    return lastHeadIn(tokens, 0, std::min(at, int(tokens.size())), -1);
}

bool regionFits(const std::vector<Token>& before, const std::vector<Token>& after, const Region& region)
{
    const int nb = int(before.size());
    const int na = int(after.size());
    if (region.at < 0 || region.out < 0 || region.in < 0 || region.at + region.out > nb
        || region.at + region.in > na || nb - region.out != na - region.in)
        return false;
    for (int i = 0; i < region.at; ++i)
        if (before[size_t(i)] != after[size_t(i)]
            && (i != region.headAt || kindOf(after[size_t(i)]) != TokenKind::Head))
            return false;
    return std::equal(before.begin() + region.at + region.out, before.end(),
                      after.begin() + region.at + region.in);
}

bool regionOfSelection(const std::vector<Token>& before, const std::vector<Token>& after, int at, int out,
                       Region* region, bool betweenBlocks)
{
    Region r;
    r.at = at;
    r.out = out;
    r.in = out + int(after.size()) - int(before.size());
    r.headAt = lastHeadBefore(before, at);
    // A selection from a place between blocks takes in the head of the
    // block after it, and the paragraph that stays puts its own head there:
    // that head is the one before the change.
    if (betweenBlocks && r.out > 0 && r.in > 0 && at < int(before.size()) && at < int(after.size())
        && kindOf(before[size_t(at)]) == TokenKind::Head && kindOf(after[size_t(at)]) == TokenKind::Head) {
        r.headAt = at;
        ++r.at;
        --r.out;
        --r.in;
    }
    if (!regionFits(before, after, r))
        return false;
    *region = r;
    return true;
}

Region leastRegion(const std::vector<Token>& before, const std::vector<Token>& after)
{
    const size_t shorter = std::min(before.size(), after.size());
    size_t a = 0;
    while (a < shorter && before[a] == after[a])
        ++a;
    size_t b = 0;
    while (b < shorter - a && before[before.size() - 1 - b] == after[after.size() - 1 - b])
        ++b;
    Region r;
    r.at = int(a);
    r.out = int(before.size() - a - b);
    r.in = int(after.size() - a - b);
    r.headAt = lastHeadBefore(before, r.at);
    // A paragraph's head changed apart from the rest of the change (a span
    // cut across paragraphs gives the one left the last one's kind): the
    // region begins after it.
    if (a < shorter && kindOf(before[a]) == TokenKind::Head && kindOf(after[a]) == TokenKind::Head) {
        size_t c = a + 1;
        while (c < shorter - b && before[c] == after[c] && kindOf(before[c]) != TokenKind::Head)
            ++c;
        if (c > a + 1 || c == shorter - b) {
            Region split{int(c), int(before.size() - c - b), int(after.size() - c - b), int(a)};
            if (regionFits(before, after, split))
                return split;
        }
    }
    return r;
}

CommandModel madeCommand(Keeps keeps, Stays stays, const Region& region, const std::vector<Token>& before,
                         const std::vector<Token>& after, bool typedStyleFixed)
{
    CommandModel command;
    command.keeps = keeps;
    command.stays = stays;
    command.region = region;
    command.done = true;
    command.held = slice(before, region.at, region.at + region.out);
    if (region.headAt >= 0)
        command.heldHead = before[size_t(region.headAt)];
    if (keeps == Keeps::TypedAnew) {
        command.typed = slice(after, region.at, region.at + region.in);
        if (!typedStyleFixed)
            for (Token& t : command.typed)
                if (kindOf(t) == TokenKind::Character)
                    t = anyStyle(ushort(t & 0xffff));
    }
    if (keeps == Keeps::Within)
        command.left = slice(after, region.at, region.at + region.in);
    return command;
}

void typedMore(CommandModel* command, const std::vector<Token>& added)
{
    const bool anyStyled = !command->typed.empty() && kindOf(command->typed[0]) == TokenKind::AnyStyle;
    for (Token t : added)
        command->typed.push_back(anyStyled && kindOf(t) == TokenKind::Character ? anyStyle(ushort(t & 0xffff))
                                                                                : t);
    command->region.in += int(added.size());
}

Expected expectedMove(const CommandModel& command, bool back, const std::vector<Token>& found)
{
    Expected expected;
    if (command.keeps == Keeps::Unknown || command.done != back)
        return expected;
    const Region& r = command.region;
    const int from = back ? r.in : r.out;
    if (r.at + from > int(found.size()) || r.headAt >= r.at)
        return expected;
    const std::vector<Token> there = slice(found, r.at, r.at + from);
    std::vector<Token> put;
    switch (command.keeps) {
    case Keeps::Held: put = command.held; break;
    case Keeps::TypedAnew: put = back ? command.held : command.typed; break;
    case Keeps::Join:
        if (back)
            put = command.held;
        break;
    case Keeps::Within:
        if (there == command.left)
            put = command.held;
        else if (!standIn(command.held, &put))
            return expected;
        break;
    case Keeps::Unknown: return expected;
    }
    expected.tokens = slice(found, 0, r.at);
    expected.tokens.insert(expected.tokens.end(), put.begin(), put.end());
    expected.tokens.insert(expected.tokens.end(), found.begin() + r.at + from, found.end());
    expected.at = r.at;
    expected.end = r.at + int(put.size());
    if (r.headAt >= 0) {
        Token& head = expected.tokens[size_t(r.headAt)];
        if (command.keeps == Keeps::Join) {
            // Undo gives the first paragraph the kind it had before; Redo
            // gives it the kind of the second, whose head leaves.
            if (from != 1 && !back)
                return Expected();
            head = back ? command.heldHead : withKindOf(found[size_t(r.headAt)], found[size_t(r.at)]);
        } else {
            const int stayed = back ? headWith(r, command.stays, found, from) : headWithout(r, found, from);
            const int stays = back ? headWithout(r, expected.tokens, int(put.size()))
                                   : headWith(r, command.stays, expected.tokens, int(put.size()));
            expected.tokens[size_t(stays)] = found[size_t(stayed)];
            if (stays != r.headAt)
                head = command.heldHead;
        }
    }
    expected.known = true;
    return expected;
}

bool matches(const Expected& expected, const std::vector<Token>& body, int* middle)
{
    if (!expected.known)
        return false;
    const size_t suffix = expected.tokens.size() - size_t(expected.end);
    if (body.size() < size_t(expected.at) + suffix)
        return false;
    if (!std::equal(expected.tokens.begin(), expected.tokens.begin() + expected.at, body.begin()))
        return false;
    if (!std::equal(expected.tokens.end() - long(suffix), expected.tokens.end(), body.end() - long(suffix)))
        return false;
    const size_t length = body.size() - suffix - size_t(expected.at);
    const Token* pattern = expected.tokens.data() + expected.at;
    const size_t patterns = size_t(expected.end - expected.at);
    const bool wild = std::any_of(pattern, pattern + patterns, isWildcard);
    const bool same =
        wild ? globMatch(pattern, patterns, body.data() + expected.at, length)
             : length == patterns && std::equal(pattern, pattern + patterns, body.data() + expected.at);
    if (same && middle)
        *middle = int(length);
    return same;
}

void moved(CommandModel* command, bool back, const std::vector<Token>& found, const std::vector<Token>& left,
           int middle)
{
    Region& r = command->region;
    const int from = back ? r.in : r.out;
    const std::vector<Token> there = slice(found, r.at, r.at + from);
    if (command->keeps == Keeps::Join) {
        if (back) {
            command->held.clear();
        } else {
            command->held = there;
            command->heldHead = found[size_t(r.headAt)];
        }
    } else {
        command->held = there;
        // Typing in a construct's list types its letters anew: what was
        // changed in the construct since it last ran may not come back.
        if (back && command->keeps == Keeps::Within && command->anew && there != command->left
            && !standIn(there, &command->held))
            command->keeps = Keeps::Unknown;
        // The first paragraph of a span goes out with the span.
        if (r.headAt >= 0) {
            const int head = back ? headWith(r, command->stays, found, from) : headWithout(r, found, from);
            if (head != r.headAt)
                command->heldHead = found[size_t(r.headAt)];
        }
    }
    (back ? r.out : r.in) = middle;
    if (command->keeps == Keeps::Within)
        command->left = slice(left, r.at, r.at + middle);
    command->done = !back;
}

namespace {

// Beyond this many cells of the table of common tokens the changes are not
// told apart.
constexpr size_t kMostDiffCells = 4u << 20;

struct Change {
    int at;
    int out;
    int in;
};

// Tokens that stand at the same place of two rows when the one became the
// other through a style or a kind given to it: a character of the same code,
// any two heads.
bool alike(Token a, Token b)
{
    const TokenKind kind = kindOf(a);
    if (kind != kindOf(b))
        return false;
    if (kind == TokenKind::Character)
        return (a & 0xffff) == (b & 0xffff);
    return kind == TokenKind::Head || a == b;
}

// Where tokens held around one placeholder (or the run its answer may be)
// came back with every token on both sides of it kept: the place of the
// placeholder among them, whose answer took its place; -1 where they did not.
// Told apart by the longest run of tokens they share, an answer holding a
// letter like one beside it could be taken to stand on the letter's other
// side, in the region of another command.
int answeredInPlace(const std::vector<Token>& was, const std::vector<Token>& is)
{
    int at = -1;
    for (size_t i = 0; i < was.size(); ++i) {
        const TokenKind kind = kindOf(was[i]);
        if (kind != TokenKind::Placeholder && kind != TokenKind::AnyRun)
            continue;
        if (at >= 0)
            return -1;
        at = int(i);
    }
    if (at < 0 || is.size() + 1 < was.size())
        return -1;
    const auto kept = [](Token a, Token b) { return matchesOne(a, b) || alike(a, b); };
    for (size_t i = 0; i < size_t(at); ++i)
        if (!kept(was[i], is[i]))
            return -1;
    const size_t after = was.size() - size_t(at) - 1;
    for (size_t i = 1; i <= after; ++i)
        if (!kept(was[was.size() - i], is[is.size() - i]))
            return -1;
    // A placeholder still there was not answered.
    const auto answer = is.begin() + at;
    const bool waits = std::any_of(answer, is.end() - long(after),
                                   [](Token t) { return kindOf(t) == TokenKind::Placeholder; });
    return waits ? -1 : at;
}

// The runs of tokens taken out and put in between the longest run of tokens
// two rows share, from the last to the first, at their places in the first.
// A token restyled since is one they share: what matters is where the rows'
// lengths changed.
std::vector<Change> changesBetween(const Token* x, size_t n, const Token* y, size_t m)
{
    std::vector<std::vector<quint16>> common(n + 1, std::vector<quint16>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = alike(x[i], y[j]) ? quint16(common[i + 1][j + 1] + 1)
                                             : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<Change> changes;
    size_t i = 0;
    size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && alike(x[i], y[j]) && common[i][j] == common[i + 1][j + 1] + 1) {
            ++i;
            ++j;
            continue;
        }
        Change change{int(i), 0, 0};
        while ((i < n || j < m)
               && !(i < n && j < m && alike(x[i], y[j]) && common[i][j] == common[i + 1][j + 1] + 1)) {
            if (j >= m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
                ++i;
                ++change.out;
            } else {
                ++j;
                ++change.in;
            }
        }
        changes.push_back(change);
    }
    std::reverse(changes.begin(), changes.end());
    return changes;
}

} // namespace

void carryChange(std::vector<CommandModel>* commands, size_t current, int at, int length, int by, bool down,
                 bool up)
{
    if (by == 0)
        return;
    // Where the change lies, carried down through the done commands and up
    // through the undone ones, each in the body it works on.
    for (int direction : {-1, 1}) {
        if ((direction < 0 && !down) || (direction > 0 && !up))
            continue;
        int x = at;
        for (long i = direction < 0 ? long(current) - 1 : long(current); i >= 0 && i < long(commands->size());
             i += direction) {
            CommandModel& c = (*commands)[size_t(i)];
            Region& r = c.region;
            int& content = direction < 0 ? r.in : r.out;
            const int other = direction < 0 ? r.out : r.in;
            if (x + length <= r.at) {
                r.at += by;
                if (r.headAt >= x + length)
                    r.headAt += by;
                continue;
            }
            if (x >= r.at + content) {
                x += other - content;
                continue;
            }
            if (x >= r.at && x + length <= r.at + content) {
                content += by;
                break;
            }
            c.keeps = Keeps::Unknown;
            break;
        }
    }
}

void carryOutsideChange(std::vector<CommandModel>* commands, size_t current, const std::vector<Token>& before,
                        const std::vector<Token>& after, bool answer)
{
    if (before.size() == after.size() && !answer)
        return;
    const size_t shorter = std::min(before.size(), after.size());
    size_t a = 0;
    while (a < shorter && before[a] == after[a])
        ++a;
    size_t b = 0;
    while (b < shorter - a && before[before.size() - 1 - b] == after[after.size() - 1 - b])
        ++b;
    const size_t n = before.size() - a - b;
    const size_t m = after.size() - a - b;
    // A placeholder that gave way to its answer in its own place, or a change
    // whose parts cannot be told apart at a bearable cost, is one change.
    const bool inPlace = n == 1 && kindOf(before[a]) == TokenKind::Placeholder;
    if (!answer || inPlace || n * m > kMostDiffCells) {
        carryChange(commands, current, int(a), int(n), int(m) - int(n), true, true);
        return;
    }
    // An answer laid in elsewhere than its placeholder stood (at its
    // paragraph's end) takes the placeholder out at one place and puts
    // the answer in at another: the changes between the tokens both keep,
    // carried from the last, so that each is placed in a body the ones
    // before it have not changed.
    for (const auto& change : changesBetween(before.data() + a, n, after.data() + a, m))
        carryChange(commands, current, int(a) + change.at, change.out, change.in - change.out, true, true);
}

void carryContentChange(std::vector<CommandModel>* commands, size_t current, int at,
                        const std::vector<Token>& was, const std::vector<Token>& is, bool down, bool up)
{
    if (was.size() == is.size())
        return;
    if (was.size() * is.size() > kMostDiffCells) {
        carryChange(commands, current, at, int(was.size()), int(is.size()) - int(was.size()), down, up);
        return;
    }
    for (const auto& change : changesBetween(was.data(), was.size(), is.data(), is.size()))
        carryChange(commands, current, at + change.at, change.out, change.in - change.out, down, up);
}

void movedInHistory(std::vector<CommandModel>* commands, size_t index, bool back,
                    const std::vector<Token>& found, const std::vector<Token>& left, int middle)
{
    CommandModel& command = (*commands)[index];
    const Region& r = command.region;
    const std::vector<Token>& was = !back && command.keeps == Keeps::TypedAnew ? command.typed : command.held;
    const int length = back ? r.out : r.in;
    const size_t current = back ? index : index + 1;
    const std::vector<Token> is(left.begin() + r.at, left.begin() + r.at + middle);
    const int answered = int(was.size()) == length ? answeredInPlace(was, is) : -1;
    if (answered >= 0)
        carryChange(commands, current, r.at + answered, 1, middle - length, back, !back);
    else if (int(was.size()) == length)
        carryContentChange(commands, current, r.at, was, is, back, !back);
    else
        carryChange(commands, current, r.at, length, middle - length, back, !back);
    moved(&command, back, found, left, middle);
}

void answeredOutOfSight(std::vector<CommandModel>* commands)
{
    for (CommandModel& c : *commands)
        for (Token& t : c.held)
            if (holdsPlaceholder(t))
                t = kindOf(t) == TokenKind::Placeholder ? anyRun() : anyOne();
}

std::string tokensInWords(const std::vector<Token>& tokens, int from, int to)
{
    std::ostringstream out;
    int style = -1;
    bool open = false;
    const auto close = [&] {
        if (open)
            out << "\"(" << styleName(style) << ")";
        open = false;
    };
    for (int i = std::max(0, from); i < std::min(to, int(tokens.size())); ++i) {
        const Token t = tokens[size_t(i)];
        if (kindOf(t) == TokenKind::Character) {
            const int s = int((t >> 16) & 0xffff);
            if (open && s != style)
                close();
            if (!open) {
                out << (i > from ? " \"" : "\"");
                open = true;
                style = s;
            }
            out << QString(QChar(ushort(t & 0xffff))).toStdString();
            continue;
        }
        close();
        if (i > from)
            out << ' ';
        switch (kindOf(t)) {
        case TokenKind::Head: out << "\u00b6" << headKind(t); break;
        case TokenKind::Component: out << "\u25a1"; break;
        case TokenKind::Placeholder: out << "\u231b"; break;
        case TokenKind::Block: out << "\u25a0"; break;
        case TokenKind::AnyOne: out << '?'; break;
        case TokenKind::AnyRun: out << '*'; break;
        case TokenKind::AnyStyle:
            out << "'" << QString(QChar(ushort(t & 0xffff))).toStdString() << "'";
            break;
        default: out << '#'; break;
        }
    }
    close();
    return out.str();
}

std::string expectedDifference(const Body& found, const Expected& expected)
{
    if (matches(expected, found.tokens))
        return std::string();
    const std::vector<Token>& is = found.tokens;
    const std::vector<Token>& was = expected.tokens;
    size_t first = 0;
    while (first < is.size() && first < was.size() && is[first] == was[first])
        ++first;
    size_t last = 0;
    while (last < is.size() - first && last < was.size() - first
           && is[is.size() - 1 - last] == was[was.size() - 1 - last])
        ++last;
    // The tokens that differ, with a few before them, from the start of the
    // paragraph they lie in.
    const int block = blockOf(found, int(std::min(first, is.empty() ? 0 : is.size() - 1)));
    const int from = std::max(block >= 0 ? found.blockStarts[size_t(block)] : 0, int(first) - 12);
    const int isTo = std::min(int(is.size() - last), int(first) + 60);
    const int wasTo = std::min(int(was.size() - last), int(first) + 60);
    std::ostringstream out;
    out << "in block " << block << " from token " << from << ", the body holds "
        << tokensInWords(is, from, isTo) << (isTo < int(is.size() - last) ? " ..." : "") << ", expected "
        << tokensInWords(was, from, wasTo) << (wasTo < int(was.size() - last) ? " ..." : "");
    return out.str();
}

} // namespace editrun
