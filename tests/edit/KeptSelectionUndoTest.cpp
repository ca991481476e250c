// Undo steps keep carets, ranges and drawings across the steps after them, and
// a click leaves the view's selection wherever the user put it, no undo step
// knowing of it. Each story below puts such a selection into content that a
// later Undo or Redo takes out of the document or brings back, then undoes
// every step and redoes them all: the document at each step is the one saved
// on the way there, and the selection ends in the document.
#include "EditSupport.h"

#include "calculation/AMShowResultAction.h"
#include "document/ECompList.h"
#include "document/EParParRange.h"
#include "document/ERefSource.h"
#include "document/EReferenceSelection.h"
#include "document/EStructComp.h"
#include "document/TextStream.h"
#include "document/WordLayout.h"
#include "drawing/editor/DDrawingCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DDrawingTools.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DrawingSelection.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "features/AQueryAnswer.h"
#include "features/EQuery.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <algorithm>
#include <functional>
#include <map>

using namespace edittest;

namespace {

class KeptSelections;

struct Story {
    // The test's name, and what the story does.
    const char* id;
    const char* name;
    std::vector<std::pair<K::ParKind, QString>> paragraphs;
    std::function<void(KeptSelections&)> run;
};

void PrintTo(const Story& story, std::ostream* out)
{
    *out << story.id;
}

class KeptSelections : public EditView, public ::testing::WithParamInterface<Story> {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        ScriptNode::init();
        DCurve::initDCurve();
        DDrawingEnvironment::registerMaker();
        DDrawingCommands::registerTable();
        // What the calculation core installs: the answer replaces its
        // placeholder through the show-result command.
        ECalculationPlaceholder::setResultCommandMaker(
            [](boost::shared_ptr<EEditorSelection> range, ScriptNode* result) -> TTarvolinCommand* {
                return new AMShowResultAction(range, result);
            });
        static bool tools = false;
        if (!tools) {
            DDrawingTools::registerAll();
            DDrawingEnvironment::init();
            tools = true;
        }
    }

public:
    using EditView::caret;
    using EditView::command;
    using EditView::key;
    using EditView::layout;
    using EditView::par;
    using EditView::press;
    using EditView::range;
    using EditView::redoOnce;
    using EditView::text;
    using EditView::texts;
    using EditView::type;
    using EditView::undo;
    using EditView::undoOnce;
    using EditView::view;

    // The document as saved at the undo stack's present index.
    void record() { saved_[undo()->index()] = painted(); }
    // A drawing stores where its area was last drawn: the view paints the
    // document before it is saved, as the window does after every step.
    QByteArray painted()
    {
        view->grab();
        return docmodel::bodyBytes(doc());
    }
    void step(const std::function<void()>& action)
    {
        action();
        record();
    }
    void spanning(int p, int a, int q, int b)
    {
        view->setSelection(boost::shared_ptr<ESelection>(new EParParRange(par(p), a, par(q), b)), true);
    }
    // A click on the paragraph's first word; the caret must land in it.
    void clickOnWord(int paragraph)
    {
        const std::vector<ETextLayout*>& units = par(paragraph)->getLayouts();
        const auto word = std::find_if(units.begin(), units.end(),
                                       [](ETextLayout* u) { return dynamic_cast<WordLayout*>(u); });
        ASSERT_NE(word, units.end()) << paragraph;
        press((*word)->getCoreLocation().center());
        ASSERT_TRUE(selection());
        ASSERT_EQ(selection()->getContainer(), par(paragraph));
    }
    // A click into the first slot of the structure at the position.
    void clickIntoSlot(int paragraph, int position)
    {
        auto* structure = dynamic_cast<EStructComp*>(par(paragraph)->getComponent(position));
        ASSERT_TRUE(structure);
        ECompList* slot = structure->getComponentList(0);
        ASSERT_TRUE(slot);
        press(slot->getCoreLocation().center());
        ASSERT_TRUE(selection());
        ASSERT_EQ(selection()->getContainer(), static_cast<EContainer*>(slot));
    }
    // The first structure of the paragraph from the position on, or -1.
    int indexOfStructure(int paragraph, int from = 0)
    {
        for (int i = from; i < par(paragraph)->getCount(); ++i)
            if (dynamic_cast<EStructComp*>(par(paragraph)->getComponent(i)))
                return i;
        return -1;
    }
    // A drawing inserted after "a", copied and pasted after "t" of "two".
    DDrawingEnvironment* pasteADrawing()
    {
        caret(0, 1);
        step([&] { command(CommandId::Drawing); });
        range(0, 1, 2);
        step([&] { command(CommandId::Copy); });
        caret(1, 1);
        step([&] { command(CommandId::Paste); });
        return dynamic_cast<DDrawingEnvironment*>(par(1)->getComponent(1));
    }
    // The paragraph as plain text, its mathematics included.
    std::string plainText(int paragraph)
    {
        TextStream out;
        par(paragraph)->writeToText(&out);
        return out.getText().trimmed().toStdString();
    }
    // A calculation's placeholder put at the position, as Evaluate puts one;
    // no undo step is left before it.
    ECalculationPlaceholder* placeholderAt(int paragraph, int position)
    {
        auto* standIn = new ECalculationPlaceholder(view.get());
        par(paragraph)->insertElement(position, standIn);
        par(paragraph)->markChanged(true);
        layout();
        undo()->clear();
        saved_.clear();
        return standIn;
    }
    // The answer arrives: two fractions and a sum in the placeholder's place.
    // The states saved before no longer hold (the undo history keeps none of
    // the answer's arrival); the one now is saved.
    void answer(ECalculationPlaceholder* standIn)
    {
        standIn->handle().calculationDone(PLineParser("p/q+r/s").doParse());
        layout();
        saved_.clear();
        record();
    }

    // Every step undone, then every step redone, each state compared with
    // the one saved when the stack was at its index.
    void undoAllThenRedoAll()
    {
        const int top = undo()->index();
        while (undo()->canUndo()) {
            undoOnce();
            expectSaved("undone to");
        }
        while (undo()->canRedo()) {
            redoOnce();
            expectSaved("redone to");
        }
        EXPECT_EQ(undo()->index(), top);
        ASSERT_TRUE(selection());
        EParagraph* p = selection()->getContainer()->getParagraph();
        ASSERT_TRUE(p);
        EXPECT_GE(flow()->indexOf(p), 0);
    }

    std::map<int, QByteArray> saved_;

private:
    void expectSaved(const char* way)
    {
        const auto it = saved_.find(undo()->index());
        if (it != saved_.end())
            EXPECT_EQ(painted(), it->second) << way << " " << undo()->index();
    }
};

const std::vector<std::pair<K::ParKind, QString>> kThree = {
    {K::kText, "ab"}, {K::kText, "two"}, {K::kText, "three"}};
const std::vector<std::pair<K::ParKind, QString>> kTwo = {{K::kText, "one"}, {K::kText, "two"}};

// "one", "two": the break between them with its neighbours copied and
// pasted into "two", which leaves "one", "twe", "to"; the paste's first
// paragraph is the one it brought.
void pasteABreak(KeptSelections& t)
{
    t.spanning(0, 2, 1, 1);
    t.step([&] { t.command(CommandId::Copy); });
    t.caret(1, 2);
    t.step([&] { t.command(CommandId::Paste); });
    ASSERT_EQ(t.texts(), (std::vector<QString>{"one", "twe", "to"}));
}

// A fraction with n in its numerator after "ab", copied and pasted before it.
void pasteAFraction(KeptSelections& t)
{
    t.caret(0, 2);
    t.step([&] { t.command(CommandId::Fraction); });
    t.step([&] { t.type("n"); });
    t.range(0, 2, 3);
    t.step([&] { t.command(CommandId::Copy); });
    t.caret(0, 0);
    t.step([&] { t.command(CommandId::Paste); });
    ASSERT_EQ(t.indexOfStructure(0), 0);
}

const std::vector<Story> kStories = {
    {"ClickIntoPastedParagraph", "a click into the paragraph a paste brought", kTwo,
     [](KeptSelections& t) {
         pasteABreak(t);
         t.clickOnWord(1);
     }},
    {"ClickIntoPastedFraction", "a click into a fraction a paste brought", kThree,
     [](KeptSelections& t) {
         pasteAFraction(t);
         t.clickIntoSlot(0, 0);
     }},
    {"TypingInPastedParagraph", "typing in the paragraph a paste brought", kTwo,
     [](KeptSelections& t) {
         pasteABreak(t);
         t.caret(1, 3);
         t.step([&] { t.type("z"); });
         EXPECT_EQ(t.text(1), "twez");
     }},
    {"TypingInPastedFraction", "typing in a fraction a paste brought", kThree,
     [](KeptSelections& t) {
         pasteAFraction(t);
         t.clickIntoSlot(0, 0);
         t.step([&] { t.type("m"); });
     }},
    {"ShapeInPastedDrawing", "a shape drawn in a drawing a paste brought", kThree,
     [](KeptSelections& t) {
         DDrawingEnvironment* pasted = t.pasteADrawing();
         ASSERT_TRUE(pasted);
         t.step([&] {
             t.view->postCommand(new DShapeCommand(pasted, new DVertex(10, 10)));
             t.layout();
         });
         ASSERT_EQ(pasted->getShapes()->getCount(), 1);
     }},
    {"ClickIntoPastedDrawing", "a click into a drawing a paste brought", kThree,
     [](KeptSelections& t) {
         DDrawingEnvironment* pasted = t.pasteADrawing();
         ASSERT_TRUE(pasted);
         t.painted();
         t.press(pasted->getCoreLocation().center());
         auto* inside = dynamic_cast<DrawingSelection*>(t.view->getSelection().get());
         ASSERT_TRUE(inside);
         ASSERT_EQ(inside->getDrawing(), pasted);
     }},
    {"ClickIntoQueryAnswer", "a click into a fraction a query's answer brought", kThree,
     [](KeptSelections& t) {
         t.par(0)->insertElement(1, new EQuery(QStringLiteral("n?")));
         t.par(0)->markChanged(true);
         t.layout();
         t.undo()->clear();
         t.saved_.clear();
         t.record();
         t.step([&] {
             t.view->postCommand(
                 new AQueryAnswer(t.par(0)->rangeToSelection(1, 2), PLineParser("p/q").doParse()));
             t.layout();
         });
         t.clickIntoSlot(0, 1);
     }},
    {"ClickBeforeCutRedone", "a click into a paragraph a cut takes again on Redo", kThree,
     [](KeptSelections& t) {
         t.spanning(0, 1, 2, 1);
         t.step([&] { t.command(CommandId::Cut); });
         t.undoOnce();
         t.clickOnWord(1);
         t.redoOnce();
     }},
    {"ClickBeforeTypingOverRangeRedone", "a click into a paragraph typing over a range takes again on Redo",
     kThree,
     [](KeptSelections& t) {
         t.spanning(0, 1, 2, 1);
         t.step([&] { t.type("x"); });
         t.undoOnce();
         t.clickOnWord(1);
         t.redoOnce();
     }},
    {"ClickBeforeDeleteRedone", "a click into a paragraph Backspace over a range takes again on Redo", kThree,
     [](KeptSelections& t) {
         t.spanning(0, 1, 2, 1);
         t.step([&] { t.key(Qt::Key_Backspace); });
         t.undoOnce();
         t.clickOnWord(1);
         t.redoOnce();
     }},
    {"CopyOfALabelRedoneAfterAKindChange",
     "a copy of an equation's label, redone after the equation's kind changed",
     {{K::kEquation, "x=1"}, {K::kText, "see"}},
     [](KeptSelections& t) {
         ERefSource* label = t.par(0)->getReference();
         ASSERT_TRUE(label);
         t.press(label->getCoreLocation().center());
         ASSERT_TRUE(dynamic_cast<EReferenceSelection*>(t.view->getSelection().get()));
         t.step([&] { t.command(CommandId::Copy); });
         t.undoOnce();
         // The kind change is no undo step: Redo of the copy comes after it.
         t.caret(0, 1);
         t.command(CommandId::FormatParagraph);
         ASSERT_FALSE(t.par(0)->getReference());
         t.saved_.clear();
         t.record();
         t.redoOnce();
     }},
    {"TypingBesideAnAnswer", "typing and a move after a placeholder, then its answer, then Undo", kThree,
     [](KeptSelections& t) {
         ECalculationPlaceholder* standIn = t.placeholderAt(0, 2);
         t.caret(0, 3);
         t.type("xy");
         t.key(Qt::Key_Left);
         t.answer(standIn);
         const std::string answered = t.plainText(0);
         ASSERT_EQ(answered.substr(0, 2) + answered.substr(answered.size() - 2), "abxy") << answered;
         const std::string answer = answered.substr(2, answered.size() - 4);
         t.undoOnce(); // the move
         t.undoOnce(); // the typing
         EXPECT_EQ(t.plainText(0), "ab" + answer);
         t.redoOnce();
         t.redoOnce();
         EXPECT_EQ(t.plainText(0), answered);
     }},
    {"TypingBeforeAndAfterAPlaceholder",
     "typing before a placeholder and after it, then its answer, then Undo", kThree,
     [](KeptSelections& t) {
         ECalculationPlaceholder* standIn = t.placeholderAt(0, 2);
         t.caret(0, 2);
         t.type("z");
         t.caret(0, 4);
         t.type("xy");
         t.answer(standIn);
         const std::string answered = t.plainText(0);
         ASSERT_EQ(answered.substr(0, 3) + answered.substr(answered.size() - 2), "abzxy") << answered;
         const std::string answer = answered.substr(3, answered.size() - 5);
         t.undoOnce();
         EXPECT_EQ(t.plainText(0), "abz" + answer);
         t.undoOnce();
         EXPECT_EQ(t.plainText(0), "ab" + answer);
         t.redoOnce();
         t.redoOnce();
         EXPECT_EQ(t.plainText(0), answered);
     }},
    {"ClickIntoAnAnswerTypedBeside", "a click into an answer's fraction, then Undo of the typing beside it",
     kThree,
     [](KeptSelections& t) {
         ECalculationPlaceholder* standIn = t.placeholderAt(0, 2);
         t.caret(0, 3);
         t.type("xy");
         t.answer(standIn);
         // The second fraction, which a typing range counting the
         // placeholder would cover.
         const int second = t.indexOfStructure(0, t.indexOfStructure(0, 2) + 1);
         ASSERT_GT(second, 0);
         t.clickIntoSlot(0, second);
     }},
};

TEST_P(KeptSelections, EveryStepUndoneAndRedoneGivesTheSavedDocuments)
{
    const Story& story = GetParam();
    SCOPED_TRACE(story.name);
    setParagraphs(story.paragraphs);
    saved_.clear();
    record();
    story.run(*this);
    if (HasFatalFailure())
        return;
    record();
    undoAllThenRedoAll();
}

INSTANTIATE_TEST_SUITE_P(Stories, KeptSelections, ::testing::ValuesIn(kStories),
                         [](const ::testing::TestParamInfo<Story>& info) {
                             return std::string(info.param.id);
                         });

} // namespace
