// HTML sections: the marker block's size and place, presses in its halves,
// the Control-click editor, hiding for slides, storage, the output forms and
// the insert command with its dialog.
#include "../edit/EditSupport.h"

#include "features/EFeatureCommands.h"
#include "features/EHTMLSection.h"

#include "document/EHTMLBlockWriter.h"
#include "document/ETextFlowInsertion.h"
#include "document/TextStream.h"
#include "framework/TCommandIds.h"

#include <QInputDialog>
#include <QPlainTextEdit>
#include <QTimer>

using namespace edittest;

namespace {

// Answers the next multi-line input dialog with the text, or cancels it;
// records the text the dialog came up with.
void answerNextInput(const QString& text, bool accept, QString* shown = nullptr)
{
    // The zero timer fires only once an event loop runs, which is the dialog's own modal loop. So
    // this must be called before the action that opens the dialog. The lambda copies its arguments
    // because the helper has returned by then, and what shown points to must still be alive.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // With no dialog up, the answer is used up silently, and the checks after the call have to
        // notice it.
        if (!dialog)
            return;
        if (shown)
            *shown = dialog->textValue();
        // The text is set even when cancelling, so a cancelled dialog shows that typed text is
        // dropped.
        dialog->setTextValue(text);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// The section is block 1, between the paragraphs "before" (block 0) and "after" (block 2), so a
// test begins with three blocks.
class HTMLView : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        EFeatureCommands::registerTable();
        setParagraphs({{K::kText, "before"}, {K::kText, "after"}});
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        section = new EHTMLSection("<b>bold</b>");
        flow()->insertElement(1, section);
        flow()->markChanged(true);
        layout();
    }
    // Sends a whole press, drag and release. The two points may differ, to release away from the
    // press. The layout at the end lets callers read positions that are up to date.
    void click(const QPoint& down, const QPoint& up, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(down), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(view.get(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(up), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(view.get(), &move);
        // Qt reports the buttons still held after the event, so the release carries none while the
        // press and move carry the left one.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(up), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(view.get(), &release);
        layout();
    }
    // Gives -1 when there is no selection, when it is not a caret between blocks, or when the
    // caret belongs to another flow.
    int flowCaret() const
    {
        auto* caret = dynamic_cast<ETextFlowInsertion*>(view->getSelection().get());
        return caret && caret->getFlow() == flow() ? caret->getIndex() : -1;
    }
    EHTMLSection* section = nullptr;
};

// The overrides are empty except the one for HTML sections, so the collected text is what came
// through that call alone.
class RecordingBlockWriter : public EHTMLBlockWriter {
public:
    void writePreamble() override {}
    void endDocument() override {}
    void writeTitle(const EParagraph*) override {}
    void writeSection(const EParagraph*) override {}
    void writeSubsection(const EParagraph*) override {}
    void writeParagraph(const EParagraph*) override {}
    void writeEnumeration(const EParagraph*) override {}
    void writeSubEnumeration(const EParagraph*) override {}
    void writeItemized(const EParagraph*) override {}
    void writeSubItemized(const EParagraph*) override {}
    void writeDisplayed(const EParagraph*) override {}
    void writePreformatted(const EParagraph*) override {}
    void writeNumberedEquation(const EParagraph*, const QString&) override {}
    void endLists() override {}
    void writeHTMLSection(const QString& html) override { writeRaw(html.toUtf8()); }
    void writePicture(const QPixmap&, int) override {}
    void writeEndline() override {}
};

} // namespace

TEST_F(HTMLView, TheMarkerIsCentredInABlockAsWideAsTheColumn)
{
    EXPECT_EQ(section->getHeight(), 38);
    EXPECT_EQ(section->getWidth(), par(0)->getWidth());
    docmodel::ImageContext context;
    context.image.fill(Qt::white);
    section->draw(context.g());
    // The marker's frame: dark at its left edge, 2 pixels below the top.
    const QPoint origin = section->getOrigin();
    // Half the spare width lies on each side of the 127 pixel marker: a column 427 wide would put
    // its left edge 150 pixels in.
    const int left = origin.x() + (section->getWidth() - 127) / 2;
    // 2 + 17 is 19, half of the block's 38, so the sample lies at mid-height, one pixel inside the
    // marker's edge.
    EXPECT_LT(qGray(context.image.pixel(left + 1, origin.y() + 2 + 17)), 128);
    EXPECT_EQ(qGray(context.image.pixel(left - 3, origin.y() + 2 + 17)), 255);
}

TEST_F(HTMLView, PressesInTheHalvesPutTheCaretBeforeOrAfter)
{
    // Both presses share the same x, so only the height decides: 3 pixels from the top gives index
    // 1, before the section, and 3 from the bottom gives index 2, after it.
    const QRect r = section->getCoreLocation();
    click(QPoint(r.center().x(), r.top() + 3), QPoint(r.center().x(), r.top() + 3));
    EXPECT_EQ(flowCaret(), 1);
    click(QPoint(r.center().x(), r.bottom() - 3), QPoint(r.center().x(), r.bottom() - 3));
    EXPECT_EQ(flowCaret(), 2);
}

TEST_F(HTMLView, AControlClickReleasedInsideEditsAndOutsideDoesNothing)
{
    const QPoint centre = section->getCoreLocation().center();
    doc()->setModified(false);
    QString shown;
    // Queued before the click, because the click does not return until the dialog is answered.
    answerNextInput("<i>new</i>", true, &shown);
    click(centre, centre, Qt::ControlModifier);
    EXPECT_EQ(shown, "<b>bold</b>");
    EXPECT_EQ(section->getContents(), "<i>new</i>");
    EXPECT_TRUE(doc()->isModified());

    answerNextInput("ignored", true);
    // The release is 300 pixels below the press, outside the section. Had the editor opened, the
    // contents would now be "ignored".
    click(centre, centre + QPoint(0, 300), Qt::ControlModifier);
    QApplication::processEvents(); // the unused answer goes before the next dialog
    EXPECT_EQ(section->getContents(), "<i>new</i>");
    answerNextInput("cancelled", false);
    click(centre, centre, Qt::ControlModifier);
    EXPECT_EQ(section->getContents(), "<i>new</i>");
    // Even the accepted edit leaves no undo step, though it marks the document as modified.
    EXPECT_EQ(undo()->count(), 0);
}

TEST_F(HTMLView, HidingAgainAndAgainStillShowsAtFullHeight)
{
    // The second hide must not take the height 0 as the one to come back to: a single show
    // restores 38.
    section->hide();
    section->hide();
    EXPECT_EQ(section->getHeight(), 0);
    docmodel::ImageContext context;
    context.image.fill(Qt::white);
    section->draw(context.g());
    EXPECT_EQ(context.image.pixel(section->getOrigin().x() + section->getWidth() / 2,
                                  section->getOrigin().y() + 19),
              QColor(Qt::white).rgb());
    section->show();
    EXPECT_EQ(section->getHeight(), 38);
}

TEST_F(HTMLView, StoredAndWrittenUnchanged)
{
    const QByteArray bytes = docmodel::bodyBytes(doc());
    std::unique_ptr<EDocument> read = docmodel::readBody(bytes);
    EHTMLSection* copy = nullptr;
    for (int i = 0; i < read->getFlow()->getCount() && !copy; ++i)
        copy = dynamic_cast<EHTMLSection*>(read->getFlow()->getElement(i));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContents(), "<b>bold</b>");

    TextStream text;
    section->writeToText(&text);
    EXPECT_EQ(text.getText(), "<b>bold</b>");
    RecordingBlockWriter html;
    section->writeToHTML(&html);
    EXPECT_EQ(html.text(), QByteArray("<b>bold</b>"));
}

TEST_F(HTMLView, InsertHTMLNeedsSomeTextAndUndoes)
{
    caret(0, 2);
    ASSERT_TRUE(enabled(CommandId::InsertHTML));
    // The first round cancels with usable text, the second accepts an empty one. Neither may add a
    // block.
    for (bool accept : {false, true}) {
        answerNextInput(accept ? "" : "<p>x</p>", accept);
        command(CommandId::InsertHTML);
        EXPECT_EQ(blocks(), 3);
    }
    answerNextInput("<p>x</p>", true);
    command(CommandId::InsertHTML);
    // Exactly one block is added although the caret stands inside "before": a split paragraph
    // would have made five. The new section lands at index 1, right after the caret's paragraph
    // and ahead of the fixture's section.
    ASSERT_EQ(blocks(), 4);
    auto* made = dynamic_cast<EHTMLSection*>(flow()->getElement(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getContents(), "<p>x</p>");
    undoOnce();
    EXPECT_EQ(blocks(), 3);
}
