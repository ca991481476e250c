// Slides built from real selections, the walk of a show through the view
// (keys, menu enabling, hidden paragraphs, the restored selection), what marks
// the document modified, and the organizer dialog's order.
#include "app/QTarvolinWidget.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowRange.h"
#include "export/EWebExportPrefs.h"
#include "features/ASlideCommands.h"
#include "features/ESlideOperations.h"
#include "features/ESlideShow.h"
#include "features/ESlideShowSelection.h"
#include "features/SlideOrganizerDialog.h"
#include "framework/ANothing.h"
#include "framework/TCommandIds.h"
#include "framework/TOutStream.h"
#include "framework/TTracker.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// viewWith runs this ahead of building the widget and its document, so a test that gets its view
// there needs no set-up of its own.
void startUp()
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
}

// The cast is unchecked: it holds because viewWith fills the flow with text paragraphs only. A
// test that adds another kind of block must not use this helper on it.
EParagraph* paragraphAt(EDocument* d, int i)
{
    return static_cast<EParagraph*>(d->getFlow()->getBlocks().at(i));
}

// A view over a document of n text paragraphs "p0" .. "p(n-1)".
std::unique_ptr<QTarvolinWidget> viewWith(int n)
{
    startUp();
    std::unique_ptr<QTarvolinWidget> view(new QTarvolinWidget(nullptr));
    QStringList lines;
    // The lines are joined without a trailing line feed, so n = 3 gives "p0", "p1" and "p2" and no
    // empty fourth paragraph.
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("p%1").arg(i);
    view->replaceDocument(std::make_unique<EDocument>(lines.join(QChar(0x0A))),
                          std::make_unique<ESlideShow>(), std::make_unique<EWebExportPrefs>());
    view->stopBlinking();
    return view;
}

// The range is half open: blocks(view, 2, 4) covers paragraphs 2 and 3, and blocks(view, i, i + 1)
// just paragraph i.
boost::shared_ptr<ESelection> blocks(QTarvolinWidget& view, int first, int end)
{
    return boost::shared_ptr<ESelection>(new ETextFlowRange(view.getDocument()->getFlow(), first, end));
}

// Runs the command the document answers for the id, as the menu would.
void runMenu(QTarvolinWidget& view, int id)
{
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but goes
    // on, without the command having been posted.
    ASSERT_TRUE(view.getSelection()->respondsToCommand(id)) << id;
    view.postCommand(view.getSelection()->reactToCommand(id));
}

// One entry for each block in document order, so a whole visibility pattern can be compared at
// once and a paragraph wrongly left shown is caught as well as one wrongly hidden.
std::vector<bool> shown(EDocument* d)
{
    std::vector<bool> out;
    for (EDocBlock* b : d->getFlow()->getBlocks())
        out.push_back(static_cast<EParagraph*>(b)->isShown());
    return out;
}

void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and the caller can check the outcome on its next line.
    QApplication::sendEvent(w, &press);
}

QByteArray slideBody(const ESlideShow& show)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner block flushes and destroys the stream before the buffer's bytes are read.
        TOutStream out(&buffer);
        show.writeTo(&out);
        out.flush();
    }
    return buffer.data().mid(4); // after the stream's version
}

} // namespace

TEST(SlideBuilding, RangesCaretsAndEmptySelectionsWriteTheirIds)
{
    auto view = viewWith(4);
    EDocument* d = view->getDocument();
    // The first two paragraphs take ids 1 and 2, so the range gets 3 and 4.
    paragraphAt(d, 0)->makeParagraphID();
    paragraphAt(d, 1)->makeParagraphID();
    view->setSelection(blocks(*view, 2, 4), true);
    runMenu(*view, CommandId::NewSlide);
    // A selection without paragraphs still makes a slide, one with no ids. It is the second slide
    // in the bytes below.
    view->getSlideShow().addNewSlide(boost::shared_ptr<ESelection>(new ESlideShowSelection));
    // Little-endian 32-bit numbers: two slides, then the first with its count 2 and the ids 3 and
    // 4, then the second with its count 0.
    EXPECT_EQ(slideBody(view->getSlideShow()).toHex(), QByteArray("02000000"
                                                                  "02000000"
                                                                  "03000000"
                                                                  "04000000"
                                                                  "00000000"));

    // A caret makes a slide of its paragraph; adding it again keeps both ids.
    view->getSlideShow().reset();
    // The caret stands in the paragraph that was given id 2 above, which is why that id is
    // expected below although the slide show was reset.
    view->setSelection(paragraphAt(d, 1)->positionToInsertion(1), true);
    runMenu(*view, CommandId::AddToSlide); // no slide yet: makes one
    runMenu(*view, CommandId::AddToSlide);
    ASSERT_EQ(view->getSlideShow().getSlideCount(), 1);
    // Adding does not filter duplicates: the first command makes the slide with id 2, the second
    // appends another 2 to the same slide.
    EXPECT_EQ(view->getSlideShow().getSlide(0)->getIDs(), (std::vector<uint32_t>{2, 2}));

    // Displaying a slide whose paragraph is gone shows what is left.
    ESlide slide;
    slide.appendID(2);
    slide.appendID(99);
    // With every paragraph hidden first, the one shown afterwards must come from display. Id 2
    // belongs to paragraph 1, and id 99 to none, so it is passed over.
    d->hideAll();
    slide.display(d);
    EXPECT_EQ(shown(d), (std::vector<bool>{false, true, false, false}));
}

// The rows share one view and run in order: the slide made by the first is extended by the second,
// shown by the third and cleared by the last, which leaves the count at 0.
TEST(SlideBuilding, BuildingAndClearingMarkModifiedShowingDoesNot)
{
    struct Case {
        int id;
        bool marks;
    };
    const Case cases[] = {{CommandId::NewSlide, true},
                          {CommandId::AddToSlide, true},
                          {CommandId::StartSlideShow, false},
                          {CommandId::ClearSlides, true}};
    auto view = viewWith(2);
    for (const Case& c : cases) {
        EDocument* d = view->getDocument();
        // A show does not start without slides, so this keeps the row meaningful even if the table
        // is reordered. It comes before the flag is reset, so adding the slide cannot count as a
        // change made by the command.
        if (c.id == CommandId::StartSlideShow && view->getSlideShow().getSlideCount() == 0)
            view->getSlideShow().addNewSlide(blocks(*view, 0, 1));
        d->setModified(false);
        runMenu(*view, c.id);
        EXPECT_EQ(d->isModified(), c.marks) << c.id;
        if (c.id == CommandId::StartSlideShow) {
            // Stepping and leaving must not mark the document either. Escape is also needed for
            // the next row, because a running show does not answer ClearSlides.
            key(view.get(), Qt::Key_Right);
            key(view.get(), Qt::Key_Escape);
            EXPECT_FALSE(d->isModified());
        }
    }
    EXPECT_EQ(view->getSlideShow().getSlideCount(), 0);
}

// The slides cover paragraphs 0 and 1, then 2, then 4. Paragraph 3 is on none of them and holds
// the caret, so the selection to be restored lies in a paragraph that stays hidden during the
// whole show.
TEST(SlideShowWalk, KeysStepThroughThreeSlidesAndEscapeRestoresTheSelection)
{
    auto view = viewWith(5);
    EDocument* d = view->getDocument();
    ESlideShow& show = view->getSlideShow();
    show.addNewSlide(blocks(*view, 0, 2));
    show.addNewSlide(blocks(*view, 2, 3));
    show.addNewSlide(blocks(*view, 4, 5));
    const boost::shared_ptr<ESelection> before = paragraphAt(d, 3)->positionToInsertion(1);
    view->setSelection(before, true);

    runMenu(*view, CommandId::StartSlideShow);
    // A running show is itself the view's selection, which is how it comes to answer the keys and
    // commands in place of the document.
    ASSERT_NE(dynamic_cast<ESlideShowSelection*>(view->getSelection().get()), nullptr);
    struct Step {
        int key;
        int index;
        std::vector<bool> visible;
    };
    // The rows build on each other, each starting at the slide the one before left. Left on the
    // first slide stays at index 0, just as Right on the last stays at 2.
    const Step steps[] = {
        {Qt::Key_Left, 0, {true, true, false, false, false}},
        {Qt::Key_Right, 1, {false, false, true, false, false}},
        {Qt::Key_Right, 2, {false, false, false, false, true}},
        {Qt::Key_Right, 2, {false, false, false, false, true}}, // the last slide stays
        {Qt::Key_A, 2, {false, false, false, false, true}},     // typing is swallowed
        {Qt::Key_Left, 1, {false, false, true, false, false}},
    };
    for (const Step& s : steps) {
        key(view.get(), s.key);
        EXPECT_EQ(show.getIndex(), s.index) << s.key;
        EXPECT_EQ(shown(d), s.visible) << s.key;
    }
    EXPECT_EQ(paragraphAt(d, 0)->stringForm(), QStringLiteral("p0"))
        << "typing during a show changed the text";

    key(view.get(), Qt::Key_Escape);
    // The index is -2 once the show has ended, distinct from any slide position. Ending also shows
    // paragraph 3 again, which no slide named, and keeps the slides for another start.
    EXPECT_EQ(show.getIndex(), -2);
    EXPECT_EQ(view->getSelection(), before);
    EXPECT_EQ(shown(d), std::vector<bool>(5, true));
    EXPECT_EQ(show.getSlideCount(), 3);
}

TEST(SlideShowWalk, DuringAShowOnlyNextPreviousAndEndAnswer)
{
    auto view = viewWith(2);
    view->getSlideShow().addNewSlide(blocks(*view, 0, 1));
    const boost::shared_ptr<ESelection> before = view->getSelection();
    runMenu(*view, CommandId::StartSlideShow);
    // This plain pointer is kept alive by the view holding the show as its selection, so it may be
    // used only until EndSlideShow below puts the former selection back.
    ESelection* s = view->getSelection().get();
    const int ids[] = {CommandId::NewSlide,       CommandId::AddToSlide,     CommandId::ClearSlides,
                       CommandId::OrganizeSlides, CommandId::StartSlideShow, CommandId::NextSlide,
                       CommandId::PreviousSlide,  CommandId::EndSlideShow,   CommandId::Cut,
                       CommandId::Paste};
    for (int id : ids) {
        // The comparison relies on the ids of NextSlide, PreviousSlide and EndSlideShow being
        // consecutive.
        const bool expected = id >= CommandId::NextSlide && id <= CommandId::EndSlideShow;
        EXPECT_EQ(s->respondsToCommand(id), expected) << id;
        // The command is not posted, so the test owns and deletes it, and the show stays on its
        // slide. A refused id must yield an ANothing object, not a null pointer.
        std::unique_ptr<TTarvolinCommand> c(s->reactToCommand(id));
        EXPECT_EQ(dynamic_cast<ANothing*>(c.get()) == nullptr, expected) << id;
    }
    // Presses do nothing, double clicks give no command, context menus are swallowed.
    std::unique_ptr<TTracker> tracker(s->reactToMouse(view.get(), QPoint(5, 5), false, false));
    EXPECT_NE(dynamic_cast<NullTracker*>(tracker.get()), nullptr);
    EXPECT_EQ(s->reactToDoubleClick(view.get(), QPoint(5, 5)), nullptr);
    std::unique_ptr<TTarvolinCommand> menu(s->reactToContextMenu(view.get(), QPoint()));
    EXPECT_NE(dynamic_cast<ANothing*>(menu.get()), nullptr);
    EXPECT_EQ(view->contextMenuStack().size(), 0) << "the show joins no context-menu stack";

    // Outside a show the document answers the five building ids, never 821-823.
    runMenu(*view, CommandId::EndSlideShow);
    EXPECT_EQ(view->getSelection(), before);
    EDocument* d = view->getDocument();
    // Cut and Paste fall outside this range and are skipped. Of the rest, the ids up to
    // StartSlideShow belong to the document and those above it to the show.
    for (int id : ids)
        if (id >= CommandId::NewSlide && id <= CommandId::EndSlideShow)
            EXPECT_EQ(d->respondsToCommand(id), id <= CommandId::StartSlideShow) << id;
    EXPECT_FALSE(d->respondsToCommand(803));
    EXPECT_FALSE(d->respondsToCommand(811));
}

TEST(SlideShowWalk, NoSlidesStartsNothing)
{
    auto view = viewWith(2);
    const boost::shared_ptr<ESelection> before = view->getSelection();
    // The command is still enabled without slides, as runMenu asserts. It then has to leave both
    // the selection and the visibility of the paragraphs alone.
    runMenu(*view, CommandId::StartSlideShow);
    EXPECT_EQ(view->getSelection(), before);
    EXPECT_EQ(shown(view->getDocument()), std::vector<bool>(2, true));
    // Organizing nothing opens no dialog (a dialog would block this test).
    runMenu(*view, CommandId::OrganizeSlides);
}

TEST(SlideShowOrder, DisplaySlidesKeepsTheListedSlidesInTheirNewOrder)
{
    struct Case {
        // Zero-based positions in the show before the call, whereas firstIds holds paragraph ids,
        // which start at 1 here.
        std::vector<uint32_t> order;
        std::vector<uint32_t> firstIds;
    };
    // A position that is not listed drops its slide. With ids 1, 2, 3 at positions 0, 1, 2, the
    // order {2, 0, 1} gives {3, 1, 2}, {1} leaves only id 2, and an empty order removes all
    // slides.
    const Case cases[] = {
        {{0, 1, 2}, {1, 2, 3}}, {{2, 0, 1}, {3, 1, 2}}, {{1}, {2}}, {{}, {}},
        {{5, 0}, {1}}, // a position past the end is ignored
    };
    for (const Case& c : cases) {
        // displaySlides changes the show it is called on, so each case starts from a fresh one.
        ESlideShow show;
        for (uint32_t id = 1; id <= 3; ++id)
            show.addEmptySlide()->appendID(id);
        show.displaySlides(c.order);
        std::vector<uint32_t> got;
        for (int i = 0; i < show.getSlideCount(); ++i)
            got.push_back(show.getSlide(i)->getIDs().at(0));
        EXPECT_EQ(got, c.firstIds);
    }
}

namespace {

// Runs the dialog over n plain thumbnails, lets the action work on it once it
// is shown, and answers the order (empty when it was not accepted).
std::vector<uint32_t> organize(int n, const std::function<void(SlideOrganizerDialog&)>& action,
                               bool* accepted)
{
    std::vector<QPixmap> pictures;
    for (int i = 0; i < n; ++i) {
        QPixmap p(40, 30);
        // The red value tells the pictures apart: picture 2 has red 80, which the preview test
        // looks for.
        p.fill(QColor(i * 40, 0, 0));
        pictures.push_back(p);
    }
    SlideOrganizerDialog dialog(pictures, nullptr);
    // The timer fires only once exec runs its event loop, so the action finds the dialog shown.
    // The action has to accept or reject, since exec does not return before that.
    QTimer::singleShot(0, &dialog, [&] { action(dialog); });
    *accepted = dialog.exec() == QDialog::Accepted;
    return dialog.getOrder();
}

void backspace(SlideOrganizerDialog& d)
{
    // The key goes to the list rather than the dialog, as it would with the list focused, and acts
    // on the list's current item.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(d.slideList(), &press);
}

} // namespace

TEST(SlideOrganizer, AcceptYieldsTheFormerPositionsOfTheSlidesLeft)
{
    struct Case {
        const char* name;
        std::function<void(SlideOrganizerDialog&)> action;
        bool accepted;
        std::vector<uint32_t> order;
    };
    const Case cases[] = {
        {"unchanged", [](SlideOrganizerDialog& d) { d.accept(); }, true, {0, 1, 2, 3}},
        {"last moved to the top",
         [](SlideOrganizerDialog& d) {
             // takeItem hands the item to the caller and insertItem gives it back to the list. The
             // item keeps its former position with it, so the order read afterwards is {3, 0, 1,
             // 2}.
             QListWidgetItem* last = d.slideList()->takeItem(3);
             d.slideList()->insertItem(0, last);
             d.accept();
         },
         true,
         {3, 0, 1, 2}},
        {"current deleted",
         [](SlideOrganizerDialog& d) {
             // The slides left keep their former positions and are not renumbered: removing row 2
             // of four gives {0, 1, 3}, not {0, 1, 2}.
             d.slideList()->setCurrentRow(2);
             backspace(d);
             d.accept();
         },
         true,
         {0, 1, 3}},
        {"all deleted",
         [](SlideOrganizerDialog& d) {
             // The fifth press meets an empty list and must do nothing. Accepting then is still an
             // acceptance, told from a cancel by the flag alone, as both orders are empty.
             for (int i = 0; i < 5; ++i) // once more than there are items
                 backspace(d);
             EXPECT_TRUE(d.slidePicture()->pixmap(Qt::ReturnByValue).isNull());
             d.accept();
         },
         true,
         {}},
        {"escape cancels",
         [](SlideOrganizerDialog& d) {
             // One slide is deleted before the cancel, so the empty order shows that a cancelled
             // dialog does not report the three slides left.
             backspace(d);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         },
         false,
         {}},
    };
    for (const Case& c : cases) {
        bool accepted = false;
        EXPECT_EQ(organize(4, c.action, &accepted), c.order) << c.name;
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

TEST(SlideOrganizer, PreviewFollowsTheCurrentSlideAndSelectedCellsAreInverted)
{
    bool accepted = false;
    organize(
        3,
        [](SlideOrganizerDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Organize Slides"));
            EXPECT_EQ(d.size(), QSize(900, 600));
            d.slideList()->setCurrentRow(2);
            const QImage preview = d.slidePicture()->pixmap(Qt::ReturnByValue).toImage();
            // The 40 by 30 thumbnail is scaled up 15 times to fill the preview, and a pixel well
            // inside it must have the red of picture 2, 2 * 40 = 80.
            EXPECT_EQ(preview.size(), QSize(600, 450));
            EXPECT_EQ(QColor(preview.pixel(300, 200)).red(), 80);
            d.reject();
        },
        &accepted);

    SlideThumbnailDelegate delegate;
    QListWidget list;
    auto* item = new QListWidgetItem(&list);
    QPixmap white(10, 10);
    white.fill(Qt::white);
    item->setData(SlideOrganizerDialog::kPictureRole, white);
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(256, 192));
    for (bool selected : {false, true}) {
        QImage cell(20, 20, QImage::Format_RGB32);
        // Gray is neither of the colours expected below, so a cell the delegate left unpainted
        // would fail in both rounds.
        cell.fill(Qt::gray);
        QPainter painter(&cell);
        painter.setPen(Qt::black);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 20, 20);
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate.paint(&painter, option, list.model()->index(0, 0));
        // Painting has to be finished before the image's pixels are read.
        painter.end();
        // Selection inverts the white picture to black in the middle of the cell, while the corner
        // pixel checked next stays white in both states.
        EXPECT_EQ(QColor(cell.pixel(10, 10)), selected ? QColor(Qt::black) : QColor(Qt::white)) << selected;
        EXPECT_EQ(QColor(cell.pixel(0, 0)), QColor(Qt::white)) << "outside the frame the picture stays";
    }
}

TEST(SlideOrganizer, OrganizeSlidesAppliesAnAcceptedOrderAndMarksTheDocument)
{
    auto view = viewWith(3);
    ESlideShow& show = view->getSlideShow();
    for (int i = 0; i < 3; ++i)
        show.addNewSlide(blocks(*view, i, i + 1));
    // Rendering has to leave the document as it was: the check below expects all paragraphs shown
    // again, although each slide names just one. The expected height multiplies before dividing,
    // so a width of 900 gives 675.
    const std::vector<QPixmap> pictures = ESlideOperations::renderThumbnails(view.get(), show);
    ASSERT_EQ(pictures.size(), 3u);
    const QRect core = view->getDocument()->getCoreLocation();
    for (const QPixmap& p : pictures)
        EXPECT_EQ(p.size(), QSize(core.width(), core.width() * 3 / 4));
    EXPECT_EQ(shown(view->getDocument()), std::vector<bool>(3, true));

    // The cancelled round comes first and must leave all three slides in place, because the
    // accepted round starts from them.
    for (bool accept : {false, true}) {
        view->getDocument()->setModified(false);
        // The timer is set before the command is run, since the command does not return while its
        // modal dialog is open. The test has no pointer to that dialog and finds it as the active
        // modal widget.
        QTimer::singleShot(0, [accept] {
            auto* d = qobject_cast<SlideOrganizerDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->slideList()->setCurrentRow(1);
            backspace(*d);
            // Deleting row 1 left the slides 0 and 2. Moving the second of them to the top gives
            // the order {2, 0}, so two slides remain and the first is the one of paragraph 2.
            d->slideList()->insertItem(0, d->slideList()->takeItem(1));
            accept ? d->accept() : d->reject();
        });
        runMenu(*view, CommandId::OrganizeSlides);
        EXPECT_EQ(view->getDocument()->isModified(), accept);
        EXPECT_EQ(show.getSlideCount(), accept ? 2 : 3);
    }
    EXPECT_EQ(show.getSlide(0)->getIDs().at(0),
              uint32_t(paragraphAt(view->getDocument(), 2)->getParagraphID()));
}
