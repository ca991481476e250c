// What the undo oracle of the edit runs works out, apart from the runs
// themselves: a saved body read as a row of tokens (a paragraph's head, then
// one token per component), the region of that row each command of the undo
// history changed when a step made it, and what each command holds while it
// is done or undone. From those and the body an Undo or Redo finds, the body
// it must leave follows from what the commands are documented to do: a
// command takes out what it put in and puts back what it held, typing types
// its letters anew in the style they were typed in, a join gives the joined
// paragraph the second one's kind and its Undo the first one's kind back, and
// of a span of paragraphs it is always the last whose paragraph stays in the
// document (the first, for a paragraph broken in two). Changes made outside
// the history (a kind, a style, an answer laid in) are read from the bodies
// before and after them; they move no command's region but an answer, which
// is carried to every place of the history it lies before.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace editrun {

// A token: its kind in the top four bits, then for a head the paragraph's
// kind, whether it has a label and its identifier (the label's text is not
// part of it: it depends on the blocks before, and is judged by the numbering
// alone), for a character its style and code, for any other component or
// block a hash of its stored bytes, with a bit for one that holds a
// calculation's placeholder. The last three kinds stand in what the run
// cannot know in a body worked out: any one component, any run of components
// in one paragraph (a placeholder an answer may have replaced), a character
// of the given code in a style the command chooses when it runs.
using Token = quint64;
enum class TokenKind { Head = 1, Character, Component, Placeholder, Block, AnyOne, AnyRun, AnyStyle };

TokenKind kindOf(Token token);
Token headToken(int kind, bool labelled, qint32 id);
int headKind(Token head);
// The head of the paragraph `kept` with the kind (and so the label) of `from`.
Token withKindOf(Token kept, Token from);
Token characterToken(int style, ushort code);
Token componentToken(const QByteArray& taggedBytes);
Token placeholderToken();
// A component that holds a placeholder, or is one.
bool holdsPlaceholder(Token token);
bool isWildcard(Token token);
Token anyOne();
Token anyRun();
Token anyStyle(ushort code);

// A saved body (docmodel::bodyBytes) read as tokens, without reading it into
// a document.
struct Body {
    std::vector<Token> tokens;
    // The token each block starts with.
    std::vector<int> blockStarts;
    // Each block's label text as stored in it; null where it has none.
    std::vector<QString> labels;
    // What could not be read; empty when the whole body was.
    std::string fault;
};
Body readBody(const QByteArray& bytes);
// The block a token lies in.
int blockOf(const Body& body, int token);

// The first label whose stored text is not the one the numbering gives it:
// sections, enumerations, sub-enumerations and numbered equations counted in
// the order of the blocks; empty when every label reads right.
std::string numberingFault(const Body& body);

// A command's change: tokens [at, at + out) of the body before it became
// tokens [at, at + in) of the body after it, and the head before `at` (of the
// paragraph the change begins in) may have changed too. headAt is that head's
// token, -1 where there is none.
struct Region {
    int at = 0;
    int out = 0;
    int in = 0;
    int headAt = -1;
};
// The last head before token `at`, or -1.
int lastHeadBefore(const std::vector<Token>& tokens, int at);
// Whether the bodies differ only inside the region and at its head.
bool regionFits(const std::vector<Token>& before, const std::vector<Token>& after, const Region& region);
// The region a command made on the selection [at, at + out) of the body
// before it changed, where the bodies bear it out: what it put in stands where
// what the selection held stood, and the selection decides where a letter was
// typed beside one like it, or the same text typed over itself. A selection
// that begins between blocks begins at the head of the block after it.
bool regionOfSelection(const std::vector<Token>& before, const std::vector<Token>& after, int at, int out,
                       Region* region, bool betweenBlocks = false);
// The least region the bodies show changed, where no selection tells: the
// tokens between their common start and their common end.
Region leastRegion(const std::vector<Token>& before, const std::vector<Token>& after);

// How a command keeps what it changes between its runs.
enum class Keeps {
    // What it takes out it holds and puts back: its Redo brings back what its
    // Undo took out, and its Undo what its Redo took out (paste, cut, delete,
    // Return, a calculation's placement).
    Held,
    // Typing: its Redo takes out what stands there and types its letters anew
    // in the style they were typed in.
    TypedAnew,
    // A join: Redo gives the joined paragraph the kind the second paragraph has
    // then; Undo gives the first its kind back and puts the second's head back
    // at the seam.
    Join,
    // A change inside one component (typing in a construct, a construct put
    // around the selection or reduced to its content): what it puts back is
    // known only while the component is as the command left it.
    Within,
    // Nothing is known of it: its moves are not compared.
    Unknown,
};
// Which paragraph of a span stays in the document through the command: the
// last (a span cut or pasted: the paragraph at the end takes in the rest) or
// the first (a paragraph broken in two, a paragraph put below another).
enum class Stays { Last, First };

struct CommandModel {
    Keeps keeps = Keeps::Unknown;
    Stays stays = Stays::Last;
    Region region;
    bool done = true;
    // While done, what an Undo puts back; while undone, what a Redo puts
    // back (TypedAnew: unused, the letters are `typed`).
    std::vector<Token> held;
    // The head that goes with `held` when it begins a span of paragraphs (the
    // first paragraph of a span taken out, or of one to be pasted back); for a
    // join, the first paragraph's head before it took the second's kind.
    Token heldHead = 0;
    std::vector<Token> typed;
    // Within: the region's tokens as the command's last run left them.
    std::vector<Token> left;
    // Within: its Redo makes what it put in anew (typing in a construct's
    // list), so that a change made to that while it was done is lost.
    bool anew = false;
};

// The model of a command made by a step: its change from the bodies before
// and after its first run. `typedStyleFixed`: the typing's style was chosen
// when it was made, as it is unless the selection held mixed styles.
CommandModel madeCommand(Keeps keeps, Stays stays, const Region& region, const std::vector<Token>& before,
                         const std::vector<Token>& after, bool typedStyleFixed = true);
// Typing merged into a command already done: `added` tokens typed at the end
// of what it typed.
void typedMore(CommandModel* command, const std::vector<Token>& added);

// The body an Undo (back) or Redo of the command must leave, from the body it
// found. Only the tokens [at, end) may hold wildcards.
struct Expected {
    bool known = false;
    std::vector<Token> tokens;
    int at = 0;
    int end = 0;
};
Expected expectedMove(const CommandModel& command, bool back, const std::vector<Token>& found);
// Whether a body matches the one expected; the length the wildcard part took.
bool matches(const Expected& expected, const std::vector<Token>& body, int* middle = nullptr);
// What the command holds after its move, from the body the move found and the
// one it left (which matched the one expected).
void moved(CommandModel* command, bool back, const std::vector<Token>& found, const std::vector<Token>& left,
           int middle);
// The same for the command at `index` of the history, and what it brought
// back longer or shorter than the history knew it (an answer landed in a
// construct while it was done) carried to the bodies on its other side.
void movedInHistory(std::vector<CommandModel>* commands, size_t index, bool back,
                    const std::vector<Token>& found, const std::vector<Token>& left, int middle);

// A change outside the history, at the place `current` of it, from the body
// before it to the one after: an answer laid in moves what follows it in every
// body it reaches, and what it changed inside a command's region goes with
// that command's content. An answer may stand elsewhere than its placeholder
// did: its change is then told apart into what left and what came.
// `commands` are the history's, in order.
void carryOutsideChange(std::vector<CommandModel>* commands, size_t current, const std::vector<Token>& before,
                        const std::vector<Token>& after, bool answer = false);
// The same for `length` tokens at `at` of the body at `current` that became
// `length + by`, carried down through the done commands, up through the
// undone ones, or both: where an Undo or Redo brought back content whose
// length could not be known (what a construct's list held once an answer
// landed in it), the bodies on the other side of its command see it so.
void carryChange(std::vector<CommandModel>* commands, size_t current, int at, int length, int by, bool down,
                 bool up);
// The same where the tokens `was` at `at` became `is`, told apart into the
// changes between what both keep (an answer in place of its placeholder,
// among letters a construct held).
void carryContentChange(std::vector<CommandModel>* commands, size_t current, int at,
                        const std::vector<Token>& was, const std::vector<Token>& is, bool down, bool up);
// An answer landed where no body shows it (in a placeholder an Undo or a
// deletion holds out of the document): whatever a command holds that holds
// a placeholder may come back answered.
void answeredOutOfSight(std::vector<CommandModel>* commands);

// Tokens in words, for a report: a head as ¶ and its kind, a component as □,
// a placeholder as ⌛, wildcards as ? and *.
std::string tokensInWords(const std::vector<Token>& tokens, int from, int to);
// The first difference between a body and the one expected, in words.
std::string expectedDifference(const Body& found, const Expected& expected);

} // namespace editrun
