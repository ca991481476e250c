// Recording sections in a view: the Insert Recording command, which steps are
// recorded, the 3n playback walk driven by keys, the playback selection that
// swallows everything else, copies, clearing, the section's own node arena,
// a section destroyed during playback, stored sections and printing one.
#include "RecordingSupport.h"

#include "../support/TestPaths.h"

#include "app/TDocumentFile.h"
#include "document/EEditorSelection.h"
#include "document/ETextRange.h"
#include "document/TextStream.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"
#include "export/EWebExportPrefs.h"
#include "features/EPrintingJob.h"
#include "features/ERecordingSelection.h"
#include "features/ESlideShow.h"
#include "mathmodel/JSONMaker.h"
#include "tests/support/RequiredProgram.h"

#include <QFile>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace recordingtest;

namespace {

// Tells whether the caret is in the section's own flow. A null selection, one of another kind or
// one without a container counts as outside.
bool insideSection(const boost::shared_ptr<ESelection>& selection, ERecordingSection* section)
{
    auto* editor = dynamic_cast<EEditorSelection*>(selection.get());
    if (!editor || !editor->getContainer())
        return false;
    return editor->getContainer()->getTextFlow() == section->getOwnFlow();
}

} // namespace

TEST_F(RecordingView, InsertRecordingGivesOneEmptyEquationAndAsksForThePalette)
{
    ERecordingSection* section = insertSection();
    ASSERT_NE(section, nullptr);
    // The section is added between the two paragraphs of the test document, neither of which is
    // replaced.
    EXPECT_EQ(blocks(), 3);
    ASSERT_EQ(section->getOwnFlow()->getCount(), 1);
    EXPECT_EQ(sectionParagraph(section)->getCount(), 0);
    EXPECT_EQ(sectionParagraph(section)->getFormat()->getKind(), EParFormat::kDisplayed);
    EXPECT_TRUE(insideSection(view->getSelection(), section)) << "the caret goes into the section";
    EXPECT_EQ(view->recordingPaletteRequest(), section);
    EXPECT_FALSE(section->isRecording());
    EXPECT_FALSE(view->getSelection()->wantsToRecord()) << "nothing is recorded until 700";

    // Moving the caret out has to withdraw the request for the palette as well.
    caret(0, 0);
    EXPECT_EQ(view->recordingPaletteRequest(), nullptr);
    // A single undo takes the whole insertion back.
    undoOnce();
    EXPECT_EQ(blocks(), 2);
}

TEST_F(RecordingView, OnlyStepsInsideASectionThatRecordsAndDoesNotPlayAreRecorded)
{
    ERecordingSection* section = insertSection();
    sectionParagraph(section)->appendMathText("x+3=5");
    // The text was put in directly and not typed, so the paragraph is marked as changed and laid
    // out before a range in it is selected.
    sectionParagraph(section)->markChanged(true);
    layout();
    // One entry is needed because a section without entries refuses to play, and the playback half
    // of this test would then check nothing.
    recordSteps(section, 1);
    // Sets the selection anew on each call, since playback and the outside check have put others
    // in its place.
    auto inside = [&] {
        view->setSelection(sectionParagraph(section)->rangeToSelection(0, 1), true);
        return view->getSelection()->wantsToRecord();
    };
    auto outside = [&] {
        range(0, 0, 2);
        return view->getSelection()->wantsToRecord();
    };
    EXPECT_FALSE(inside());
    section->toolbarClicked(CommandId::ToggleRecording);
    EXPECT_TRUE(section->isRecording());
    EXPECT_TRUE(inside());
    EXPECT_FALSE(outside());
    section->toolbarClicked(CommandId::TogglePlayback);
    ASSERT_TRUE(section->isDisplaying());
    // Asks the current selection directly. Calling inside() here would replace the playback
    // selection that is being tested.
    EXPECT_FALSE(view->getSelection()->wantsToRecord()) << "playback records nothing";
    key(Qt::Key_Escape);
    EXPECT_TRUE(inside()) << "recording stays on after playback";
}

TEST_F(RecordingView, PlaybackWalksThreePicturesPerEntry)
{
    ERecordingSection* section = insertSection();
    recordSteps(section, 2);
    // The caret is placed outside the section, so that going back to this very selection differs
    // from merely landing in the section.
    caret(2, 0);
    const boost::shared_ptr<ESelection> before = view->getSelection();
    struct Step {
        int key; // 0: the play button
        bool displaying;
        int entry;
        int stage;
        int shown; // paragraphs in the playback flow
    };
    // Two entries give six pictures, from (0, 0) to (1, 2). Only stage 2 has the result and so
    // shows two paragraphs. The walk goes back once from (1, 2) to (1, 1), forward again, and then
    // past the end.
    const Step walk[] = {
        {0, true, 0, 0, 1},
        {Qt::Key_Right, true, 0, 1, 1},
        {Qt::Key_Right, true, 0, 2, 2},
        {Qt::Key_Right, true, 1, 0, 1},
        {Qt::Key_Right, true, 1, 1, 1},
        {Qt::Key_Right, true, 1, 2, 2},
        {Qt::Key_Left, true, 1, 1, 1},
        {Qt::Key_Right, true, 1, 2, 2},
        {Qt::Key_Right, false, 1, 2, 0},
    };
    int n = 0;
    for (const Step& s : walk) {
        SCOPED_TRACE(n++);
        if (s.key)
            key(s.key);
        else
            section->toolbarClicked(CommandId::TogglePlayback);
        layout();
        EXPECT_EQ(section->isDisplaying(), s.displaying);
        // After playback has ended, only that fact counts; the entry, stage and count in the last
        // row are not compared.
        if (!s.displaying)
            continue;
        EXPECT_EQ(section->getCurrentEntry(), s.entry);
        EXPECT_EQ(section->getStage(), s.stage);
        EXPECT_EQ(section->getFlowOnScreen()->getCount(), s.shown);
        EXPECT_NE(dynamic_cast<ERecordingSelection*>(view->getSelection().get()), nullptr);
    }
    // Compares the shared pointers, so it has to be the same selection object and not just an
    // equal one.
    EXPECT_EQ(view->getSelection(), before) << "leaving playback restores the selection";
    EXPECT_EQ(section->getFlowOnScreen(), section->getOwnFlow());
}

TEST_F(RecordingView, LeftAtTheFirstPictureStaysAndEscapeLeavesFromAnyPicture)
{
    ERecordingSection* section = insertSection();
    recordSteps(section, 2);
    // 0 to 5 steps to the right reach each of the six pictures of two entries once. A sixth step
    // would leave playback without Escape.
    for (int rights = 0; rights < 6; ++rights) {
        SCOPED_TRACE(rights);
        section->toolbarClicked(CommandId::TogglePlayback);
        key(Qt::Key_Left);
        EXPECT_EQ(section->getCurrentEntry(), 0);
        EXPECT_EQ(section->getStage(), 0);
        for (int i = 0; i < rights; ++i)
            key(Qt::Key_Right);
        ASSERT_TRUE(section->isDisplaying());
        key(Qt::Key_Escape);
        EXPECT_FALSE(section->isDisplaying());
        // Each round began with the caret inside the section, where the command or the previous
        // Escape had put it, so it must be back there.
        EXPECT_TRUE(insideSection(view->getSelection(), section));
    }
}

TEST_F(RecordingView, DuringPlaybackEverythingButThePlaybackCommandsIsSwallowed)
{
    ERecordingSection* section = insertSection();
    sectionParagraph(section)->appendPlainText("text");
    layout();
    section->toolbarClicked(CommandId::TogglePlayback);
    EXPECT_FALSE(section->isDisplaying()) << "a section without entries does not play";

    recordSteps(section, 1);
    section->toolbarClicked(CommandId::TogglePlayback);
    ASSERT_TRUE(section->isDisplaying());
    // The section's own recording commands are on the list too: during playback they are as
    // unavailable as ordinary editing.
    for (int id : {int(CommandId::Copy), int(CommandId::Paste), int(CommandId::InsertRecording),
                   int(CommandId::ToggleRecording), int(CommandId::ClearRecording)})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id :
         {int(CommandId::TogglePlayback), int(CommandId::PlaybackForward), int(CommandId::PlaybackBack)})
        EXPECT_TRUE(enabled(id)) << id;
    // Letters, Return and Backspace must change neither the paragraph nor the stage, which the two
    // checks below tell apart.
    type("ab");
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    EXPECT_EQ(sectionParagraph(section)->stringForm(), "text");
    EXPECT_EQ(section->getStage(), 0);
    const QPoint inside = section->getCoreLocation().center();
    EXPECT_EQ(section->classifyCursor(view.get(), inside, false), TCursor::arrowCursor());
    // Sends a full click, press and release, into the section. Playback has to survive it, and its
    // selection must not give way to a caret.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view.get(), &release);
    EXPECT_TRUE(section->isDisplaying());
    EXPECT_NE(dynamic_cast<ERecordingSelection*>(view->getSelection().get()), nullptr);
    key(Qt::Key_Escape);
    EXPECT_FALSE(section->isDisplaying());
}

TEST_F(RecordingView, ASectionDestroyedDuringPlaybackLeavesAValidCaret)
{
    struct Case {
        const char* name;
        bool startInside; // the selection when playback began
    };
    for (const Case& c : {Case{"selection inside the section", true}, Case{"selection outside", false}}) {
        SCOPED_TRACE(c.name);
        // Rebuilds the document, because the pass before it destroyed its section and typed into a
        // paragraph.
        setParagraphs({{EParFormat::kText, "before"}, {EParFormat::kText, "after"}});
        ERecordingSection* section = insertSection();
        recordSteps(section, 1);
        // With the section at index 1, block 2 is "after". Here the selection saved when playback
        // began does not depend on the section.
        if (!c.startInside)
            caret(2, 1);
        const boost::shared_ptr<ESelection> before = view->getSelection();
        section->toolbarClicked(CommandId::TogglePlayback);
        ASSERT_TRUE(section->isDisplaying());
        // The section is taken out of the flow first and freed afterwards, while it is still
        // playing. Its end must finish playback and give the view another selection.
        flow()->removeElement(flow()->indexOf(section));
        flow()->markChanged(true);
        section->free();
        auto* caretNow = dynamic_cast<EEditorSelection*>(view->getSelection().get());
        ASSERT_NE(caretNow, nullptr);
        if (c.startInside) {
            // The saved selection lay in the freed section and cannot come back, so the caret
            // moves to the start of the document. In the other case the saved one is still good
            // and is restored as the same object.
            EXPECT_EQ(caretNow->getContainer()->getParagraph(), par(0)) << "the document's first caret";
        } else {
            EXPECT_EQ(view->getSelection(), before);
        }
        EXPECT_EQ(view->recordingPaletteRequest(), nullptr);
        layout();
        // Typing is the real proof that the caret is usable. Which paragraph receives the letter
        // depends on the case, so either will do.
        type("z");
        EXPECT_TRUE(text(0).contains('z') || text(1).contains('z'));
    }
}

TEST_F(RecordingView, CopiesOwnTheirEntriesAndTheirFlow)
{
    ERecordingSection* section = insertSection();
    sectionParagraph(section)->appendPlainText("own text");
    recordSteps(section, 2);
    section->getEntries()[0]->addComment("first");
    // The copy is never put into a document, so the test owns it.
    std::unique_ptr<ERecordingSection> copy(static_cast<ERecordingSection*>(section->clone(nullptr)));
    ASSERT_EQ(copy->getEntries().size(), 2u);
    // The copied flow must name the copy as its parent; one that still named the original would be
    // left pointing at a freed section further down.
    EXPECT_EQ(copy->getOwnFlow()->getParent(), copy.get());
    EXPECT_EQ(sectionParagraph(copy.get())->stringForm(), "own text");
    std::vector<std::string> forms;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->getEntries()[i], section->getEntries()[i]);
        EXPECT_NE(copy->getEntries()[i]->getExpressions()[0], section->getEntries()[i]->getExpressions()[0]);
        EXPECT_EQ(copy->getEntries()[i]->JSONForm(), section->getEntries()[i]->JSONForm());
        // The texts are kept as plain strings, so they can still be compared when the original and
        // its trees are gone.
        forms.push_back(copy->getEntries()[i]->JSONForm());
    }
    // Takes the caret out of the section before it is removed and freed.
    caret(0, 0);
    flow()->removeElement(flow()->indexOf(section));
    section->free();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(copy->getEntries()[i]->JSONForm(), forms[i]) << "the copy's trees outlive the original";
}

TEST_F(RecordingView, RecordedTreesStayOutOfTheMainArenaAndClearingEmptiesTheSection)
{
    ERecordingSection* section = insertSection();
    // Cleaning up first gives a steady count to compare with, so leftovers from inserting the
    // section do not blur the result.
    ScriptNode::cleanUp();
    const size_t mainNodes = ScriptNode::nodeCount();
    recordSteps(section, 3);
    EXPECT_EQ(ScriptNode::nodeCount(), mainNodes) << "every recorded tree lives in the section's arena";
    EXPECT_EQ(section->getEntries().size(), 3u);
    section->getEntries().back()->getExpressions();
    section->toolbarClicked(CommandId::ToggleRecording);
    section->toolbarClicked(CommandId::ClearRecording);
    EXPECT_TRUE(section->getEntries().empty());
    EXPECT_TRUE(section->isRecording()) << "clearing keeps the recording state";
    // Without entries there is nothing to show, so the play command must leave the section as it
    // is.
    section->toolbarClicked(CommandId::TogglePlayback);
    EXPECT_FALSE(section->isDisplaying());
    section->recordResult(answer()); // no entry: nothing to add to
    EXPECT_TRUE(section->getEntries().empty());
}

TEST_F(RecordingView, TheSectionPrintsItsOwnTextAlsoDuringPlayback)
{
    ERecordingSection* section = insertSection();
    sectionParagraph(section)->appendPlainText("recorded working");
    recordSteps(section, 1);
    // Playback is on when the job starts, so what the screen shows and what must be printed
    // differ.
    section->toolbarClicked(CommandId::TogglePlayback);
    layout();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("section.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    EPrintingJob job(&printer, doc());
    EXPECT_EQ(job.print(), 1);
    EXPECT_TRUE(section->isDisplaying()) << "printing leaves playback alone";
    layout();
    // The first picture of an evaluate step is a single paragraph. The count shows that printing
    // its own text has not left that text in the step's place.
    EXPECT_EQ(section->getFlowOnScreen()->getCount(), 1) << "the screen shows the step again";
    QString pdftotext;
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("pdftotext"), "poppler-utils", &pdftotext));
    QProcess reader;
    // The dash makes pdftotext write to standard output, where the test can pick the text up.
    reader.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QString printed = QString::fromLocal8Bit(reader.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("before"));
    EXPECT_TRUE(printed.contains("recorded working")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("after"));
}

// A saved section comes back with its text and every entry; recording is off.
TEST_F(RecordingView, SavedSectionsMatchTheGoldenFileAndReopenWhole)
{
    setParagraphs({{EParFormat::kText, "see"}});
    auto* section = new ERecordingSection;
    // Built by hand instead of by the command, the section needs this call before sectionParagraph
    // can find its equation.
    section->initialState();
    sectionParagraph(section)->appendMathText("x+3=5");
    flow()->appendElement(section);
    recordSteps(section, 1);
    section->getEntries()[0]->addComment("subtract 3");
    {
        // As separate statements the two trees are built in a fixed order; written as arguments of
        // the call, their order would be left to the compiler.
        ScriptNode* input = equation(true, false);
        ScriptNode* target = equation(false, true);
        // A drop without a command name or a result, so the stored file also covers an empty
        // string and an entry whose two trees are input and target.
        section->recordComputation(kRecordDrop, QString(), input, target);
    }
    // Recording is switched on just before saving, which gives the later check that it is off
    // after loading something to prove.
    section->toggleRecording();
    ESlideShow slides;
    EWebExportPrefs web;
    const QByteArray bytes =
        streamBytes([&](TOutStream* out) { TDocumentFile::write(out, doc(), slides, web); });
    const QString golden = tarvolinTestDataPath(QStringLiteral("features_recording.tvdc"));
    if (qEnvironmentVariableIsSet("TARVOLIN_WRITE_GOLDEN")) {
        // The file object is local to this block, so its destructor flushes and closes the file
        // before it is opened again for reading.
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(bytes.toHex(), in.readAll().toHex());

    QString error;
    // Loads the golden file and not the bytes in memory, so a document stored earlier is what has
    // to open.
    TDocumentFile::Loaded loaded = TDocumentFile::load(golden, &error);
    ASSERT_TRUE(loaded.document) << error.toStdString();
    auto* read = dynamic_cast<ERecordingSection*>(loaded.document->getFlow()->getElement(1));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->isRecording());
    EXPECT_EQ(sectionParagraph(read)->stringForm(), sectionParagraph(section)->stringForm());
    ASSERT_EQ(read->getEntries().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ERecordingEntry* a = section->getEntries()[i];
        const ERecordingEntry* b = read->getEntries()[i];
        EXPECT_EQ(b->getType(), a->getType());
        EXPECT_EQ(b->getCommandName(), a->getCommandName());
        EXPECT_EQ(b->getComment(), a->getComment());
        // This one comparison covers the kind, the expressions and both strings. The separate
        // checks above it make a difference easier to place.
        EXPECT_EQ(b->JSONForm(), a->JSONForm());
    }
    // No selection is in the file; the target has to be found again from the mark in the stored
    // tree.
    EXPECT_TRUE(read->getEntries()[1]->getTargetSelection()) << "the drop's target is found again";
}

TEST_F(RecordingView, ExportsCarryTheSectionsTextAndNotItsSteps)
{
    ERecordingSection* section = insertSection();
    sectionParagraph(section)->appendPlainText("kept words");
    recordSteps(section, 1);
    section->getEntries()[0]->addComment("only for playback");
    layout();
    struct Form {
        const char* name;
        // Each writer makes its own stream and returns the finished text as a string, so one loop
        // can put the same questions to all three formats.
        std::function<QString()> write;
    };
    const Form forms[] = {
        {"text",
         [&] {
             TextStream out;
             section->writeToText(&out);
             return out.getText();
         }},
        {"LaTeX",
         [&] {
             ETeXStream out;
             section->exportToTeX(&out);
             return QString::fromUtf8(out.text());
         }},
        {"HTML",
         [&] {
             EHTMLFileStream out(nullptr, QString(), "p", "t");
             section->writeToHTML(&out);
             return QString::fromUtf8(out.text());
         }},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const QString written = f.write();
        EXPECT_TRUE(written.contains("kept words")) << written.toStdString();
        // The comment was attached to the entry above, so finding it would mean that the writer
        // had gone on from the section's flow to its entries.
        EXPECT_FALSE(written.contains("only for playback"));
        EXPECT_FALSE(written.contains("step1"));
    }
}
