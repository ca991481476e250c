// Runs of edits, each step checked against a layout made from nothing, the
// text its layout units draw, and at the end Undo and Redo of every step
// (EditRun.h). The edits are the user's: typing, Backspace at a paragraph's
// start and inside it, Return, copy and paste, cut, a range deleted across
// paragraphs, a change of paragraph kind, constructs grown and shrunk, a
// calculation's answer laid in by the calculation's own commands, text pasted
// from another program, scrolling, clicks, Undo and Redo. The runs are fixed
// by their seeds, so a failure comes back the same; the fuzz target
// edit_sequences starts from the same runs (fuzz/corpus/edit_sequences).
#include "EditRun.h"
#include "EditSupport.h"

#include "../support/TestPaths.h"
#include "calculation/AMShowResultAction.h"
#include "calculation/MathCompMaker.h"
#include "document/EDocBlock.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using edittest::EditView;
using edittest::K;

// The fixed runs: 300 steps each, two of the first two versions on a tall
// document in a view on the screen. Those of the second version post
// calculations answered later and edit their placeholders while they wait;
// those of the third undo while the engine works and type beside waiting
// placeholders, and reach what they once broke: a failure that came to a
// step not the next to be undone or redone, and an answer laid in away from
// its placeholder.
struct FixedRun {
    uint32_t seed;
    bool tall;
    int version;
};
const FixedRun kFixedRuns[] = {{1, false, 0}, {2, false, 0}, {3, false, 0},  {4, false, 0}, {5, true, 0},
                               {6, true, 0},  {7, false, 1}, {8, false, 1},  {9, false, 1}, {10, false, 1},
                               {11, true, 1}, {12, true, 1}, {16, false, 2}, {31, false, 2}};
constexpr int kFixedSteps = 300;
// More choice bytes than a fixed run reads; the fuzz seeds hold this many.
constexpr size_t kFixedChoiceBytes = 6000;

class RandomEdits : public EditView {
protected:
    void formula(EParagraph* p, const char* text)
    {
        PLineParser parser(text);
        MathCompMaker::build(parser.doParse(), p);
        p->markChanged(true);
    }

    // A displayed paragraph below paragraph p holding the answer, laid in as
    // the result command lays it: a placeholder first, then the result in
    // its place.
    void placeAnswerBelow(int p, const char* answer)
    {
        auto* below = new EParagraph(K::kDisplayed);
        flow()->insertElement(p + 1, below);
        below->insertElement(0, new ECalculationPlaceholder());
        below->markChanged(true);
        layout();
        view->postCommand(
            new AMShowResultAction(below->rangeToSelection(0, 1), PLineParser(answer).doParse()));
        layout();
    }

    ScriptEnable nodes_;
};

// Single edits that once left a kept layout other than the one read anew.
TEST_F(RandomEdits, EachEditLaysOutAsTheDocumentReadAnew)
{
    const QString wrapping =
        QStringLiteral("words enough to wrap the first paragraph onto a line more of the page ");
    struct Case {
        const char* name;
        std::vector<std::pair<K::ParKind, QString>> paragraphs;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"Backspace joining two text paragraphs",
         {{K::kText, "First para."}, {K::kText, "Second para."}, {K::kText, "Third para."}},
         [this] { caret(1, 0), key(Qt::Key_Backspace); }},
        {"Backspace removing a blank line",
         {{K::kText, "line one"}, {K::kText, ""}, {K::kText, "line three"}},
         [this] { caret(2, 0), key(Qt::Key_Backspace); }},
        {"Backspace joining two code lines",
         {{K::kCode, "int main"}, {K::kCode, "return 0"}, {K::kText, "after"}},
         [this] { caret(1, 0), key(Qt::Key_Backspace); }},
        {"a paragraph with a formula made a section",
         {{K::kText, "before"}, {K::kText, ""}, {K::kText, "after"}},
         [this] {
             formula(par(1), "(x^2+1)/(2*y)");
             layout();
             caret(1, 0), command(CommandId::FormatSection);
         }},
        {"the paragraph above a code line made code",
         {{K::kText, "above"}, {K::kCode, "return 0"}, {K::kText, "after"}},
         [this] { caret(0, 1), command(CommandId::FormatSourceCode); }},
        {"a paragraph put between two code lines",
         {{K::kCode, "int main"}, {K::kCode, "return 0"}, {K::kText, "after"}},
         [this] { placeAnswerBelow(0, "x+1"); }},
        {"the first paragraph typed onto more lines",
         {{K::kText, "First"}, {K::kText, "Second"}, {K::kText, "Third"}},
         [this, &wrapping] { caret(0, 5), type(wrapping + wrapping); }},
        {"the first paragraph cut down to one line",
         {{K::kText, wrapping + wrapping}, {K::kText, "Second"}, {K::kText, "Third"}},
         [this] { range(0, 5, par(0)->getCount()), command(CommandId::Cut); }},
        // The document read anew measures the words from what this layout
        // kept of them; the lines must not come out otherwise for that.
        {"a paragraph of two lines made typewriter text",
         {{K::kText, wrapping + wrapping}, {K::kText, "Second"}},
         [this] {
             range(0, 0, par(0)->getCount());
             view->getActionRegistry()->actionTriggered(CommandId::StyleTypewriter);
             WordLayout::clearMeasureCache();
             SpaceLayout::clearMeasureCache();
             layout();
         }},
    };
    for (const Case& c : cases) {
        setParagraphs(c.paragraphs);
        c.edit();
        EXPECT_EQ(editrun::layoutDifference(doc()), "") << c.name;
        EXPECT_EQ(editrun::unitTextFault(doc()), "") << c.name;
    }
}

// Units let go far from the view and built again on another context than
// the one they were laid out on take another height: the flow counts it
// when it places the paragraph, and every block stacks on the one above.
TEST_F(RandomEdits, UnitsBuiltAgainElsewhereKeepTheFlowsHeightTheSumOfItsBlocks)
{
    view->show();
    std::vector<std::pair<K::ParKind, QString>> paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs.emplace_back(
            K::kText, QStringLiteral("A paragraph of words that wraps onto a second line of the page "
                                     "when it is laid out, at least where the page is narrow."));
    setParagraphs(paragraphs);
    int far = blocks() - 1;
    while (far > 0 && !par(far)->unitsDropped())
        --far;
    ASSERT_GT(far, 0) << "no paragraph far from the view let its units go";
    const int heightBefore = par(far)->getHeight();
    {
        docmodel::ImageContext narrow(240);
        narrow.g()->setLeftEdge(4);
        narrow.g()->setRightEdge(244);
        par(far)->rebuildUnits(narrow.g());
    }
    layout();
    ASSERT_NE(par(far)->getHeight(), heightBefore) << "the narrower units take as much room as before";
    int sum = 0;
    for (int i = 0; i < blocks(); ++i) {
        sum += par(i)->getHeight();
        if (i > 0)
            EXPECT_EQ(par(i)->getOrigin().y(), par(i - 1)->getExtendedLocation().bottom()) << "block " << i;
    }
    EXPECT_EQ(flow()->getHeight(), sum);
}

// Each fixed run is a test of its own, and so a process of its own under
// CTest: a fault that leaves the history corrupt may take the process down
// at a later step, and the other runs' verdicts are still given.
class FixedRuns : public RandomEdits, public ::testing::WithParamInterface<FixedRun> {};

void PrintTo(const FixedRun& r, std::ostream* out)
{
    *out << "seed " << r.seed;
}

TEST_P(FixedRuns, EveryStepHoldsTheOracles)
{
    const FixedRun& r = GetParam();
    const std::vector<uint8_t> input =
        editrun::fixedRunInput(r.seed, r.tall, kFixedSteps, kFixedChoiceBytes, r.version);
    const editrun::Tally before = editrun::tally();
    const editrun::Outcome outcome = editrun::runInput(input.data(), input.size());
    const editrun::Tally& after = editrun::tally();
    EXPECT_EQ(outcome.fault, "") << "seed " << r.seed << (r.tall ? " (tall document)" : "");
    // Every Undo and Redo is compared with a body worked out for it, and
    // the run undoes every step at the end, back to the body it began with.
    const long moves = after.moves - before.moves;
    EXPECT_GT(moves, kFixedSteps / 2);
    EXPECT_EQ(after.movesNotCompared - before.movesNotCompared, 0);
    EXPECT_EQ(after.undoneToTheStart - before.undoneToTheStart, 1);
    EXPECT_EQ(after.startWhole - before.startWhole, 1);
    // Late answers are what the second version is for: a run that posts few
    // of them, or never edits a waiting placeholder, tries too little.
    if (r.version >= 1) {
        EXPECT_GE(after.calculationsPosted - before.calculationsPosted, 10);
        EXPECT_GE(after.answeredLater - before.answeredLater, 5);
        EXPECT_GE(after.placeholderEdits - before.placeholderEdits, 3);
        // Answers held while their placeholders were out of the document are
        // laid in as Undo and Redo bring them back, each compared with the
        // answer planned for it in its placeholder's place.
        EXPECT_GE(after.heldAnswersWhole - before.heldAnswersWhole, 3);
    }
    EXPECT_EQ(outcome.steps, kFixedSteps);
    EXPECT_LE(outcome.bytesUsed, input.size()) << "the run read past its choices";
    EXPECT_TRUE(!r.tall || outcome.stepsWithUnitsLetGo > 0)
        << "no paragraph of the tall document let its units go";
    if (qEnvironmentVariableIsSet("TARVOLIN_EDIT_RUN_TALLY"))
        std::fprintf(stderr, "edit runs: %s\n", editrun::tallyLine().c_str());
}

INSTANTIATE_TEST_SUITE_P(FixedRuns, FixedRuns, ::testing::ValuesIn(kFixedRuns),
                         [](const ::testing::TestParamInfo<FixedRun>& run) {
                             return "Seed" + std::to_string(run.param.seed);
                         });

// A kept input goes on playing what it found: the first version's steps are
// drawn as they were before versions were named, and a later version only
// appends kinds.
TEST(EditRunFormat, EachVersionDrawsTheStepsOfTheOneBeforeThenMore)
{
    const std::vector<std::string> first = {"TypeAt",
                                            "TypeAt",
                                            "TypeAtSelection",
                                            "BackspaceAtStart",
                                            "BackspaceAt",
                                            "BackspaceAtSelection",
                                            "ReturnAt",
                                            "CopyAndPaste",
                                            "Cut",
                                            "DeleteRange",
                                            "Kind",
                                            "Element",
                                            "IntoList",
                                            "Calculate",
                                            "EngineAnswers",
                                            "Undo",
                                            "Undo",
                                            "Redo",
                                            "Move",
                                            "Click",
                                            "Drag",
                                            "PasteText",
                                            "Scroll",
                                            "Paint",
                                            "Style",
                                            "SelectAll"};
    EXPECT_EQ(editrun::stepKinds(0), first);
    for (int version = 1; version <= editrun::kNewestVersion; ++version) {
        const std::vector<std::string> earlier = editrun::stepKinds(version - 1);
        const std::vector<std::string> kinds = editrun::stepKinds(version);
        ASSERT_GT(kinds.size(), earlier.size()) << "version " << version;
        EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + long(earlier.size())), earlier)
            << "version " << version;
    }
    // The header's flags: the first version is every value below the bits of
    // a version, and every value naming a version not yet made.
    struct Case {
        uint8_t flags;
        int version;
    };
    for (const Case& c :
         {Case{0x00, 0}, Case{0x03, 0}, Case{0x04, 1}, Case{0x07, 1}, Case{0x0b, 2}, Case{0xfe, 0}})
        EXPECT_EQ(editrun::versionOf(c.flags), c.version) << int(c.flags);
}

// The fuzz target starts from the fixed runs: its seeds are their inputs,
// choices enough for every step included (scripts/seed-fuzz.sh writes them).
TEST_F(RandomEdits, TheFuzzSeedsAreTheFixedRuns)
{
    for (const FixedRun& r : kFixedRuns) {
        const QString name = QStringLiteral("../../fuzz/corpus/edit_sequences/fixed-run-%1").arg(r.seed);
        QFile file(tarvolinTestDataPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray seed = file.readAll();
        const std::vector<uint8_t> input =
            editrun::fixedRunInput(r.seed, r.tall, kFixedSteps, kFixedChoiceBytes, r.version);
        EXPECT_EQ(seed, QByteArray(reinterpret_cast<const char*>(input.data()), int(input.size())))
            << name.toStdString();
    }
}

// What the fuzz target found is kept beside the fixed runs as seeds: each
// holds every oracle now.
TEST_F(RandomEdits, TheFuzzFindingsHoldTheOracles)
{
    const QDir seeds(tarvolinTestDataPath(QStringLiteral("../../fuzz/corpus/edit_sequences")));
    const QStringList findings = seeds.entryList({QStringLiteral("*")}, QDir::Files)
                                     .filter(QRegularExpression(QStringLiteral("^(?!fixed-run-)")));
    ASSERT_GE(findings.size(), 4) << seeds.path().toStdString();
    for (const QString& name : findings) {
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray input = file.readAll();
        const editrun::Outcome outcome =
            editrun::runInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
        EXPECT_EQ(outcome.fault, "") << name.toStdString();
    }
}

} // namespace
