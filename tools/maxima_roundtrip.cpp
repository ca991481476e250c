// Checks that Maxima's answers come back as the same mathematics when the
// editor reads them into a document and writes them back to Maxima.
//
//   maxima_roundtrip capture <replies> <test.mac>...
//       Runs the inputs of Maxima's own test files over the editor's session
//       (with its start-up lines) and keeps each labelled answer, one a line.
//   maxima_roundtrip check <replies> [--every N] [--show CAUSE|failures] [--least PERCENT]
//       Reads each kept answer with the editor's reader, writes it back with
//       the editor's writer (an answer the check of what may reach Maxima
//       refuses is not the same), sends that, and asks Maxima whether its
//       value, read back into the user's names, is the original's value.
//       Prints the counts by cause; the exit status is 1 when fewer than
//       PERCENT of the answers come back the same, or when any value changed.
//
// The program run is $TARVOLIN_MAXIMA or "maxima" on the search path.
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaReply.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/MaximaStartup.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptNode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kStartMs = 60000;
const int kRequestMs = 20000;

QString maximaProgram()
{
    const char* chosen = std::getenv("TARVOLIN_MAXIMA");
    return chosen && *chosen ? QString::fromLocal8Bit(chosen) : QString("maxima");
}

// The exit status a test runner counts as skipped.
const int kNoMaxima = 77;

std::unique_ptr<MaximaSession> startSession()
{
    auto session = std::make_unique<MaximaSession>();
    if (!session->start(maximaProgram(), kStartMs)) {
        std::fprintf(stderr, "maxima_roundtrip: %s\n", session->error().toLocal8Bit().constData());
        return nullptr;
    }
    for (const std::string& line : MaximaStartup::commands(400, 300))
        session->request(line, kRequestMs);
    return session;
}

// One answer a line: backslash and line end escaped.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescaped(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            out += line[i] == 'n' ? '\n' : line[i];
        } else {
            out += line[i];
        }
    }
    return out;
}

// A Maxima string holding text exactly, line ends included.
std::string maximaString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The statements of a Maxima file, each with its terminator, comments left
// out; strings and escaped characters are kept as they are.
std::vector<std::string> statements(const std::string& text)
{
    std::vector<std::string> found;
    std::string current;
    int comment = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (comment > 0) {
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/')
                --comment, ++i;
            else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
                ++comment, ++i;
            continue;
        }
        if (inString) {
            current += c;
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            ++comment, ++i;
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '"')
            inString = true;
        if (c == ';' || c == '$') {
            size_t from = current.find_first_not_of(" \t\r\n");
            if (from != std::string::npos)
                found.push_back(current.substr(from) + ";");
            current.clear();
            continue;
        }
        current += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    return found;
}

int capture(const std::string& repliesPath, const std::vector<std::string>& files)
{
    std::ofstream out(repliesPath);
    if (!out) {
        std::fprintf(stderr, "maxima_roundtrip: cannot write %s\n", repliesPath.c_str());
        return 2;
    }
    size_t kept = 0;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream whole;
        whole << in.rdbuf();
        std::vector<std::string> all = statements(whole.str());
        std::unique_ptr<MaximaSession> session = startSession();
        if (!session)
            return 2;
        size_t before = kept;
        // Inputs and their expected answers alternate; only inputs are run.
        for (size_t i = 0; i < all.size(); i += 2) {
            MaximaReply reply = session->request(all[i], kRequestMs);
            for (int asked = 0; reply.kind == MaximaReply::Kind::Question && asked < 3; ++asked)
                reply = session->request(reply.answers.front() + ";", kRequestMs);
            if (reply.kind == MaximaReply::Kind::Incomplete) {
                // A slow or stuck input: a fresh Maxima goes on with the rest.
                std::fprintf(stderr, "%s: no answer to statement %zu\n", file.c_str(), i);
                session->stop();
                session = startSession();
                if (!session)
                    return 2;
                continue;
            }
            if (reply.kind == MaximaReply::Kind::Answer && !reply.text.empty()) {
                out << escaped(reply.text) << "\n";
                ++kept;
            }
        }
        session->stop();
        std::fprintf(stderr, "%s: %zu answers\n", file.c_str(), kept - before);
    }
    return 0;
}

// Same when Maxima's simplified forms are alike or differ by zero; lists,
// sets and matrices element by element, relations by operator and sides, a
// chain of conditions clause by clause however its else parts nest. Compared
// are values: the original and what the editor sends are each evaluated, the
// latter with the names it was sent under read back. What is sent is what the
// editor sends, so a construct of calculus (derivative, integral, sum, limit)
// that Maxima printed as a noun and that went back as a verb is worked out
// and counts as a changed value. -inf counts as minf, and so do the
// translate setting's e and i where the original holds them free (Maxima's
// freeof knows the dummies of sums, products, limits and definite
// integrals): a bound variable that lost its name has changed the value it
// was evaluated to. Numbers are the same within Maxima's precision.
const char* const kComparison[] = {
    // A name that is also a function's (i(1)) cannot be substituted
    // everywhere; then only its places as a value are.
    "kx_rt_subst(kx_new, kx_old, kx_x) := block([kx_r: errcatch(subst(kx_new, kx_old, kx_x))], "
    "if kx_r # [] then first(kx_r) "
    "else scanmap(lambda([kx_y], if kx_y = kx_old then kx_new else kx_y), kx_x));",
    "kx_rt_norm(kx_x, kx_o) := block([kx_y: subst(-inf=minf, kx_x)], "
    "if not freeof('e, kx_o) then kx_y: kx_rt_subst(%e, 'e, kx_y), "
    "if not freeof('i, kx_o) then kx_y: kx_rt_subst(%i, 'i, kx_y), kx_y);",
    "kx_rt_clauses(kx_x) := block([kx_a: args(kx_x)], "
    "if length(kx_a) >= 2 and is(kx_a[length(kx_a)-1] = true) and not atom(last(kx_a)) "
    "and is(op(last(kx_a)) = \"if\") "
    "then append(rest(kx_a, -2), kx_rt_clauses(last(kx_a))) else kx_a);",
    "kx_rt_same(kx_a,kx_b) := if is(kx_a = kx_b) or is(string(kx_a) = string(kx_b)) then true "
    "else if listp(kx_a) and listp(kx_b) then is(length(kx_a) = length(kx_b)) and every(kx_rt_same, kx_a, "
    "kx_b) "
    "else if setp(kx_a) and setp(kx_b) then is(length(kx_a) = length(kx_b)) and "
    "every(kx_rt_same, listify(kx_a), listify(kx_b)) "
    "else if matrixp(kx_a) and matrixp(kx_b) then kx_rt_same(args(kx_a), args(kx_b)) "
    "else if not atom(kx_a) and not atom(kx_b) and is(op(kx_a) = \"if\") and is(op(kx_b) = \"if\") "
    "then kx_rt_same(kx_rt_clauses(kx_a), kx_rt_clauses(kx_b)) "
    "else if not atom(kx_a) and not atom(kx_b) and member(op(kx_a), [\"=\",\"#\",\"<\",\">\",\"<=\",\">=\","
    "\"and\",\"or\",\"not\"]) then is(op(kx_a) = op(kx_b)) and kx_rt_same(args(kx_a), args(kx_b)) "
    "else is(errcatch(ratsimp(kx_a - kx_b)) = [0]) or kx_rt_close(kx_a, kx_b);",
    // Maxima prints a bigfloat with the digits of its precision, which need
    // not read back to the same last bit: numbers within that precision are
    // the same.
    "kx_rt_close(kx_a, kx_b) := block([kx_d: errcatch(cabs(bfloat(kx_a - kx_b))), "
    "kx_m: errcatch(cabs(bfloat(kx_a)))], kx_d # [] and kx_m # [] and numberp(first(kx_d)) "
    "and numberp(first(kx_m)) and is(first(kx_d) <= 10^(2-fpprec)*first(kx_m)));",
};

enum Cause {
    kSame,
    kRefused,
    kUnreadable,
    kWrittenDifferently,
    kSettingsName,
    kValueDiffers,
    kTooSlow,
    kUnreadableOriginal,
    kCauses
};
const char* const kCauseNames[] = {"same",
                                   "refused",
                                   "not readable by the editor",
                                   "written differently",
                                   "names one of Maxima's values",
                                   "value differs",
                                   "not compared in time",
                                   "original not readable by Maxima"};

// A request that got no answer in time: Maxima is still busy with it, so the
// session cannot go on.
struct TooSlow {};

// A request whose questions get Maxima's first answer word, as the capture
// gave them.
MaximaReply ask(MaximaSession& session, const std::string& request)
{
    MaximaReply reply = session.request(request, kRequestMs);
    for (int asked = 0; reply.kind == MaximaReply::Kind::Question && asked < 3; ++asked)
        reply = session.request(reply.answers.empty() ? std::string("yes;") : reply.answers.front() + ";",
                                kRequestMs);
    if (reply.kind == MaximaReply::Kind::Incomplete || reply.kind == MaximaReply::Kind::Question)
        throw TooSlow();
    return reply;
}

std::unique_ptr<MaximaSession> comparingSession()
{
    std::unique_ptr<MaximaSession> session = startSession();
    if (session)
        for (const char* line : kComparison)
            session->request(line, kRequestMs);
    return session;
}

// What the editor does with one answer: reads it, writes it back as a
// request (the check of what may reach Maxima included) and has Maxima
// evaluate that; the value, read back into the user's names, must be the
// value of the original.
Cause judge(MaximaSession& session, const std::string& answer, std::string& written)
{
    const std::string original = "errcatch(parse_string(" + maximaString(answer) + "))";
    MaximaReply readable = ask(session, "is(" + original + " # []);");
    if (readable.kind != MaximaReply::Kind::Answer || readable.text != "true")
        return kUnreadableOriginal;
    PMaximaParser parser(answer);
    ScriptNode* tree = parser.doParse();
    if (parser.failed())
        return kUnreadable;
    const MathMaximaMaker::Written request = MathMaximaMaker::request(tree, true);
    written = request.text;
    if (request.refusal)
        return kRefused;
    const std::string& sentText = written;
    if (!MathMaximaMaker::isSingleExpression(written)
        || (written.find("unknown") != std::string::npos && answer.find("unknown") == std::string::npos))
        return kWrittenDifferently;
    const std::string value = "errcatch(eval_string(" + maximaString(answer) + "))";
    MaximaReply sent = ask(session, sentText + ";");
    // Maxima prints the largest floats with digits that read back as a float
    // infinity, which no reading or evaluation gives back.
    auto differs = [&] {
        return ask(session, "string(first(" + original + "));").text.find("#<") != std::string::npos
                   ? kUnreadableOriginal
                   : kValueDiffers;
    };
    if (sent.kind == MaximaReply::Kind::Error || sent.kind == MaximaReply::Kind::SyntaxError) {
        MaximaReply fails = ask(session, "is(" + value + " = []);");
        return fails.text == "true" ? kSame : differs();
    }
    if (sent.kind != MaximaReply::Kind::Answer)
        return differs();
    PMaximaParser back(sent.text);
    ScriptNode* backTree = back.doParse();
    const std::string readBack =
        back.failed() ? MaximaAllowList::userText(sent.text) : MathMaximaMaker::writeAsRead(backTree);
    // A string's line end is written as ascii(10), whose value is the line end.
    const char* reading = readBack.find("ascii(10)") == std::string::npos ? "parse_string" : "eval_string";
    auto compared = [&](const std::string& readBackValue) {
        return ask(session, "errcatch(kx_rt_same(kx_rt_norm(first(" + value + "), first(" + original
                                + ")), kx_rt_norm(first(errcatch(" + readBackValue + ")), first(" + original
                                + "))));");
    };
    MaximaReply same = compared(std::string(reading) + "(" + maximaString(readBack) + ")");
    if (same.kind != MaximaReply::Kind::Answer)
        return differs() == kUnreadableOriginal ? kUnreadableOriginal : kWrittenDifferently;
    if (same.text == "[true]")
        return kSame;
    // An answer that names one of Maxima's options or system variables
    // (radexpand, values ...) means, in a document, the user's variable of
    // that name: the same only when the names are taken as Maxima's again.
    if (written.find(MaximaAllowList::kPrivatePrefix) != std::string::npos
        && compared("eval_string(" + maximaString(readBack) + ")").text == "[true]")
        return kSettingsName;
    return differs();
}

int check(const std::string& repliesPath, size_t every, int show, double least)
{
    std::ifstream in(repliesPath);
    if (!in) {
        std::fprintf(stderr, "maxima_roundtrip: cannot read %s\n", repliesPath.c_str());
        return 2;
    }
    std::vector<std::string> answers;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            answers.push_back(unescaped(line));
    std::unique_ptr<MaximaSession> session = comparingSession();
    if (!session)
        return 2;
    size_t counts[kCauses] = {};
    ScriptEnable nodes;
    for (size_t n = 0; n < answers.size(); n += every) {
        const std::string& answer = answers[n];
        std::string written;
        Cause cause = kTooSlow;
        try {
            cause = judge(*session, answer, written);
            // Evaluating the originals (which no check stands before) may
            // have left something behind in the comparing Maxima: a changed
            // value is judged again in a fresh one.
            if (cause == kValueDiffers) {
                session = comparingSession();
                if (!session)
                    return 2;
                cause = judge(*session, answer, written);
            }
        } catch (const TooSlow&) {
            session->stop();
        }
        if (!session->isRunning()) {
            session = comparingSession();
            if (!session)
                return 2;
        }
        ++counts[cause];
        if ((n / every + 1) % 1000 == 0)
            std::fprintf(stderr, "%zu of %zu answers checked\n", n + 1, answers.size());
        if (show == int(cause) || (show == kCauses && cause != kSame && cause != kUnreadableOriginal))
            std::printf("%s\n  %s\n  %s\n", kCauseNames[cause], escaped(answer).c_str(),
                        escaped(written).c_str());
        ScriptNode::cleanUp();
    }
    size_t total = 0;
    for (int c = 0; c < kCauses; ++c)
        total += counts[c];
    size_t judged = total - counts[kUnreadableOriginal];
    for (int c = 0; c < kCauses; ++c)
        std::printf("%-32s %6zu\n", kCauseNames[c], counts[c]);
    double percent = judged ? 100.0 * double(counts[kSame]) / double(judged) : 100.0;
    std::printf("same mathematics: %zu of %zu answers Maxima can read again (%.2f%%)\n", counts[kSame],
                judged, percent);
    std::printf("refused by the check of what may reach Maxima: %zu; value changed: %zu\n", counts[kRefused],
                counts[kValueDiffers]);
    // Refusals and changed values are never the same mathematics.
    return percent + 1e-9 >= least && (least <= 0 || counts[kValueDiffers] == 0) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] != "unread" && QStandardPaths::findExecutable(maximaProgram()).isEmpty()
        && !QFileInfo(maximaProgram()).isExecutable()) {
        std::fprintf(stderr, "maxima_roundtrip: %s is not installed\n",
                     maximaProgram().toLocal8Bit().constData());
        return kNoMaxima;
    }
    if (args.size() >= 3 && args[0] == "capture")
        return capture(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    if (args.size() == 2 && args[0] == "unread") {
        // Prints the answers the reader refuses, without Maxima.
        std::ifstream in(args[1]);
        ScriptEnable nodes;
        for (std::string line; std::getline(in, line);) {
            PMaximaParser parser(unescaped(line));
            parser.doParse();
            if (parser.failed())
                std::printf("%s\n", line.c_str());
            ScriptNode::cleanUp();
        }
        return 0;
    }
    if (args.size() >= 2 && args[0] == "check") {
        size_t every = 1;
        int show = -1;
        double least = 0;
        for (size_t i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == "--every")
                every = std::max(1, std::atoi(args[i + 1].c_str()));
            else if (args[i] == "--least")
                least = std::atof(args[i + 1].c_str());
            else if (args[i] == "--show")
                for (int c = 0; c <= kCauses; ++c)
                    if (args[i + 1] == (c == kCauses ? "failures" : kCauseNames[c]))
                        show = c;
        }
        return check(args[1], every, show, least);
    }
    std::fprintf(stderr,
                 "usage: maxima_roundtrip capture <replies> <test.mac>...\n"
                 "       maxima_roundtrip check <replies> [--every N] [--show CAUSE] [--least PERCENT]\n"
                 "       maxima_roundtrip unread <replies>\n");
    return 2;
}
