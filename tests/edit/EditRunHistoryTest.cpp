// The working-out of the edit runs' undo oracle (EditRunHistory.h) on small
// bodies written as tokens: where a command's change lies, what an Undo or
// Redo of each kind of command must leave after changes outside the history,
// and the reading of saved bodies and their numbering against the document
// model. Bodies are written one token to a character: `|` and a hexadecimal
// digit is a paragraph's head of that kind, a lower-case letter a character
// of the text style, an upper-case one the same letter bold, `#`, `%` and `&`
// three constructs, `@` a placeholder, `*` and `?` what a worked-out body cannot
// know.
#include "EditRunHistory.h"
#include "EditSupport.h"

#include "calculation/MathCompMaker.h"
#include "document/ERefSource.h"
#include "framework/TCommandIds.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editrun;
using edittest::K;

namespace {

std::vector<Token> tokens(const std::string& text)
{
    std::vector<Token> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|') {
            const int kind = std::stoi(text.substr(++i, 1), nullptr, 16);
            const bool labelled = kind == 1 || kind == 4 || kind == 6 || kind == 9;
            out.push_back(headToken(kind, labelled, 0));
        } else if (c >= 'a' && c <= 'z') {
            out.push_back(characterToken(0, ushort(c)));
        } else if (c >= 'A' && c <= 'Z') {
            out.push_back(characterToken(2, ushort(c - 'A' + 'a')));
        } else if (c == '#' || c == '%' || c == '&') {
            out.push_back(componentToken(QByteArray("Frac") + c));
        } else if (c == '@') {
            out.push_back(placeholderToken());
        } else if (c == '*') {
            out.push_back(anyRun());
        } else if (c == '?') {
            out.push_back(anyOne());
        }
    }
    return out;
}

struct RegionCase {
    const char* name;
    const char* before;
    const char* after;
    int at;
    int out;
    bool betweenBlocks;
    // The region the selection tells, or fits false where the bodies do not
    // bear the selection out.
    bool fits;
    Region region;
};

// Where a command's change lies: the selection decides where the bodies alone
// cannot, and a selection the bodies do not bear out is not taken.
TEST(EditRunHistory, TheSelectionTellsWhereACommandChangedTheBody)
{
    const RegionCase cases[] = {
        {"a letter typed before one like it", "|3aa", "|3aaa", 1, 0, false, true, {1, 0, 1, 0}},
        {"the same text typed over itself", "|3all", "|3all", 1, 3, false, true, {1, 3, 3, 0}},
        {"a span cut: the last paragraph stays", "|3ab|6cd", "|6ad", 2, 3, false, true, {2, 3, 0, 0}},
        {"a join: the second paragraph's head goes", "|3ab|6cd", "|6abcd", 3, 1, false, true, {3, 1, 0, 0}},
        {"a span from between blocks: the head there stays the one before",
         "|3ab|6cd",
         "|6xd",
         0,
         5,
         true,
         true,
         {1, 4, 1, 0}},
        {"a span from an empty paragraph: its head is the one before",
         "|5|5|4x",
         "|5|6|5|4x",
         2,
         1,
         false,
         true,
         {2, 1, 2, 1}},
        {"a letter typed elsewhere than selected", "|3ab", "|3axb", 1, 0, false, false, {}},
    };
    for (const RegionCase& c : cases) {
        Region region;
        EXPECT_EQ(regionOfSelection(tokens(c.before), tokens(c.after), c.at, c.out, &region, c.betweenBlocks),
                  c.fits)
            << c.name;
        if (!c.fits)
            continue;
        EXPECT_EQ(region.at, c.region.at) << c.name;
        EXPECT_EQ(region.out, c.region.out) << c.name;
        EXPECT_EQ(region.in, c.region.in) << c.name;
        EXPECT_EQ(region.headAt, c.region.headAt) << c.name;
    }
    // Without a selection: the least change, a head changed apart from it
    // kept out of it.
    const Region least = leastRegion(tokens("|3ab|6cd"), tokens("|6ad"));
    EXPECT_EQ(least.at, 2);
    EXPECT_EQ(least.out, 3);
    EXPECT_EQ(least.in, 0);
    EXPECT_EQ(least.headAt, 0);
}

// One thing done to the history: a step making a command from the body
// before it and its selection, a change outside the history, an answer that
// lands out of sight, or an Undo or Redo and the body it must leave, matched
// against a body the editor could leave.
struct Op {
    enum Kind { Make, Outside, Answer, AnsweredOutOfSight, Undo, Redo } kind;
    const char* body;
    Keeps keeps = Keeps::Held;
    Stays stays = Stays::Last;
    int at = 0;
    int out = 0;
    bool anew = false;
};

Op make(Keeps keeps, Stays stays, int at, int out, const char* after, bool anew = false)
{
    return Op{Op::Make, after, keeps, stays, at, out, anew};
}
Op outside(const char* after)
{
    return Op{Op::Outside, after};
}
// An answer laid in: in its placeholder's place, or elsewhere.
Op answer(const char* after)
{
    return Op{Op::Answer, after};
}
Op answeredOutOfSight()
{
    return Op{Op::AnsweredOutOfSight, ""};
}
// The body the editor leaves, and which the one worked out must match.
Op undo(const char* left)
{
    return Op{Op::Undo, left};
}
Op redo(const char* left)
{
    return Op{Op::Redo, left};
}

struct HistoryCase {
    const char* name;
    const char* start;
    std::vector<Op> ops;
    // The bodies the moves must not be taken to leave: what a move would
    // leave that brought back a stale kind, style or text.
    std::vector<const char*> wrong;
};

// Plays the ops; answers the first move whose body does not match.
std::string play(const HistoryCase& c, size_t* wrongChecked)
{
    std::vector<CommandModel> commands;
    size_t current = 0;
    std::vector<Token> body = tokens(c.start);
    size_t move = 0;
    for (const Op& op : c.ops) {
        const std::vector<Token> next = tokens(op.body);
        switch (op.kind) {
        case Op::Make: {
            Region region;
            if (!regionOfSelection(body, next, op.at, op.out, &region))
                return std::string("the selection does not fit ") + op.body;
            commands.resize(current);
            commands.push_back(madeCommand(op.keeps, op.stays, region, body, next));
            commands.back().anew = op.anew;
            ++current;
            body = next;
            break;
        }
        case Op::Outside:
        case Op::Answer:
            carryOutsideChange(&commands, current, body, next, op.kind == Op::Answer);
            body = next;
            break;
        case Op::AnsweredOutOfSight: answeredOutOfSight(&commands); break;
        case Op::Undo:
        case Op::Redo: {
            const bool back = op.kind == Op::Undo;
            const size_t index = back ? current - 1 : current;
            const Expected expected = expectedMove(commands[index], back, body);
            int middle = 0;
            if (!matches(expected, next, &middle))
                return std::string(back ? "Undo" : "Redo") + " to " + op.body + " expected "
                       + tokensInWords(expected.tokens, 0, int(expected.tokens.size()));
            if (move < c.wrong.size() && c.wrong[move][0]) {
                EXPECT_FALSE(matches(expected, tokens(c.wrong[move]))) << c.name << ": move " << move;
                ++*wrongChecked;
            }
            movedInHistory(&commands, index, back, body, next, middle);
            current += back ? -1 : 1;
            body = next;
            ++move;
            break;
        }
        }
    }
    return std::string();
}

// What an Undo or Redo of each kind of command must leave after changes
// outside the history: what the command holds comes back as it was when
// taken out, typing comes back in the style it was typed in, a join's Undo
// gives the first paragraph its own kind back, and the paragraph that stays
// through a span's cut or paste takes its head with it.
TEST(EditRunHistory, UndoAndRedoLeaveWhatTheirCommandsKeep)
{
    const std::vector<HistoryCase> cases = {
        {"Return, the new paragraph given a kind, Undo, Redo: the kind comes back",
         "|3abcd",
         {make(Keeps::Held, Stays::First, 3, 0, "|3ab|3cd"), outside("|3ab|2cd"), undo("|3abcd"),
          redo("|3ab|2cd")},
         {"", "|3ab|3cd"}},
        {"a join given a kind, Undo: the first paragraph's kind comes back",
         "|3ab|3cd",
         {make(Keeps::Join, Stays::Last, 3, 1, "|3abcd"), outside("|2abcd"), undo("|3ab|3cd")},
         {"|2ab|3cd"}},
        {"a join undone, its second paragraph given a kind, Redo: the joined one takes it",
         "|3ab|6cd",
         {make(Keeps::Join, Stays::Last, 3, 1, "|6abcd"), undo("|3ab|6cd"), outside("|3ab|8cd"),
          redo("|8abcd")},
         {"", "|6abcd"}},
        {"the same text typed over itself, undone, restyled, redone: typed anew",
         "|3all",
         {make(Keeps::TypedAnew, Stays::Last, 1, 3, "|3all"), undo("|3all"), outside("|3All"), redo("|3all")},
         {"", "|3All"}},
        {"typing restyled while done: Undo takes it out, Redo types it anew",
         "|3ab",
         {make(Keeps::TypedAnew, Stays::Last, 2, 0, "|3axyb"), outside("|3aXYb"), undo("|3ab"),
          redo("|3axyb")},
         {"", "|3aXYb"}},
        {"a paste restyled while done: its Redo brings the style back",
         "|3ab",
         {make(Keeps::Held, Stays::Last, 2, 0, "|3axyb"), outside("|3aXyb"), undo("|3ab"), redo("|3aXyb")},
         {"", "|3axyb"}},
        {"a copy pasted over its own range, restyled, undone: the restyled text goes",
         "|3xy",
         {make(Keeps::Held, Stays::Last, 1, 2, "|3xy"), outside("|3Xy"), undo("|3xy"), redo("|3Xy")},
         {"|3Xy", "|3xy"}},
        {"a span cut, the paragraph left given a kind, Undo: it stays the last",
         "|3ab|6cd",
         {make(Keeps::Held, Stays::Last, 2, 3, "|6ad"), outside("|4ad"), undo("|3ab|4cd"), redo("|4ad")},
         {"|4ab|6cd"}},
        {"a span pasted, its last paragraph given a kind, Undo: the kind goes to the paragraph left",
         "|3ab",
         {make(Keeps::Held, Stays::Last, 2, 0, "|6ax|3yb"), outside("|6ax|9yb"), undo("|9ab"),
          redo("|6ax|9yb")},
         {"|3ab", "|6ax|3yb"}},
        {"a letter typed before one like it, the one after restyled: Undo takes out the typed one",
         "|3ab",
         {make(Keeps::TypedAnew, Stays::Last, 1, 0, "|3aab"), outside("|3aAb"), undo("|3Ab")},
         {"|3ab"}},
        {"an answer laid in before a typed word moves it",
         "|3@ab",
         {make(Keeps::TypedAnew, Stays::Last, 4, 0, "|3@abz"), outside("|3pqabz"), undo("|3pqab"),
          redo("|3pqabz")},
         {}},
        {"an answer laid in at its paragraph's end moves what stood after its placeholder",
         "|3@ab",
         {make(Keeps::TypedAnew, Stays::Last, 4, 0, "|3@abz"), answer("|3abzpq"), undo("|3abpq"),
          redo("|3abzpq")},
         {"|3abzp"}},
        {"a construct restyled and answered around a placeholder: what it gives back is placed by its "
         "letters",
         "|3tx@",
         {make(Keeps::Held, Stays::Last, 2, 1, "|3t@"), make(Keeps::Within, Stays::Last, 1, 2, "|3#"),
          outside("|3%"), undo("|3Tpq"), undo("|3Txpq")},
         {"", "|3Tpxq"}},
        {"a placeholder below, undone and answered out of sight: Redo brings back it or its answer",
         "|6x",
         {make(Keeps::Held, Stays::First, 2, 0, "|6x|5@"), undo("|6x"), answeredOutOfSight(),
          redo("|6x|5qq")},
         {}},
        {"a paste beside a placeholder taken into a construct and answered there: the answer stays "
         "through the paste's Undo, though it holds a letter like the paste's",
         "|5@",
         {make(Keeps::Held, Stays::Last, 2, 0, "|5@xy"), make(Keeps::Within, Stays::Last, 1, 2, "|5#y"),
          answeredOutOfSight(), outside("|5%y"), undo("|5Xpxy"), undo("|5Xp"), redo("|5Xpxy")},
         {"", "|5"}},
        {"a paste beside a placeholder taken into a construct, the construct answered in sight: the same",
         "|5@",
         {make(Keeps::Held, Stays::Last, 2, 0, "|5@xy"), make(Keeps::Within, Stays::Last, 1, 2, "|5#y"),
          outside("|5%y"), undo("|5Xpxy"), undo("|5Xp"), redo("|5Xpxy")},
         {"", "|5"}},
        {"a construct changed since it was put around the range: Undo gives back what it holds then",
         "|3abc",
         {make(Keeps::Within, Stays::Last, 2, 1, "|3a#c"), outside("|3a%c"), undo("|3aBc"), redo("|3a%c")},
         {}},
        {"typing in a construct's list, the construct changed while done: Redo types it anew",
         "|3a#",
         {make(Keeps::Within, Stays::Last, 2, 1, "|3a%", true), outside("|3a&"), undo("|3a#"), redo("|3a%")},
         {}},
    };
    size_t wrongChecked = 0;
    for (const HistoryCase& c : cases)
        EXPECT_EQ(play(c, &wrongChecked), "") << c.name;
    EXPECT_GT(wrongChecked, 8u);
}

// A wildcard stands for what a paragraph may hold, never for a paragraph's
// beginning or end.
TEST(EditRunHistory, StandInsMatchWithinAParagraphOnly)
{
    Expected expected;
    expected.known = true;
    expected.tokens = tokens("|3a*c|3d");
    expected.at = 2;
    expected.end = 3;
    int middle = 0;
    EXPECT_TRUE(matches(expected, tokens("|3abbc|3d"), &middle));
    EXPECT_EQ(middle, 2);
    EXPECT_TRUE(matches(expected, tokens("|3ac|3d"), &middle));
    EXPECT_EQ(middle, 0);
    EXPECT_FALSE(matches(expected, tokens("|3ab|3bc|3d")));
    EXPECT_FALSE(matches(expected, tokens("|3abbd|3d")));
}

class SavedBodies : public edittest::EditView {
protected:
    ScriptEnable nodes_;
};

// The tokens read straight from a saved body agree with the document the
// body reads into: a head per block with its kind and label, a token per
// component, a character's style its own; the numbering is judged by the
// kinds before each label.
TEST_F(SavedBodies, TokensAgreeWithTheDocumentTheBodyReadsInto)
{
    setParagraphs({{K::kEquation, "a"}, {K::kText, "plain then "}, {K::kEquation, ""}, {K::kSection, "s"}});
    PLineParser parser("(x+1)/2");
    MathCompMaker::build(parser.doParse(), par(2));
    par(2)->markChanged(true);
    range(1, 0, 5);
    command(CommandId::StyleBold);
    layout();
    const Body body = readBody(docmodel::bodyBytes(doc()));
    ASSERT_EQ(body.fault, "");
    ASSERT_EQ(body.blockStarts.size(), size_t(blocks()));
    for (int b = 0; b < blocks(); ++b) {
        const int start = body.blockStarts[size_t(b)];
        const int end = b + 1 < blocks() ? body.blockStarts[size_t(b) + 1] : int(body.tokens.size());
        EXPECT_EQ(end - start, 1 + par(b)->getCount()) << b;
        EXPECT_EQ(kindOf(body.tokens[size_t(start)]), TokenKind::Head) << b;
        EXPECT_EQ(headKind(body.tokens[size_t(start)]), int(par(b)->getParKind())) << b;
        EXPECT_EQ(body.labels[size_t(b)].isNull(), par(b)->getReference() == nullptr) << b;
        if (par(b)->getReference())
            EXPECT_EQ(body.labels[size_t(b)], par(b)->getReference()->getLabelText()) << b;
    }
    EXPECT_EQ(body.tokens[size_t(body.blockStarts[1]) + 1], characterToken(2, 'p'));
    EXPECT_EQ(body.tokens[size_t(body.blockStarts[1]) + 7], characterToken(0, 't'));
    EXPECT_EQ(kindOf(body.tokens[size_t(body.blockStarts[2]) + 1]), TokenKind::Component);
    EXPECT_EQ(numberingFault(body), "");

    // A label that reads what another place would number it.
    Body renumbered = body;
    std::swap(renumbered.labels[0], renumbered.labels[2]);
    EXPECT_NE(numberingFault(renumbered), "");
    Body unlabelled = body;
    unlabelled.tokens[size_t(body.blockStarts[3])] = headToken(1, false, 0);
    EXPECT_NE(numberingFault(unlabelled), "");
}

} // namespace
