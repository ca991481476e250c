// Runs of edits written out step by step, each played on a view of its own
// and judged by the oracles of the edit runs (EditRun.h): every Undo and Redo
// against the body worked out for it, then every step undone and redone
// twice. Each keeps a case the runs once judged wrongly, or one where an
// Undo or Redo could bring back a stale kind, style, numbering or text.
#include "EditRun.h"

#include "calculation/AMShowResultAction.h"
#include "document/EParFormat.h"
#include "document/ETextContainer.h"
#include "document/ETextRange.h"
#include "framework/TCommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using K = EParFormat;

// A calculation answered in place of an equation, a letter typed after its
// placeholder, the placeholder deleted; the answer comes and waits in it,
// and the deletion's Undo brings it back to be laid in.
void heldByADeletedPlaceholder(editrun::Story& s)
{
    s.calculate(0, 2, 3)
        .caret(0, 1)
        .type("z")
        .range(0, 0, 1)
        .key(Qt::Key_Backspace)
        .answerAll()
        .undo()
        .redo();
}

struct RunStory {
    const char* id;
    std::vector<std::pair<int, QString>> paragraphs;
    std::function<void(editrun::Story&)> play;
};

void PrintTo(const RunStory& story, std::ostream* out)
{
    *out << story.id;
}

class EditRunStories : public ::testing::TestWithParam<RunStory> {};

const std::vector<RunStory> kStories = {
    // Typing types its letters anew in the style they were typed in: the
    // bold given to what its Redo types over goes with what it takes out.
    {"SelectAllTypedOverTwiceUndoneRestyledRedone",
     {{K::kText, "one two"}, {K::kText, "three"}},
     [](editrun::Story& s) {
         s.command(CommandId::SelectAll).type("all").command(CommandId::SelectAll).type("all").undo();
         s.range(0, 0, 1).style(CommandId::StyleBold).redo();
     }},
    // A label's text depends on the blocks before it: a paragraph made a
    // numbered equation below a join that took one away is numbered anew
    // when the join's Undo brings that one back.
    {"EquationMadeBelowAJoinThatTakesOneAway",
     {{K::kEquation, "x"}, {K::kText, "t"}, {K::kText, "u"}, {K::kText, "v"}, {K::kText, "w"}},
     [](editrun::Story& s) {
         s.caret(1, 0)
             .key(Qt::Key_Backspace)
             .caret(3, 0)
             .kind(CommandId::FormatNumberedEquation)
             .undo()
             .redo();
     }},
    // Two answers let go at once: one lands in the document, the other in the
    // paragraph an Undo holds out of it, and comes back with it.
    {"TwoAnswersOneIntoAParagraphHeldOut",
     {{K::kEquation, "x+1"}, {K::kEquation, "y+2"}, {K::kText, "end"}},
     [](editrun::Story& s) { s.calculate(0, 0, 0).calculate(2, 0, 1).undo().answerAll().redo(); }},
    // A copy pasted over the range it was copied from leaves the body as it
    // was, but the paste still holds what it put in and what it took out.
    {"CopyPastedOverItsOwnRangeRestyled",
     {{K::kText, "abc def"}},
     [](editrun::Story& s) {
         s.range(0, 0, 3).command(CommandId::Copy).command(CommandId::Paste);
         s.range(0, 0, 2).style(CommandId::StyleBold).undo().redo();
     }},
    // Return's Redo puts back the very paragraph its Undo took out, with the
    // kind it was given meanwhile.
    {"ReturnsNewParagraphGivenAKindUndoneRedone",
     {{K::kText, "abcd"}, {K::kText, "end"}},
     [](editrun::Story& s) {
         s.caret(0, 2).key(Qt::Key_Return, "\r").caret(1, 0).kind(CommandId::FormatHeading).undo().redo();
     }},
    // A join's Undo gives the first paragraph its own kind back, whatever the
    // joined one was given; its Redo gives it the second one's again.
    {"JoinGivenAKindUndoneRedone",
     {{K::kText, "ab"}, {K::kText, "cd"}},
     [](editrun::Story& s) {
         s.caret(1, 0).key(Qt::Key_Backspace).kind(CommandId::FormatHeading).undo().redo();
     }},
    // A paste's Redo puts back what its Undo took out, with the style given to
    // it meanwhile.
    {"PasteRestyledUndoneRedone",
     {{K::kText, "ab cd"}},
     [](editrun::Story& s) {
         s.range(0, 0, 2).command(CommandId::Copy).caret(0, 5).command(CommandId::Paste);
         s.range(0, 5, 7).style(CommandId::StyleBold).undo().redo();
     }},
    // Numbered equations pasted between others: every label is numbered by the
    // blocks before it, after the paste, its Undo and its Redo.
    {"NumberedEquationsPastedUndoneRedone",
     {{K::kEquation, "a"}, {K::kEquation, "b"}, {K::kText, "c"}, {K::kEquation, "d"}},
     [](editrun::Story& s) {
         s.span(0, 0, 1, 1).command(CommandId::Copy).caret(2, 1).command(CommandId::Paste).undo().redo();
     }},
    // Of a span cut across paragraphs the last stays: the kind given to it
    // stays with it when the Undo puts the first back before it.
    {"SpanCutTheParagraphLeftGivenAKind",
     {{K::kText, "ab"}, {K::kCode, "cd"}, {K::kText, "end"}},
     [](editrun::Story& s) {
         s.span(0, 1, 1, 1).command(CommandId::Cut).caret(0, 0).kind(CommandId::FormatHeading).undo().redo();
     }},
    // An answer that lands in a construct taken around its placeholder comes
    // back with the construct's Undo where the placeholder stood, before the
    // letters typed after it, though it holds a letter like theirs: their
    // Undo takes out those letters only.
    {"AnswerInAConstructAroundItsPlaceholderBeforeTypedLetters",
     {{K::kEquation, "y"}},
     [](editrun::Story& s) {
         s.calculate(0, 0, 3).caret(1, 1).type("xq").range(1, 0, 2).command(CommandId::Group);
         s.answerAll().undo().undo().undo().redo().redo();
     }},
    // An answer that comes while its placeholder is deleted is laid in when
    // the deletion's Undo brings the placeholder back, before the letter
    // typed after it.
    {"AnswerHeldByADeletedPlaceholderLaidInBeforeALetter",
     {{K::kEquation, "x+1"}, {K::kText, "end"}},
     heldByADeletedPlaceholder},
};

TEST_P(EditRunStories, EveryUndoAndRedoLeavesTheBodyWorkedOutForIt)
{
    const RunStory& story = GetParam();
    const editrun::Tally before = editrun::tally();
    editrun::Story run(story.paragraphs);
    story.play(run);
    EXPECT_EQ(run.end(), "");
    const editrun::Tally& after = editrun::tally();
    // Every move was compared, with the body worked out whole.
    EXPECT_GT(after.movesWhole - before.movesWhole, 4);
    EXPECT_EQ(after.movesNotCompared - before.movesNotCompared, 0);
    EXPECT_EQ(after.undoneToTheStart - before.undoneToTheStart, 1);
}

INSTANTIATE_TEST_SUITE_P(Stories, EditRunStories, ::testing::ValuesIn(kStories),
                         [](const ::testing::TestParamInfo<RunStory>& info) {
                             return std::string(info.param.id);
                         });

} // namespace

namespace {

// A view that lays a held answer in wrongly: the oracles report it at the
// Undo that brings the placeholder back, naming the placeholder and what the
// body holds there, whether the answer takes the place of the letter after
// the placeholder or never comes.
TEST(EditRunOracles, AHeldAnswerLaidInWronglyIsReportedWhereItIsLaidIn)
{
    struct Case {
        const char* name;
        editrun::Story::HeldAnswerLayer layer;
        const char* holds;
    };
    const Case cases[] = {
        {"over the letter after the placeholder",
         [](const boost::shared_ptr<EEditorSelection>& range) -> TTarvolinCommand* {
             auto* over = dynamic_cast<ETextRange*>(range.get());
             return new AMShowResultAction(
                 over->getContainer()->rangeToSelection(over->getTo(), over->getTo() + 1), nullptr);
         },
         "the body holds \u00b66 \u231b, expected"},
        {"not at all",
         [](const boost::shared_ptr<EEditorSelection>&) -> TTarvolinCommand* { return nullptr; },
         "the body holds \u00b66 \u231b, expected"},
    };
    const std::string where =
        "Undo: the answer the placeholder of the calculation of step 0 (rule 2 on paragraph 0 "
        "at 0..3, answered with x^3-2*x later), at 0 of paragraph 0 held, laid in as the move "
        "brought it back: in block 0 from token 0, ";
    for (const Case& c : cases) {
        editrun::Story run({{K::kEquation, "x+1"}, {K::kText, "end"}});
        run.layHeldAnswersWith(c.layer);
        heldByADeletedPlaceholder(run);
        const std::string fault = run.end();
        EXPECT_EQ(fault.substr(0, std::min(fault.size(), where.size())), where) << c.name << ": " << fault;
        EXPECT_NE(fault.find(c.holds), std::string::npos) << c.name << ": " << fault;
    }
}

} // namespace
