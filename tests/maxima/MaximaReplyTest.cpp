// The reply classifier over replies captured from Maxima 5.46 on its socket
// (display2d:false): answers, errors without a label, questions of each kind,
// printed text that only looks like a question, and replies cut mid-way.
#include "calculation/maxima/MaximaReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = MaximaReply::Kind;

struct ReplyCase {
    const char* name;
    const char* gathered;
    Kind kind;
    const char* text;
};

const ReplyCase replyCases[] = {
    {"banner",
     "pid=4657\nMaxima 5.46.0 https://maxima.sourceforge.io\nDedicated to the memory of William "
     "Schelter.\n(%i1) ",
     Kind::Error,
     "pid=4657\nMaxima 5.46.0 https://maxima.sourceforge.io\nDedicated to the memory of William Schelter."},
    {"plain answer", "\n(%o2) 2\n(%i3) ", Kind::Answer, "2"},
    {"answer after a question", "(%o2) x^(1-a)/(1-a)\n(%i3) ", Kind::Answer, "x^(1-a)/(1-a)"},
    {"printed text with a question mark", "\nreally? \n(%o3) \"really?\"\n(%i4) ", Kind::Answer,
     "\"really?\""},
    {"float keeps its exponent", "\n(%o6) 3.1E+20\n(%i7) ", Kind::Answer, "3.1E+20"},
    {"wrapped result",
     "\n(%o8) y^12+12*x*y^11+66*x^2*y^10+220*x^3*y^9+495*x^4*y^8+792*x^5*y^7\n          "
     "+924*x^6*y^6+792*x^7*y^5+495*x^8*y^4+220*x^9*y^3+66*x^10*y^2\n          +12*x^11*y+x^12\n(%i9) ",
     Kind::Answer,
     "y^12+12*x*y^11+66*x^2*y^10+220*x^3*y^9+495*x^4*y^8+792*x^5*y^7 "
     "+924*x^6*y^6+792*x^7*y^5+495*x^8*y^4+220*"
     "x^9*y^"
     "3+66*x^10*y^2 +12*x^11*y+x^12"},
    // Maxima wraps between words: the break keeps them apart.
    {"wrapped between words",
     "\n(%o8) aaaaaaaaaaaaaaaaaaaaaaaaaaa or bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
     "                                  or cccccccccccccccccccccccccccccc\n(%i9) ",
     Kind::Answer,
     "aaaaaaaaaaaaaaaaaaaaaaaaaaa or bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb or "
     "cccccccccccccccccccccccccccccc"},
    // A line end inside a string is the string's own, with the blanks after it.
    {"line end inside a string", "\n(%o5) [\"line one\n   indented \\\"two\\\"\",\n       \"b\"]\n(%i6) ",
     Kind::Answer, "[\"line one\n   indented \\\"two\\\"\", \"b\"]"},
    {"error message",
     "\nexpt: undefined: 0 to a negative exponent.\n -- an error. To debug this try: "
     "debugmode(true);\n(%i5) ",
     Kind::Error, "expt: undefined: 0 to a negative exponent."},
    {"syntax error awaiting its line end",
     "\nincorrect syntax: Premature termination of input at ;.\n1+;\n ^", Kind::SyntaxError,
     "incorrect syntax: Premature termination of input at ;.\n1+;\n ^"},
    {"syntax error after the line feed",
     "\nincorrect syntax: Premature termination of input at ;.\n1+;\n ^\n(%i13) ", Kind::Error,
     "incorrect syntax: Premature termination of input at ;.\n1+;\n ^"},
    {"yes/no question", "Is -a equal to -1?\n\n", Kind::Question, "Is -a equal to -1?"},
    {"repeated question", "Acceptable answers are yes, y, Y, no, n, N. \nIs -a equal to -1?\n\n",
     Kind::Question, "Is -a equal to -1?"},
    {"sign question", "Is a positive, negative or zero?\n\n", Kind::Question,
     "Is a positive, negative or zero?"},
    {"zero question", "Is a zero or nonzero?\n\n", Kind::Question, "Is a zero or nonzero?"},
    {"lone line feed first", "\n", Kind::Incomplete, ""},
    {"nothing yet", "", Kind::Incomplete, ""},
    {"label without prompt yet", "\n(%o2) 2\n", Kind::Incomplete, ""},
    {"printed question-like text before the label", "\nreally? \n", Kind::Incomplete, ""},
    {"result string ending in ? before the prompt", "\nreally? \n(%o3) \"really?\"\n", Kind::Incomplete, ""},
    {"question line not finished", "Is -a equal to -1?", Kind::Incomplete, ""},
    {"prompt text inside a result", "\n(%o4) \"(%i9) \"\n(%i5) ", Kind::Answer, "\"(%i9) \""},
    {"lisp command without label", "\n(%i2) ", Kind::Error, ""},
};

} // namespace

TEST(MaximaReplyTest, ClassifiesCapturedReplies)
{
    for (const ReplyCase& c : replyCases) {
        SCOPED_TRACE(c.name);
        MaximaReply reply = MaximaReply::classify(c.gathered);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(c.kind));
        EXPECT_EQ(reply.text, c.text);
    }
}

TEST(MaximaReplyTest, OffersTheAnswersEachQuestionAccepts)
{
    const struct {
        const char* question;
        std::vector<std::string> answers;
    } cases[] = {
        {"Is a positive, negative or zero?\n\n", {"pos", "neg", "zero"}},
        {"Is a zero or nonzero?\n\n", {"zero", "nonzero"}},
        {"Is k equal to -1?\n\n", {"yes", "no"}},
        // Only Maxima's lower-case wording asks for a sign.
        {"Is Positive an integer?\n\n", {"yes", "no"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        MaximaReply reply = MaximaReply::classify(c.question);
        ASSERT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Question));
        EXPECT_EQ(reply.answers, c.answers);
    }
}

TEST(MaximaReplyTest, KeepsWarningsApartFromTheResult)
{
    MaximaReply reply = MaximaReply::classify("\nrat: replaced 0.5 by 1/2 = 0.5\n(%o4) x/2\n(%i5) ");
    EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Answer));
    EXPECT_EQ(reply.text, "x/2");
    EXPECT_EQ(reply.notes, "rat: replaced 0.5 by 1/2 = 0.5");
}

TEST(MaximaReplyTest, FindsTheLastPromptAtALineStart)
{
    size_t length = 0;
    EXPECT_EQ(MaximaReply::findInputPrompt("\n(%o1) 1\n(%i12) ", &length), 9u);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(MaximaReply::findInputPrompt("x(%i1)"), std::string::npos);
    EXPECT_EQ(MaximaReply::findInputPrompt("(%i) "), std::string::npos);
}

// Maxima writes a syntax error's parts in reads of their own: the words
// "incorrect syntax:", the reason, the line read so far and the caret. The
// reply is whole only with the caret line, and its text keeps every part.
TEST(MaximaReplyTest, ASyntaxErrorIsWholeOnlyWithItsCaretLine)
{
    const struct {
        const char* gathered;
        Kind kind;
        const char* text;
    } cases[] = {
        {"\nincorrect syntax: ", Kind::Incomplete, ""},
        {"\nincorrect syntax: = is not a prefix operator", Kind::Incomplete, ""},
        {"\nincorrect syntax: = is not a prefix operator\nxSpace=Space=", Kind::Incomplete, ""},
        {"\nincorrect syntax: = is not a prefix operator\nxSpace=Space=\n   ^", Kind::SyntaxError,
         "incorrect syntax: = is not a prefix operator\nxSpace=Space=\n   ^"},
        {"\nincorrect syntax: = is not a prefix operator\nxSpace=Space=\n   ^\n", Kind::SyntaxError,
         "incorrect syntax: = is not a prefix operator\nxSpace=Space=\n   ^"},
        {"\nincorrect syntax: b is not an infix operator\naSpaceb;\n  ^\n(%i2) ", Kind::Error,
         "incorrect syntax: b is not an infix operator\naSpaceb;\n  ^"},
        {"\nincorrect syntax: Too many )'s\nx)\n^", Kind::SyntaxError,
         "incorrect syntax: Too many )'s\nx)\n^"},
        // A caret inside the reason is no caret line.
        {"\nincorrect syntax: x^", Kind::Incomplete, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gathered);
        MaximaReply reply = MaximaReply::classify(c.gathered);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(c.kind));
        EXPECT_EQ(reply.text, c.text);
    }
}

// A question about a long expression comes wrapped over indented lines; the
// user is offered all of it, each wrap read as the one blank Maxima broke
// the line at. Captured from Maxima 5.46 (the names stand for long ones).
TEST(MaximaReplyTest, AWrappedQuestionIsOfferedWhole)
{
    const std::string b50(50, 'b');
    const std::string b40(40, 'b');
    const std::string big =
        "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376";
    const struct {
        std::string gathered;
        std::string question;
        std::vector<std::string> answers;
    } cases[] = {
        // integrate(exp(-(z<b50>-2^(2*alpha))*x),x,0,inf)
        {"Is z" + b50 + "-2^(2*alpha)\n    positive, negative or zero?\n\n",
         "Is z" + b50 + "-2^(2*alpha) positive, negative or zero?",
         {"pos", "neg", "zero"}},
        // integrate(exp(-(2^300*z-2^(2*alpha))*x),x,0,inf): wrapped twice
        // inside the expression, before its operators.
        {"Is " + big + "\n    *z\n    -2^(2*alpha) positive, negative or zero?\n\n",
         "Is " + big + " *z -2^(2*alpha) positive, negative or zero?",
         {"pos", "neg", "zero"}},
        // integrate(exp(-(<b50>^2-2^(2*alpha))*x),x,0,inf)
        {"Is (2^alpha-" + b50 + ")\n    *(" + b50 + "+2^alpha)\n    positive, negative or zero?\n\n",
         "Is (2^alpha-" + b50 + ") *(" + b50 + "+2^alpha) positive, negative or zero?",
         {"pos", "neg", "zero"}},
        // integrate(1/(x^2+<b40>-2^(2*alpha)),x,0,1)
        {"Is 2^(2*alpha+2)-4*" + b40 + "\n    positive or negative?\n\n",
         "Is 2^(2*alpha+2)-4*" + b40 + " positive or negative?",
         {"pos", "neg", "zero"}},
        // Text before the question that is not indented is not part of it.
        {"Acceptable answers are yes, y, Y, no, n, N. \nIs aaaa\n    positive, negative or zero?\n\n",
         "Is aaaa positive, negative or zero?",
         {"pos", "neg", "zero"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        MaximaReply reply = MaximaReply::classify(c.gathered);
        ASSERT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Question));
        EXPECT_EQ(reply.text, c.question);
        EXPECT_EQ(reply.answers, c.answers);
    }
}

// Maxima passes on the bytes a string holds, UTF-8 or not. Every text handed
// on is UTF-8: each malformed sequence becomes U+FFFD, well-formed ones stay.
TEST(MaximaReplyTest, MalformedUtf8InAReplyBecomesTheReplacementCharacter)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string eAcute = "\xC3\xA9";
    const struct {
        const char* what;
        std::string gathered;
        Kind kind;
        std::string text;
        std::string notes;
    } cases[] = {
        // string(?code\-char(200)): a lone lead byte.
        {"string with a lone lead byte", "\n(%o5) \"?\xC8\"\n(%i6) ", Kind::Answer, "\"?" + fffd + "\"", ""},
        // :lisp (princ (code-char 255)): Lisp's own printing, no label.
        {"bytes printed by Lisp", "\xFF\n\xFF\n(%i5) ", Kind::Error, fffd + "\n" + fffd, ""},
        // sconcat("a",unicode(233),"b"): well-formed text is kept.
        {"well-formed text", "\n(%o3) \"a" + eAcute + "b\"\n(%i4) ", Kind::Answer, "\"a" + eAcute + "b\"",
         ""},
        {"a warning with a cut sequence", "\nnote \xE2\x82\n(%o2) \"\xE2\x82\xAC\"\n(%i3) ", Kind::Answer,
         "\"\xE2\x82\xAC\"", "note " + fffd},
        {"overlong and surrogate forms", "\n(%o2) \"\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80\"\n(%i3) ",
         Kind::Answer, "\"" + fffd + "|" + fffd + "|" + fffd + "\"", ""},
        {"a question", "Is \xFE?a positive, negative or zero?\n\n", Kind::Question,
         "Is " + fffd + "?a positive, negative or zero?", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MaximaReply reply = MaximaReply::classify(c.gathered);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(c.kind));
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.notes, c.notes);
    }
}

// What Maxima printed before its answer, captured from Maxima 5.46 on its
// socket: an answer made of intermediate labels holds the expressions printed
// under them, wrapped lines joined; the message ode2 prints before false is
// kept, without its quotes, while the expressions Maxima printed as its
// working are not messages.
TEST(MaximaReplyTest, IntermediateLabelsGiveWayToWhatTheyHoldAndMessagesAreKept)
{
    const struct {
        const char* what;
        const char* gathered;
        const char* text;
        const char* notes;
    } cases[] = {
        {"fourier(x, x, %pi)",
         "\n(%t3) a[0] = 0\n\n(%t4) a[n] = 0\n\n(%t5) b[n] = (2*(sin(%pi*n)/n^2-(%pi*cos(%pi*n))/n))/%pi\n\n"
         "(%o5) [%t3,%t4,%t5]\n(%i6) ",
         "[a[0] = 0,a[n] = 0,b[n] = (2*(sin(%pi*n)/n^2-(%pi*cos(%pi*n))/n))/%pi]", ""},
        {"fourier(x^2, x, %pi), wrapped",
         "\n(%t7) a[0] = %pi^2/3\n\n(%t8) a[n] = (2*((%pi^2*sin(%pi*n))/n-(2*sin(%pi*n))/n^3\n"
         "                                     +(2*%pi*cos(%pi*n))/n^2))\n           /%pi\n\n(%t9) b[n] = "
         "0\n\n"
         "(%o9) [%t7,%t8,%t9]\n(%i10) ",
         "[a[0] = %pi^2/3,a[n] = (2*((%pi^2*sin(%pi*n))/n-(2*sin(%pi*n))/n^3 +(2*%pi*cos(%pi*n))/n^2)) /%pi,"
         "b[n] = 0]",
         ""},
        {"foursimp(fourier(x, x, %pi)): the inner call's labels are working",
         "\n(%t10) a[0] = 0\n\n(%t11) a[n] = 0\n\n(%t12) b[n] = "
         "(2*(sin(%pi*n)/n^2-(%pi*cos(%pi*n))/n))/%pi\n\n"
         "(%t13) a[0] = 0\n\n(%t14) a[n] = 0\n\n(%t15) b[n] = -(2*(-1)^n)/n\n\n(%o15) "
         "[%t13,%t14,%t15]\n(%i16) ",
         "[a[0] = 0,a[n] = 0,b[n] = -(2*(-1)^n)/n]", ""},
        {"ode2(y+x, y, x)", "\n(%t2) y+x\n\n\"not a proper differential equation\"\n\n(%o2) false\n(%i3) ",
         "false", "not a proper differential equation"},
        {"a label inside a product", "\n(%t3) x+1\n\n(%o3) 2*%t3\n(%i4) ", "2*(x+1)", ""},
        {"a label Maxima did not print this time", "\n(%o3) [%t99,a%t3]\n(%i4) ", "[%t99,a%t3]", ""},
        {"a label's name inside a string", "\n(%t3) x\n\n(%o3) \"%t3\"\n(%i4) ", "\"%t3\"", ""},
        {"two messages", "\nrat: replaced 0.5 by 1/2 = 0.5\n\"see above\"\n(%o4) x/2\n(%i5) ", "x/2",
         "rat: replaced 0.5 by 1/2 = 0.5\nsee above"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MaximaReply reply = MaximaReply::classify(c.gathered);
        EXPECT_EQ(static_cast<int>(reply.kind), static_cast<int>(Kind::Answer));
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.notes, c.notes);
    }
}

// An error raised inside one of the program's helper functions, or inside a
// function of Maxima's, carries Maxima's backtrace lines of those functions,
// with their own parameter names bound to what they were handed; the message
// goes to the user without them. Other lines stay.
TEST(MaximaReplyTest, AnErrorLosesTheBacktrace)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"assignment: cannot assign to %e; it is a declared numeric quantity.\n#0: kx_define(kx_v=%e,kx_e=5)",
         "assignment: cannot assign to %e; it is a declared numeric quantity."},
        {"division by 0\n#0: kx_solutions(kx_s=[],kx_v=x)\n#1: kx_solve(kx_e=x,kx_v=x)", "division by 0"},
        {"expt: undefined: 0 to a negative exponent.", "expt: undefined: 0 to a negative exponent."},
        {"bad\n#0: ode2(eq=y,yold=y,x=x)", "bad"},
        {"Input to 'mean' must be a list of expressions or a matrix\n#0: mean(x=kx_table([1,2,3,4,10]))",
         "Input to 'mean' must be a list of expressions or a matrix"},
        {"first line\n#1 is not a frame\nlast line", "first line\n#1 is not a frame\nlast line"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaximaReply::withoutBacktrace(c.message), c.shown);
}

// Lisp prints a float that overflowed in its own notation, which no reader
// of Maxima's answers takes; a text holding the same characters is a text.
TEST(MaximaReplyTest, AFloatOverflowIsFoundOutsideStrings)
{
    const struct {
        const char* answer;
        bool overflow;
    } cases[] = {
        {"kx_u_aa+#<inf>", true},      {"-#<inf>", true},   {"#<-inf>", true},
        {"[1.0,#<nan>]", true},        {"1.0E+308", false}, {"\"#<inf>\"", false},
        {"f(\"a\\\"#<inf>\")", false}, {"x # 2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaximaReply::holdsFloatOverflow(c.answer), c.overflow) << c.answer;
}
