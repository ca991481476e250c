// Select All over a document whose last block is each kind the user can put
// there (a text or equation paragraph, a paragraph holding a drawing, a plot,
// a link or a table, a paragraph on a slide, a recording, HTML or column
// section), then Cut or Backspace, Undo, Redo and Undo again, all through the
// view as the user does it. Every step leaves a selection that lies in the
// document, Undo gives back the document as it was, stored form and slides
// included, and typing afterwards lands in the document.
#include "../edit/EditSupport.h"

#include "app/QTarvolinWidget.h"
#include "document/EDocSection.h"
#include "document/ETextFlowInsertion.h"
#include "drawing/editor/DDrawingCommands.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DCurve.h"
#include "features/EFeatureCommands.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/ERecordingSection.h"
#include "features/ESlideShow.h"
#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"
#include "math/Table.h"
#include "mathmodel/ScriptNode.h"

#include <QAction>
#include <QBuffer>
#include <set>

using namespace edittest;

namespace {

// Every paragraph of a flow, those inside sections included.
void collectParagraphs(ETextFlow* flow, std::set<EParagraph*>& out)
{
    for (EDocBlock* b : flow->getBlocks()) {
        if (b->isParagraph()) {
            out.insert(static_cast<EParagraph*>(b));
        } else if (auto* recording = dynamic_cast<ERecordingSection*>(b)) {
            collectParagraphs(recording->getOwnFlow(), out);
        } else if (auto* section = dynamic_cast<EDocSection*>(b)) {
            for (ETextFlow* column : section->getElements())
                collectParagraphs(column, out);
        }
    }
}

class SelectAllToTheEnd : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        ScriptNode::init();
        EFeatureCommands::registerTable();
        DCurve::initDCurve();
        DDrawingEnvironment::registerMaker();
        DDrawingCommands::registerTable();
        // The window's menus: each selection change asks every command
        // whether it is enabled now, as the window's menus do.
        for (int id = 1; id < 1000; ++id)
            if (TCommandTable::find(id) && !view->getActionRegistry()->actionFor(id))
                view->getActionRegistry()->registerAction(new QAction(view.get()), id);
    }

    // The body as stored, the slides' ids and the paragraphs' texts: what
    // Undo has to give back.
    struct Snapshot {
        QByteArray body;
        QByteArray slides;
        bool operator==(const Snapshot& o) const { return body == o.body && slides == o.slides; }
    };
    Snapshot snapshot()
    {
        // A drawing stores where the last layout put it, as the layout before
        // that placed it: laid out anew, the document is stored as it stands.
        flow()->invalidateLayout();
        layout();
        Snapshot s;
        s.body = docmodel::bodyBytes(doc());
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        {
            TOutStream out(&buffer);
            view->getSlideShow().writeTo(&out);
            out.flush();
        }
        s.slides = buffer.data();
        return s;
    }

    // The selection is one of the document's: its paragraphs are all in the
    // document, its container is, and its region can be drawn.
    void expectSelectionInDocument(const char* step)
    {
        SCOPED_TRACE(step);
        EEditorSelection* s = selection();
        ASSERT_NE(s, nullptr);
        std::set<EParagraph*> inDocument;
        collectParagraphs(flow(), inDocument);
        for (EParagraph* p : s->getAllParagraphs())
            EXPECT_TRUE(inDocument.count(p)) << "a paragraph of the selection is not in the document";
        EXPECT_NE(s->getContainer(), nullptr);
        (void)s->regionForm();
        EXPECT_TRUE(view->getSelection()->respondsToCommand(CommandId::SelectAll));
    }

    void addParagraph(K::ParKind kind)
    {
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        flow()->appendElement(new EParagraph(kind));
        layout();
    }
    EParagraph* last() const { return par(blocks() - 1); }

    // "abc", then the named kind of block at the end, made as the user makes it.
    void makeDocument(const std::string& name)
    {
        setParagraphs({{K::kText, "abc"}});
        view->getSlideShow().reset();
        caret(0, 3);
        if (name == "text") {
            key(Qt::Key_Return);
            type("xyz");
        } else if (name == "equation") {
            addParagraph(K::kDisplayed);
            last()->appendMathText("x+1=2");
        } else if (name == "drawing") {
            key(Qt::Key_Return);
            command(CommandId::Drawing);
        } else if (name == "plot") {
            addParagraph(K::kDisplayed);
            caret(1, 0);
            command(CommandId::Plot2d);
        } else if (name == "recording") {
            command(CommandId::InsertRecording);
            type("x");
        } else if (name == "slide") {
            key(Qt::Key_Return);
            type("xyz");
            command(CommandId::NewSlide);
        } else if (name == "link") {
            addParagraph(K::kText);
            last()->appendComponent(new ELink("Home", "example.org", false));
        } else if (name == "table") {
            addParagraph(K::kDisplayed);
            last()->appendComponent(new Table(2, 2));
        } else if (name == "HTML section") {
            view->setSelection(boost::shared_ptr<ESelection>(), true);
            flow()->appendElement(new EHTMLSection(QStringLiteral("<b>bold</b>")));
        } else if (name == "column section") {
            view->setSelection(boost::shared_ptr<ESelection>(), true);
            flow()->appendElement(new EDocSection(2));
        }
        flow()->markChanged(true);
        layout();
        // The first paragraph is on a slide too: a slide knows its paragraphs
        // by their identifiers, which Undo must give back with the text.
        caret(0, 1);
        command(CommandId::NewSlide);
        undo()->clear();
    }
};

} // namespace

TEST_F(SelectAllToTheEnd, CutDeleteUndoAndRedoKeepTheDocumentWhole)
{
    const char* const kinds[] = {"text",  "equation", "drawing", "plot",         "recording",
                                 "slide", "link",     "table",   "HTML section", "column section"};
    for (const char* kind : kinds)
        for (const bool cut : {true, false}) {
            SCOPED_TRACE(std::string(kind) + (cut ? ", cut" : ", delete"));
            makeDocument(kind);
            const int blocksBefore = blocks();
            ASSERT_GE(blocksBefore, 2);
            const Snapshot before = snapshot();

            caret(0, 1);
            command(CommandId::SelectAll);
            expectSelectionInDocument("select all");
            const int steps = undo()->count();
            if (cut)
                command(CommandId::Cut);
            else
                key(Qt::Key_Backspace);
            expectSelectionInDocument("removed");
            const Snapshot removed = snapshot();
            EXPECT_FALSE(removed == before) << "nothing was removed";
            ASSERT_EQ(undo()->count(), steps + 1);

            undoOnce();
            expectSelectionInDocument("undone");
            EXPECT_EQ(blocks(), blocksBefore);
            EXPECT_TRUE(snapshot() == before) << "Undo did not give the document back";

            redoOnce();
            expectSelectionInDocument("redone");
            EXPECT_TRUE(snapshot() == removed) << "Redo did not remove the same again";

            undoOnce();
            expectSelectionInDocument("undone again");
            EXPECT_TRUE(snapshot() == before) << "the second Undo did not give the document back";

            // A further edit goes into the document at the selection.
            caret(0, 3);
            type("q");
            EXPECT_EQ(text(0), "abcq");
            undoOnce();
            EXPECT_TRUE(snapshot() == before);
        }
}
