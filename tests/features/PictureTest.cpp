// Pictures: the share of the width fixed by the first layout, the frame of a
// picture alone in a paragraph, the whole-picture selection and the picture
// payload's conversions into pasteable text and blocks.
#include "../edit/EditSupport.h"

#include "features/E2dPlotter.h"
#include "features/EFeatureCommands.h"
#include "features/EPictureClipData.h"
#include "features/EPictureHolder.h"
#include "features/EPictureSelection.h"
#include "features/EPlotPictureSelection.h"

#include "document/EDocClipData.h"
#include "document/ETextClipData.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

using namespace edittest;

namespace {

QPixmap filled(int w, int h, QColor colour = Qt::blue)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Lays the holder out alone with the given usable width (one point is one
// pixel in this context, so the margins are 4 pixels each way).
void layOutAlone(EPictureHolder& holder, int usableWidth)
{
    docmodel::ImageContext context;
    context.g()->setLeftEdge(0);
    context.g()->setRightEdge(usableWidth);
    holder.computeLayout(context.g());
    holder.setBasepoint(QPoint(0, 0));
}

struct SizeCase {
    const char* name;
    int w, h;          // picture
    int usable;        // usable line width
    float storedScale; // 0: not fixed yet
    float scale;       // after layout
    int shownW, shownH;
};

} // namespace

TEST(PictureLayout, FirstLayoutFixesTheShareAndLaterLayoutsKeepIt)
{
    const SizeCase cases[] = {
        {"too wide: full width", 800, 600, 600, 0.0f, 100.0f, 592, 444},
        {"fits: own size", 100, 50, 600, 0.0f, 100.0f * 100.0f / 592.0f, 100, 50},
        {"stored share", 640, 480, 508, 90.0f, 90.0f, 450, 337},
        {"stored share, narrower page", 100, 50, 300, 100.0f * 100.0f / 592.0f, 100.0f * 100.0f / 592.0f, 49,
         24},
        {"empty picture: margins only", 0, 0, 600, 30.0f, 30.0f, 0, 0},
        // A share past the whole width, which no layout fixes, comes only
        // from a damaged file: the picture shows at the whole width, and
        // the share is kept as it was read.
        {"stored share past the whole width", 640, 480, 508, 150.0f, 150.0f, 500, 375},
        {"stored share far past any width", 640, 480, 508, 7.2e12f, 7.2e12f, 500, 375},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EPictureHolder holder(c.w ? filled(c.w, c.h) : QPixmap(), c.storedScale);
        layOutAlone(holder, c.usable);
        EXPECT_NEAR(holder.getScale(), c.scale, 0.001);
        EXPECT_EQ(holder.getCoreWidth(), c.shownW + 8);
        EXPECT_EQ(holder.getCoreAscent(), -(5 * c.shownH) / 8 - 4);
        EXPECT_EQ(holder.getCoreDescent(), (3 * c.shownH) / 8 + 4);
        const QRect r = holder.getPictureRect();
        EXPECT_EQ(r.left(), 4);
        EXPECT_EQ(r.width(), c.shownW + 4); // picture and right margin
        EXPECT_EQ(r.height(), (5 * c.shownH) / 8 + (3 * c.shownH) / 8 + 4);
    }
}

TEST(PictureLayout, ASavedPictureReopensAtTheSameSize)
{
    EPictureHolder pasted(filled(100, 50), 0.0f);
    layOutAlone(pasted, 600);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        pasted.writeTo(&out);
        out.flush();
    }
    buffer.seek(0);
    TInStream in(&buffer, true);
    EPictureHolder read;
    read.readFrom(&in);
    layOutAlone(read, 600);
    EXPECT_EQ(read.getScale(), pasted.getScale());
    EXPECT_EQ(read.getCoreWidth(), 108);
    EXPECT_EQ(read.getCoreDescent() - read.getCoreAscent(), (5 * 50) / 8 + (3 * 50) / 8 + 8);
    EXPECT_EQ(read.getPixmap().size(), QSize(100, 50));
}

TEST(PicturePayload, ConvertsToADisplayedPictureAndNothingElse)
{
    EPictureClipData payload(filled(30, 20));
    for (const TTypeDescriptor& tag : {gTagPict, gTagText, gTagDocu})
        EXPECT_TRUE(payload.canConvertTo(tag));
    EXPECT_FALSE(payload.canConvertTo(gTagGrid));
    EXPECT_EQ(payload.convertTo(gTagGrid), nullptr);

    std::unique_ptr<TClipData> text(payload.convertTo(gTagText));
    auto* runs = dynamic_cast<ETextClipData*>(text.get());
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->getKind(), EParFormat::kDisplayed);
    ASSERT_EQ(runs->getSize(), 1);
    auto* holder = dynamic_cast<EPictureHolder*>(runs->getItem(0));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getScale(), 0.0f);
    EXPECT_EQ(holder->getPixmap().size(), QSize(30, 20));

    std::unique_ptr<TClipData> blocks(payload.convertTo(gTagDocu));
    auto* docu = dynamic_cast<EDocClipData*>(blocks.get());
    ASSERT_NE(docu, nullptr);
    ASSERT_EQ(docu->getSize(), 1);
    auto* paragraph = dynamic_cast<EParagraph*>(docu->getItem(0));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->getParKind(), EParFormat::kDisplayed);
    ASSERT_EQ(paragraph->getCount(), 1);
    EXPECT_NE(dynamic_cast<EPictureHolder*>(paragraph->getElement(0)), nullptr);
}

namespace {

class PictureView : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        EFeatureCommands::registerTable();
        QGuiApplication::clipboard()->setText("before");
        TClipboard::getInstance()->checkClipboard();
    }
    // Paragraph 0 holds "ab", the picture, "cd" (or the picture alone).
    EPictureHolder* placePicture(bool alone)
    {
        setParagraphs({{K::kText, ""}});
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        auto* holder = new EPictureHolder(filled(40, 30), 0.0f);
        if (!alone)
            par(0)->appendPlainText("ab");
        par(0)->appendComponent(holder);
        if (!alone)
            par(0)->appendPlainText("cd");
        par(0)->invalidateLayout();
        par(0)->markChanged(true);
        layout();
        return holder;
    }
    void press(const QPoint& p)
    {
        QMouseEvent down(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &up);
        layout();
    }
};

} // namespace

TEST_F(PictureView, APressSelectsThePictureWhichCopiesAndStepsOut)
{
    EPictureHolder* holder = placePicture(false);
    press(holder->getPictureRect().center());
    auto* picked = dynamic_cast<EPictureSelection*>(selection());
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getHolder(), holder);

    for (int id : {CommandId::Cut, CommandId::Paste, CommandId::Fraction, CommandId::Plot2d})
        EXPECT_FALSE(enabled(id)) << id;
    ASSERT_TRUE(enabled(CommandId::Copy));
    command(CommandId::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
    EXPECT_EQ(TClipboard::getInstance()->getClipping().getType(), gTagPict);
    EXPECT_EQ(par(0)->stringForm(), text(0)); // nothing changed

    struct Step {
        int key;
        int position;
    };
    for (const Step& s :
         {Step{Qt::Key_Left, 2}, Step{Qt::Key_Up, 2}, Step{Qt::Key_Right, 3}, Step{Qt::Key_Down, 3}}) {
        press(holder->getPictureRect().center());
        key(s.key);
        ASSERT_NE(selection(), nullptr);
        EXPECT_TRUE(selection()->matches(par(0)->positionToInsertion(s.position))) << s.key;
    }
}

// A whole-picture selection stands for its element: the view takes a new
// selection of the same picture or plot as no change, any other as one.
TEST(WholePictureSelection, MatchesASelectionOfTheSameElementOnly)
{
    EPictureHolder first(filled(10, 10), 0.0f);
    EPictureHolder second(filled(10, 10), 0.0f);
    E2dPlotter plot;
    E2dPlotter otherPlot;
    using Ptr = EEditorSelectionPtr;
    const Ptr firstPicture(new EPictureSelection(&first));
    const Ptr plotPicture(new EPlotPictureSelection(&plot));
    const struct {
        const char* name;
        Ptr other;
        bool same;
    } cases[] = {
        {"the same picture again", Ptr(new EPictureSelection(&first)), true},
        {"another picture", Ptr(new EPictureSelection(&second)), false},
        {"a plot", plotPicture, false},
        {"none", Ptr(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstPicture->matches(c.other), c.same) << c.name;
        if (c.other)
            EXPECT_EQ(c.other->matches(firstPicture), c.same) << c.name << ", asked the other way";
    }
    EXPECT_TRUE(plotPicture->matches(Ptr(new EPlotPictureSelection(&plot))));
    EXPECT_FALSE(plotPicture->matches(Ptr(new EPlotPictureSelection(&otherPlot))));
}

// A press in the picture's box but off the picture (its top margin) puts the
// caret before the picture or after it, by the side of the picture's middle.
TEST_F(PictureView, APressBesideThePicturePutsTheCaretByTheNearerSide)
{
    EPictureHolder* holder = placePicture(false);
    const QRect r = holder->getPictureRect();
    const struct {
        const char* name;
        QPoint point;
        int position;
    } cases[] = {
        {"above the left quarter", QPoint(r.left() + r.width() / 4, r.top() - 2), 2},
        {"above the right quarter", QPoint(r.right() - r.width() / 4, r.top() - 2), 3},
    };
    for (const auto& c : cases) {
        press(c.point);
        ASSERT_NE(selection(), nullptr) << c.name;
        EXPECT_TRUE(selection()->matches(par(0)->positionToInsertion(c.position))) << c.name;
    }
}

TEST_F(PictureView, OnlyAPictureAloneInAParagraphIsFramed)
{
    // The frame is the one-pixel outline at the box's left edge, one pixel
    // above the picture's top margin.
    for (bool alone : {true, false}) {
        EPictureHolder* holder = placePicture(alone);
        docmodel::ImageContext context;
        context.image.fill(Qt::white);
        holder->draw(context.g());
        const QPoint corner = holder->getBasepoint() + QPoint(0, holder->getAscent() + 2);
        EXPECT_EQ(qGray(context.image.pixel(corner)) < 128, alone) << alone;
    }
}

TEST_F(PictureView, PastingAnImageInsertsADisplayedPicture)
{
    setParagraphs({{K::kText, "ab"}});
    QGuiApplication::clipboard()->setImage(filled(16, 12).toImage());
    TClipboard::getInstance()->checkClipboard();
    caret(0, 1);
    ASSERT_TRUE(enabled(CommandId::Paste));
    command(CommandId::Paste);
    bool found = false;
    for (int i = 0; i < blocks() && !found; ++i)
        for (int j = 0; j < par(i)->getCount(); ++j)
            if (auto* holder = dynamic_cast<EPictureHolder*>(par(i)->getElement(j))) {
                found = true;
                EXPECT_EQ(holder->getPixmap().size(), QSize(16, 12));
                EXPECT_EQ(holder->getCoreWidth(), 16 + 8); // fits: shown at its own size
            }
    EXPECT_TRUE(found);
    undoOnce();
    EXPECT_EQ(texts(), std::vector<QString>({"ab"}));
}
