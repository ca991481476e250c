// A stand-in for a Mathematica kernel that speaks the back-end's pipe framing,
// for the tests, the benchmarks and the end-to-end runs. It logs every
// request in FullForm, echoes what it does not know, answers start-up strings
// with Null, writes a small PNG for Export and quits on Quit[]. A script
// (TARVOLIN_FAKE_KERNEL_SCRIPT) makes it misbehave on purpose; it writes its
// process id to TARVOLIN_FAKE_KERNEL_PID when that is set.
//
// Script lines: <text the request's FullForm contains> TAB <action>, first
// match wins; "*" matches every request. Actions: "return <FullForm>",
// "message <text>" (a message and its text, then the echo), "message-only"
// (a message without text, then the echo), "illegal", "truncated", "lying",
// "exit", "hang", "garbage", "deep", "skip" (an unknown packet, then the
// echo).
#include "calculation/mathematica/LinkFrame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Expr {
    char tag = 'Y';
    std::string text;
    std::vector<std::unique_ptr<Expr>> parts; // head first, for compounds
};

// Reads one expression in prefix order, starting at pos and leaving pos just behind it, so each
// recursive call picks up where the previous one stopped. The list must hold a whole expression,
// because pos is not compared with its size here. The loop runs to count inclusive because the
// count leaves out the head: F with count 2 is followed by three expressions, the head and two
// arguments.
std::unique_ptr<Expr> build(const std::vector<LinkFrame::Token>& tokens, std::size_t& pos)
{
    auto expr = std::make_unique<Expr>();
    const LinkFrame::Token& token = tokens[pos++];
    expr->tag = token.tag;
    expr->text = token.text;
    if (token.tag == 'F')
        for (long i = 0; i <= token.count; ++i)
            expr->parts.push_back(build(tokens, pos));
    return expr;
}

// Besides the log, this text is what script rules are matched against, so its spacing matters: a
// compound with the parts Plus, 1 and 2 becomes Plus[1, 2], and one with a head alone becomes
// Quit[].
std::string fullForm(const Expr& expr)
{
    switch (expr.tag) {
    case 'F': {
        std::string out = fullForm(*expr.parts[0]) + "[";
        for (std::size_t i = 1; i < expr.parts.size(); ++i)
            out += (i > 1 ? ", " : "") + fullForm(*expr.parts[i]);
        return out + "]";
    }
    case 'S': {
        std::string out = "\"";
        for (char c : expr.text) {
            // Quotes and backslashes inside a string get a backslash, so a rule that is to match
            // such a string must contain the backslashes too.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }
    default: return expr.text;
    }
}

void encode(const Expr& expr, std::string& payload)
{
    if (expr.tag == 'F') {
        // The wire's count leaves out the head, which is why one is taken off here; build adds it
        // back when reading.
        LinkFrame::appendCompound(payload, static_cast<long>(expr.parts.size()) - 1);
        for (const auto& part : expr.parts)
            encode(*part, payload);
    } else {
        LinkFrame::appendAtom(payload, expr.tag, expr.text);
    }
}

// A small FullForm reader for the script's return values.
struct Parser {
    // A reference, so the text must outlive the parser. parseFullForm keeps to this by finishing
    // the parse before it returns.
    const std::string& s;
    std::size_t pos = 0;

    void blanks()
    {
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
    }

    std::unique_ptr<Expr> atom()
    {
        blanks();
        auto expr = std::make_unique<Expr>();
        if (pos < s.size() && s[pos] == '"') {
            expr->tag = 'S';
            ++pos;
            while (pos < s.size() && s[pos] != '"') {
                // A backslash is dropped and the character behind it taken as it stands, which
                // undoes the escaping of fullForm and keeps an escaped quote from ending the
                // string.
                if (s[pos] == '\\' && pos + 1 < s.size())
                    ++pos;
                expr->text += s[pos++];
            }
            ++pos;
            return expr;
        }
        std::size_t start = pos;
        while (pos < s.size() && s[pos] != '[' && s[pos] != ']' && s[pos] != ',' && s[pos] != ' ')
            ++pos;
        expr->text = s.substr(start, pos - start);
        // The integer test comes first, so text that both tests accept is tagged I. Whatever
        // neither accepts is a symbol.
        expr->tag = LinkFrame::isIntegerText(expr->text) ? 'I'
                    : LinkFrame::isRealText(expr->text)  ? 'R'
                                                         : 'Y';
        return expr;
    }

    std::unique_ptr<Expr> parse()
    {
        std::unique_ptr<Expr> expr = atom();
        blanks();
        // A loop and not a single test, because a compound may itself be a head: in f[1][2] the
        // first round builds f[1], which the second round takes as the head of the compound with
        // argument 2.
        while (pos < s.size() && s[pos] == '[') {
            ++pos;
            auto compound = std::make_unique<Expr>();
            compound->tag = 'F';
            compound->parts.push_back(std::move(expr));
            blanks();
            if (pos < s.size() && s[pos] == ']')
                ++pos;
            else
                while (pos < s.size()) {
                    compound->parts.push_back(parse());
                    blanks();
                    // Takes the separator behind an argument. The end of the text counts as a
                    // closing bracket, so f[1 reads as f[1].
                    const char c = pos < s.size() ? s[pos++] : ']';
                    if (c == ']')
                        break;
                }
            expr = std::move(compound);
            blanks();
        }
        return expr;
    }
};

std::unique_ptr<Expr> parseFullForm(const std::string& text)
{
    Parser parser{text};
    return parser.parse();
}

// Writes straight to descriptor 1 without a buffer, so the bytes have left before the program
// sleeps or ends. A pipe may accept part of the bytes, hence the loop; a failed write ends the
// process with status 3.
void writeAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(1, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            std::exit(3);
        done += static_cast<std::size_t>(n);
    }
}

void send(int kind, const Expr& expr)
{
    std::string payload;
    encode(expr, payload);
    writeAll(LinkFrame::frame(kind, payload));
}

// A pipe may deliver fewer bytes than asked for, so it reads until count is reached. An end of
// input or an error before that gives false.
bool readExactly(std::string& out, std::size_t count)
{
    out.resize(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(0, &out[done], count - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The next request frame's payload; false at the end of input.
bool readFrame(std::string* payload)
{
    std::string header;
    char c = 0;
    while (true) {
        // Reads byte by byte up to the newline, since a larger read could swallow the start of the
        // payload. A header that is too long or does not parse also gives false, which ends the
        // main loop.
        if (::read(0, &c, 1) != 1)
            return false;
        header += c;
        if (c == '\n')
            break;
        if (header.size() > LinkFrame::kMaxHeader)
            return false;
    }
    int kind = 0;
    std::size_t length = 0;
    std::size_t headerLength = 0;
    if (LinkFrame::parseHeader(header, &kind, &length, &headerLength) != LinkFrame::HeaderResult::kDone)
        return false;
    return readExactly(*payload, length);
}

// A small opaque PNG of one colour (230, 20, 140) that no real plot and no
// part of the window has, so a test can find it on the screen.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                              0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02,
                              0x00, 0x00, 0x00, 0x42, 0x86, 0x89, 0xa6, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                              0x41, 0x54, 0x78, 0xda, 0x63, 0x78, 0x26, 0xd2, 0x43, 0x10, 0x31, 0x8c, 0x2a,
                              0x02, 0x00, 0xb4, 0xd4, 0x92, 0x41, 0x93, 0x8d, 0xdd, 0x54, 0x00, 0x00, 0x00,
                              0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

struct Rule {
    std::string match;
    std::string action;
};

std::vector<Rule> loadScript()
{
    std::vector<Rule> rules;
    const char* path = std::getenv("TARVOLIN_FAKE_KERNEL_SCRIPT");
    if (!path || !*path)
        return rules;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The first tab splits the line, so later tabs belong to the action. Lines without a tab
        // and lines starting with # are passed over.
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        rules.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return rules;
}

// The count of arguments leaves out the head. The tag is tested first because atoms have no parts
// to look at.
bool isCall(const Expr& expr, const char* head, std::size_t arguments)
{
    return expr.tag == 'F' && expr.parts[0]->tag == 'Y' && expr.parts[0]->text == head
           && expr.parts.size() == arguments + 1;
}

Expr symbol(const std::string& name)
{
    Expr expr;
    expr.tag = 'Y';
    expr.text = name;
    return expr;
}

Expr string(const std::string& text)
{
    Expr expr;
    expr.tag = 'S';
    expr.text = text;
    return expr;
}

} // namespace

int main()
{
    const std::vector<Rule> rules = loadScript();
    std::ofstream log;
    if (const char* path = std::getenv("TARVOLIN_FAKE_KERNEL_LOG"))
        if (*path)
            log.open(path, std::ios::app);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the sleep or the early exit below.
    if (const char* path = std::getenv("TARVOLIN_FAKE_KERNEL_PID"))
        if (*path)
            std::ofstream(path) << ::getpid() << std::endl;
    // For this variable and the next, being set is enough, even to an empty value.
    if (std::getenv("TARVOLIN_FAKE_KERNEL_SILENT"))
        std::this_thread::sleep_for(std::chrono::hours(1));
    if (std::getenv("TARVOLIN_FAKE_KERNEL_EXIT_AT_START"))
        return 1;
    writeAll(LinkFrame::frame(8, ""));

    std::string payload;
    while (readFrame(&payload)) {
        std::vector<LinkFrame::Token> tokens;
        std::string why;
        // The frame was read to its end, so the next request can still be read after this answer.
        if (!LinkFrame::decodePayload(payload, &tokens, &why) || tokens.empty()) {
            writeAll(LinkFrame::frame(0, ""));
            continue;
        }
        std::size_t pos = 0;
        std::unique_ptr<Expr> request = build(tokens, pos);
        const std::string form = fullForm(*request);
        if (log.is_open())
            log << form << std::endl;

        // Tested before the script, so that even a rule for every request leaves Quit[] working.
        // The request has already been logged.
        if (isCall(*request, "EvaluatePacket", 1) && isCall(*request->parts[1], "Quit", 0))
            return 0;
        std::string action;
        for (const Rule& rule : rules)
            if (rule.match == "*" || form.find(rule.match) != std::string::npos) {
                action = rule.action;
                break;
            }
        // The built-in answers apply when no rule matched. A rule whose action is none of the
        // known words skips them and ends in the plain echo at the bottom, even for ToExpression.
        if (action.empty()) {
            if (isCall(*request, "EvaluatePacket", 1) && isCall(*request->parts[1], "ToExpression", 1)) {
                send(3, symbol("Null"));
                continue;
            }
            if (request->tag == 'F' && request->parts[0]->text == "Export" && request->parts.size() >= 2
                && request->parts[1]->tag == 'S') {
                std::ofstream png(request->parts[1]->text, std::ios::binary);
                png.write(reinterpret_cast<const char*>(kPng), sizeof kPng);
                // Closed before the answer goes out, so the picture is complete on disk when the
                // reader learns of it.
                png.close();
                send(3, *request->parts[1]);
                continue;
            }
        }
        // Actions with an argument are recognised by their prefix including the space, which keeps
        // "message-only" apart from "message ".
        if (action.compare(0, 7, "return ") == 0) {
            send(3, *parseFullForm(action.substr(7)));
        } else if (action.compare(0, 8, "message ") == 0) {
            Expr head = symbol("General");
            send(5, head);
            send(2, string(action.substr(8)));
            send(3, *request);
        } else if (action == "message-only") {
            send(5, symbol("General"));
            send(3, *request);
        } else if (action == "skip") {
            send(7, string("ignored"));
            send(3, *request);
        } else if (action == "illegal") {
            writeAll(LinkFrame::frame(0, ""));
        } else if (action == "truncated") {
            // The header announces 100 bytes, ten follow, and then the output ends.
            writeAll("TVK 3 100\nF2;Y4:Plus");
            return 0;
        } else if (action == "lying") {
            // The compound claims five arguments, but the payload holds its head and one.
            writeAll(LinkFrame::frame(3, "F5;Y4:PlusI1:1"));
        } else if (action == "exit") {
            // Ends in the middle of a header, before its newline.
            writeAll("TVK 3");
            return 0;
        } else if (action == "hang") {
            // After the hour the loop goes on to the next request, with this one left unanswered.
            std::this_thread::sleep_for(std::chrono::hours(1));
        } else if (action == "garbage") {
            writeAll("this is not a frame\n");
        } else if (action == "deep") {
            std::string deep;
            // Each round opens a compound with head f whose one argument is whatever comes next,
            // giving f[f[...f[1]...]] nested 300 levels deep.
            for (int i = 0; i < 300; ++i)
                LinkFrame::appendCompound(deep, 1), LinkFrame::appendAtom(deep, 'Y', "f");
            LinkFrame::appendAtom(deep, 'I', "1");
            writeAll(LinkFrame::frame(3, deep));
        } else {
            send(3, *request);
        }
    }
    return 0;
}
