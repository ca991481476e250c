// Reads what Maxima has written on its socket since the last request and says
// whether the reply is complete, an error, a question for the user or still
// arriving. Pure text work, so the gateway's state machine stays small and the
// protocol can be checked against captured replies.
#pragma once

#include <string>
#include <vector>

struct MaximaReply {
    enum class Kind {
        Incomplete,  // wait for more bytes
        Answer,      // a labelled result ended by the next input prompt
        Error,       // a prompt came back without a result label
        Question,    // Maxima waits for the user's answer
        SyntaxError, // Maxima waits for the rest of a line that cannot parse
    };

    Kind kind = Kind::Incomplete;
    // The result text with wrapped lines joined (Answer), the message (Error,
    // SyntaxError) or the question itself (Question).
    std::string text;
    // The messages Maxima printed before the result label (warnings, the
    // reason for an answer such as false), one a line, a printed string
    // without its quotes. The expressions it printed under intermediate
    // labels are not among them: an answer that names such labels holds
    // their expressions instead.
    std::string notes;
    // For a question, the answer words Maxima accepts for it.
    std::vector<std::string> answers;

    // What begins Maxima's message on a line it cannot parse. Maxima then
    // waits for more input rather than prompting, so the message is the only
    // sign that the reply has ended.
    static constexpr char kSyntaxErrorMarker[] = "incorrect syntax:";

    // Classifies the bytes gathered since the request was written. The
    // gathered text is kept whole across reads; line ends are significant.
    // The texts handed back are UTF-8, whatever bytes Maxima sent.
    static MaximaReply classify(const std::string& gathered);

    // The bytes with each malformed UTF-8 sequence replaced by U+FFFD.
    static std::string validUtf8(const std::string& bytes);

    // An error message without the lines of Maxima's backtrace ("#0:
    // kx_define(kx_v=%e,kx_e=5)", "#0: mean(x=kx_table([1,2]))"): they name
    // the parameters of the program's helpers and of Maxima's own functions
    // with what was bound to them, which the user never wrote, and the
    // message before them says what failed.
    static std::string withoutBacktrace(const std::string& message);

    // A string answer (with display2d false, Maxima prints a string in its
    // quotes: maxima_objdir's folder) as the string's text; any other answer
    // as it is. Blanks around the answer do not count.
    static std::string unquoted(const std::string& answer);

    // True when the answer holds, outside its strings, a floating-point
    // number Lisp prints in its own notation (#<inf>, #<-inf>, #<nan>): a
    // decimal computation overflowed.
    static bool holdsFloatOverflow(const std::string& answer);

    // Position and length of the last input prompt "(%iN)" in text, or npos.
    static size_t findInputPrompt(const std::string& text, size_t* length = nullptr);

private:
    static MaximaReply classifyBytes(const std::string& gathered);
};
