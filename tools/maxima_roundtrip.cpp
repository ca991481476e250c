// Checks that Maxima's answers come back as the same mathematics when the
// editor reads them into a document and writes them back to Maxima.
//
//   maxima_roundtrip capture <replies> <test.mac>...
//       Runs the inputs of Maxima's own test files over the editor's session
//       (with its start-up lines) and keeps each labelled answer, one a line.
//   maxima_roundtrip check <replies> [--every N] [--show CAUSE|failures] [--least PERCENT]
//       Reads each kept answer with the editor's reader, writes it back with
//       the editor's writer, and asks Maxima whether both are the same
//       mathematics. Prints the counts by cause; the exit status is 1 when
//       fewer than PERCENT of the answers come back the same.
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
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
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
    const std::string plotFile = QDir::temp().filePath("maxima_roundtrip_plot.png").toStdString();
    for (const std::string& line : MaximaStartup::commands(400, 300, plotFile))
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
// chain of conditions clause by clause however its else parts nest. The
// writer's verb forms of derivatives, integrals and sums, the document's
// integration constants, and the translate setting's e and i count as what
// Maxima printed.
const char* const kComparison[] = {
    "kx_rt_norm(kx_x) := scanmap(lambda([kx_y], if kx_y = 'e then %e else if kx_y = 'i then %i else kx_y), "
    "subst([diff=nounify(diff), integrate=nounify(integrate), sum=nounify(sum), "
    "at=nounify(at), C=%c, k[1]=%k1, k[2]=%k2], kx_x));",
    "kx_rt_clauses(kx_x) := block([kx_a: args(kx_x)], "
    "if length(kx_a) >= 2 and is(kx_a[length(kx_a)-1] = true) and not atom(last(kx_a)) "
    "and is(op(last(kx_a)) = \"if\") "
    "then append(rest(kx_a, -2), kx_rt_clauses(last(kx_a))) else kx_a);",
    "kx_rt_same(kx_a,kx_b) := if is(kx_a = kx_b) then true "
    "else if listp(kx_a) and listp(kx_b) then is(length(kx_a) = length(kx_b)) and every(kx_rt_same, kx_a, kx_b) "
    "else if setp(kx_a) and setp(kx_b) then is(length(kx_a) = length(kx_b)) and "
    "every(kx_rt_same, listify(kx_a), listify(kx_b)) "
    "else if matrixp(kx_a) and matrixp(kx_b) then kx_rt_same(args(kx_a), args(kx_b)) "
    "else if not atom(kx_a) and not atom(kx_b) and is(op(kx_a) = \"if\") and is(op(kx_b) = \"if\") "
    "then kx_rt_same(kx_rt_clauses(kx_a), kx_rt_clauses(kx_b)) "
    "else if not atom(kx_a) and not atom(kx_b) and member(op(kx_a), [\"=\",\"#\",\"<\",\">\",\"<=\",\">=\","
    "\"and\",\"or\",\"not\"]) then is(op(kx_a) = op(kx_b)) and kx_rt_same(args(kx_a), args(kx_b)) "
    "else is(ratsimp(kx_a - kx_b) = 0);",
};

enum Cause { kSame, kRefused, kWrittenDifferently, kValueDiffers, kUnreadableOriginal, kCauses };
const char* const kCauseNames[] = {"same", "refused", "written differently", "value differs",
                                   "original not readable by Maxima"};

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
    std::unique_ptr<MaximaSession> session = startSession();
    if (!session)
        return 2;
    for (const char* line : kComparison) {
        session->request(line, kRequestMs);
    }
    size_t counts[kCauses] = {};
    // Answers that come back the same but that the allow list would keep
    // from Maxima when a rule is applied to them (a name of Maxima's that
    // is not a mathematical one): counted beside the causes, not among them.
    size_t keptBack = 0;
    ScriptEnable nodes;
    for (size_t n = 0; n < answers.size(); n += every) {
        const std::string& answer = answers[n];
        PMaximaParser parser(answer);
        ScriptNode* tree = parser.doParse();
        Cause cause = kSame;
        std::string written;
        std::string originalForm = "errcatch(parse_string(" + maximaString(answer) + "))";
        MaximaReply readable = session->request("is(" + originalForm + " # []);", kRequestMs);
        if (readable.kind != MaximaReply::Kind::Answer || readable.text != "true") {
            cause = kUnreadableOriginal;
        } else if (parser.failed()) {
            cause = kRefused;
        } else {
            written = MathMaximaMaker::write(tree, true);
            if (!MathMaximaMaker::isSingleExpression(written)
                || (written.find("unknown") != std::string::npos && answer.find("unknown") == std::string::npos)
                || written.find("kx_refused_") != std::string::npos) {
                cause = kWrittenDifferently;
            } else {
                // A string's line end is written as ascii(10), whose value
                // is the line end.
                const char* readBack =
                    written.find("ascii(10)") == std::string::npos ? "parse_string" : "eval_string";
                MaximaReply same = session->request(
                    "errcatch(kx_rt_same(kx_rt_norm(first(" + originalForm + ")), kx_rt_norm(first(errcatch("
                        + readBack + "(" + maximaString(written) + "))))));",
                    kRequestMs);
                if (same.kind != MaximaReply::Kind::Answer)
                    cause = kWrittenDifferently;
                else if (same.text != "[true]")
                    cause = kValueDiffers;
            }
        }
        if (!session->isRunning()) {
            session = startSession();
            if (!session)
                return 2;
            for (const char* line : kComparison)
                session->request(line, kRequestMs);
        }
        ++counts[cause];
        if (cause == kSame && MaximaAllowList::check(written))
            ++keptBack;
        if (show == int(cause) || (show == kCauses && cause != kSame && cause != kUnreadableOriginal))
            std::printf("%s\n  %s\n  %s\n", kCauseNames[cause], escaped(answer).c_str(), escaped(written).c_str());
        ScriptNode::cleanUp();
    }
    size_t total = 0;
    for (int c = 0; c < kCauses; ++c)
        total += counts[c];
    size_t judged = total - counts[kUnreadableOriginal];
    for (int c = 0; c < kCauses; ++c)
        std::printf("%-32s %6zu\n", kCauseNames[c], counts[c]);
    double percent = judged ? 100.0 * double(counts[kSame]) / double(judged) : 100.0;
    std::printf("same mathematics: %zu of %zu answers Maxima can read again (%.2f%%)\n", counts[kSame], judged,
                percent);
    std::printf("of those, kept from Maxima by the allow list when sent again: %zu\n", keptBack);
    return percent + 1e-9 >= least ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] != "unread" && QStandardPaths::findExecutable(maximaProgram()).isEmpty()
        && !QFileInfo(maximaProgram()).isExecutable()) {
        std::fprintf(stderr, "maxima_roundtrip: %s is not installed\n", maximaProgram().toLocal8Bit().constData());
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
    std::fprintf(stderr, "usage: maxima_roundtrip capture <replies> <test.mac>...\n"
                         "       maxima_roundtrip check <replies> [--every N] [--show CAUSE] [--least PERCENT]\n"
                         "       maxima_roundtrip unread <replies>\n");
    return 2;
}
