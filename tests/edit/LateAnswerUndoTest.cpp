// A calculation's answer that arrives after the user did something to its
// placeholder: wrapped it in a construct, deleted it, typed over it, cut it
// or cut it with the paragraphs around it. The answer takes the placeholder's
// place through no undo step, so every undo step that keeps a part of the
// document around the placeholder must still fit the document with the
// answer in it: each story then undoes every step, redoes them all and does
// both once more, and each state must be the one the first pass saved at that
// place of the history, with the selection in the document. A placeholder out
// of the document when its answer comes takes the answer in when an Undo
// brings it back, as if it had stayed.
#include "EditOracles.h"
#include "EditSupport.h"

#include "calculation/AMShowResultAction.h"
#include "calculation/MathCalculation.h"
#include "document/EParParRange.h"
#include "document/TextStream.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <functional>
#include <map>

using namespace edittest;

namespace lateanswers {

class LateAnswers;

struct Story {
    const char* id;
    std::vector<std::pair<K::ParKind, QString>> paragraphs;
    // Where the placeholder stands: paragraph and position.
    int paragraph;
    int position;
    // What the user does while the engine works.
    std::function<void(LateAnswers&)> meanwhile;
    // What the user does once the answer is in.
    std::function<void(LateAnswers&)> after;
    // The first paragraphs' text, the mathematics included, once every step
    // is undone: the answer stands in the placeholder's place, whether the
    // placeholder was in the document when its answer came or an Undo
    // brought it back later.
    std::vector<std::string> atTheStart;
};

void PrintTo(const Story& story, std::ostream* out)
{
    *out << story.id;
}

class LateAnswers : public EditView, public ::testing::WithParamInterface<Story> {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        ScriptNode::init();
        ECalculationPlaceholder::setResultCommandMaker(
            [](boost::shared_ptr<EEditorSelection> range, ScriptNode* result) -> TTarvolinCommand* {
                return new AMShowResultAction(range, result);
            });
    }

public:
    using EditView::caret;
    using EditView::command;
    using EditView::key;
    using EditView::par;
    using EditView::range;
    using EditView::type;
    using EditView::undoOnce;

    void spanning(int p, int a, int q, int b)
    {
        view->setSelection(boost::shared_ptr<ESelection>(new EParParRange(par(p), a, par(q), b)), true);
    }
    std::string plainText(int paragraph)
    {
        TextStream out;
        par(paragraph)->writeToText(&out);
        return out.getText().trimmed().toStdString();
    }
    std::vector<std::string> plainTexts(size_t count)
    {
        std::vector<std::string> out;
        for (int i = 0; i < blocks() && out.size() < count; ++i)
            out.push_back(plainText(i));
        return out;
    }

    // Each state reached is compared with the one saved at the same place
    // before, or saved when none was.
    void moveAndCompare(bool back, int pass)
    {
        const int before = undo()->index();
        if (back)
            undoOnce();
        else
            redoOnce();
        ASSERT_NE(undo()->index(), before)
            << (back ? "Undo" : "Redo") << " at " << before << " on pass " << pass;
        const QByteArray now = docmodel::bodyBytes(doc());
        const auto it = saved_.find(undo()->index());
        if (it == saved_.end())
            saved_[undo()->index()] = now;
        else
            EXPECT_EQ(editrun::bodyDifference(now, it->second), "")
                << (back ? "undone" : "redone") << " to " << undo()->index() << " on pass " << pass;
        EXPECT_EQ(editrun::selectionFault(view->getSelection().get(), doc()), "")
            << (back ? "undone" : "redone") << " to " << undo()->index() << " on pass " << pass;
    }

    // The answer comes as the engine hands it over.
    static void answer(const ECalculationPlaceholder::Handle& handle)
    {
        MathCalculation calculation(nullptr, handle);
        calculation.setCalculationResult(PLineParser(kAnswer).doParse());
        calculation.postResult();
    }

    static const char* const kAnswer;
    std::map<int, QByteArray> saved_;
};

const char* const LateAnswers::kAnswer = "p/q+r/s";

// The placeholder in a paragraph of its own, followed by an empty one, as a
// rule that answers below leaves it.
const std::vector<std::pair<K::ParKind, QString>> kAlone = {
    {K::kDisplayed, "x"}, {K::kDisplayed, ""}, {K::kText, "end"}};
// The placeholder between a and b, as a rule that answers in place leaves it.
const std::vector<std::pair<K::ParKind, QString>> kBetween = {
    {K::kDisplayed, "ab"}, {K::kText, "two"}, {K::kText, "three"}};

const std::vector<Story> kStories = {
    {"WrappedThenDeleted",
     kAlone,
     1,
     0,
     [](LateAnswers& t) {
         t.caret(1, 1);
         t.key(Qt::Key_Return, "\r");
         t.range(1, 0, 1);
         t.command(CommandId::Integral);
         t.type("2");
     },
     [](LateAnswers& t) {
         t.range(1, 0, t.par(1)->getCount());
         t.key(Qt::Key_Backspace);
     },
     {"x", "p/q + r/s", "end"}},
    {"WrappedThenTypedAfter",
     kAlone,
     1,
     0,
     [](LateAnswers& t) {
         t.range(1, 0, 1);
         t.command(CommandId::Integral);
         t.type("2");
         t.caret(1, 1);
         t.type("word");
     },
     [](LateAnswers&) {},
     {"x", "p/q + r/s", "end"}},
    {"WrappedWithTextBeside",
     kBetween,
     0,
     1,
     [](LateAnswers& t) {
         t.range(0, 0, 2);
         t.command(CommandId::Fraction);
         t.type("n");
     },
     [](LateAnswers& t) {
         t.caret(0, t.par(0)->getCount());
         t.type("z");
     },
     {"ap/q + r/sb", "two", "three"}},
    {"Deleted",
     kBetween,
     0,
     1,
     [](LateAnswers& t) {
         t.range(0, 1, 2);
         t.key(Qt::Key_Backspace);
         t.type("y");
     },
     [](LateAnswers& t) { t.key(Qt::Key_Backspace); },
     {"ap/q + r/sb", "two", "three"}},
    {"TypedOver",
     kBetween,
     0,
     1,
     [](LateAnswers& t) {
         t.range(0, 0, 3);
         t.type("word");
     },
     [](LateAnswers& t) {
         t.caret(0, 2);
         t.key(Qt::Key_Return, "\r");
     },
     {"ap/q + r/sb", "two", "three"}},
    {"Cut",
     kBetween,
     0,
     1,
     [](LateAnswers& t) {
         t.range(0, 1, 2);
         t.command(CommandId::Cut);
         t.caret(1, 3);
         t.command(CommandId::Paste);
     },
     [](LateAnswers& t) {
         t.caret(1, 0);
         t.type("q");
     },
     {"ap/q + r/sb", "two", "three"}},
    {"CutWithItsParagraph",
     kBetween,
     0,
     1,
     [](LateAnswers& t) {
         t.spanning(0, 0, 1, 1);
         t.command(CommandId::Cut);
         t.type("k");
     },
     [](LateAnswers& t) {
         t.spanning(0, 0, 1, 2);
         t.key(Qt::Key_Backspace);
     },
     {"ap/q + r/sb", "two", "three"}},
    {"WrappedThenUnwrapped",
     kBetween,
     0,
     1,
     [](LateAnswers& t) {
         t.range(0, 1, 2);
         t.command(CommandId::Integral);
         t.undoOnce();
         t.caret(0, 3);
         t.type("c");
     },
     [](LateAnswers& t) {
         t.range(0, 0, 1);
         t.command(CommandId::Fraction);
     },
     {"ap/q + r/sb", "two", "three"}},
};

TEST_P(LateAnswers, EveryStepUndoneAndRedoneGivesTheStatesOfTheFirstPass)
{
    const Story& story = GetParam();
    setParagraphs(story.paragraphs);
    auto* standIn = new ECalculationPlaceholder(view.get());
    par(story.paragraph)->insertElement(story.position, standIn);
    par(story.paragraph)->markChanged(true);
    layout();
    undo()->clear();
    const ECalculationPlaceholder::Handle handle = standIn->handle();
    story.meanwhile(*this);
    answer(handle);
    layout();
    story.after(*this);
    if (HasFatalFailure())
        return;
    saved_[undo()->index()] = docmodel::bodyBytes(doc());
    const int top = undo()->index();
    for (int pass = 1; pass <= 4 && !HasFatalFailure(); ++pass) {
        const bool back = pass % 2 == 1;
        while (!HasFatalFailure() && (back ? undo()->canUndo() : undo()->canRedo()))
            moveAndCompare(back, pass);
        if (back)
            EXPECT_EQ(plainTexts(story.atTheStart.size()), story.atTheStart) << "pass " << pass;
    }
    EXPECT_EQ(undo()->index(), top);
}

INSTANTIATE_TEST_SUITE_P(Stories, LateAnswers, ::testing::ValuesIn(kStories),
                         [](const ::testing::TestParamInfo<Story>& info) {
                             return std::string(info.param.id);
                         });

} // namespace lateanswers
