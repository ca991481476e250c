// Plain paragraphs far from the view let their layout units go and build them
// again when anything asks. Nothing may tell the difference: a paragraph that
// lost its units and got them back paints, places its caret, hit-tests and
// edits exactly as a twin that never lost them, and printing and scrolling
// work on a document where most paragraphs hold no units.
#include "EditSupport.h"

#include "document/EDocBlock.h"
#include "document/EPrintingLine.h"
#include "document/ERefSource.h"
#include "document/ESectionCode.h"
#include "document/ETextLayout.h"

#include <QImage>
#include <QPainter>

namespace {

using edittest::EditView;
using edittest::K;

// Texts cycled through the document: one line, a wrapped paragraph, an
// empty one, a tab at the start, runs of spaces.
const QString kTexts[] = {
    QStringLiteral("Short line."),
    QStringLiteral("A longer paragraph of text that wraps over more than one line when the page is narrow "
                   "enough, as this one is, with several words and some more words after them."),
    QString(),
    QStringLiteral("\tTabbed start and more words"),
    QStringLiteral("Two  spaces  between  the  words."),
};
constexpr int kTextCount = 5;
constexpr int kParagraphs = 1200;

struct BlockPlace {
    QPoint origin;
    int height = 0;
    std::vector<QRect> units;
};

class DroppedUnits : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        std::vector<std::pair<K::ParKind, QString>> paragraphs;
        for (int i = 0; i < kParagraphs; ++i)
            paragraphs.emplace_back(K::kText, kTexts[i % kTextCount]);
        setParagraphs(paragraphs);
    }

    std::vector<int> droppedIndexes() const
    {
        std::vector<int> out;
        for (int i = 0; i < blocks(); ++i)
            if (par(i)->unitsDropped())
                out.push_back(i);
        return out;
    }
    // A paragraph near the top with the same text and the same neighbour
    // above, which has kept its units.
    EParagraph* twinOf(int i) const { return par(kTextCount + i % kTextCount); }

    // Unit boxes relative to the paragraph's origin.
    static std::vector<QRect> unitBoxes(EParagraph* p)
    {
        std::vector<QRect> out;
        for (const ETextLayout* unit : p->getLayouts())
            out.push_back(unit->getExtendedLocation().translated(-p->getOrigin()));
        return out;
    }
    static QImage picture(EParagraph* p)
    {
        QImage image(700, 120, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            EGraphics g(&image, &painter, 12, 1.0, 504);
            painter.translate(QPoint(10, 10) - p->getOrigin());
            p->draw(&g);
        }
        return image;
    }

    std::vector<BlockPlace> places() const
    {
        std::vector<BlockPlace> out;
        for (EDocBlock* b : flow()->getBlocks()) {
            BlockPlace place;
            place.origin = b->getOrigin();
            place.height = b->getHeight();
            for (const ETextLayout* unit : static_cast<EParagraph*>(b)->getLayouts())
                place.units.push_back(unit->getExtendedLocation());
            out.push_back(place);
        }
        return out;
    }
    void expectSameAsWholeLayout(const char* edit)
    {
        const std::vector<BlockPlace> now = places();
        const int flowHeight = flow()->getHeight();
        doc()->invalidateLayout();
        layout();
        const std::vector<BlockPlace> whole = places();
        ASSERT_EQ(now.size(), whole.size()) << edit;
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(now[i].origin, whole[i].origin) << edit << ", block " << i;
            EXPECT_EQ(now[i].height, whole[i].height) << edit << ", block " << i;
            EXPECT_EQ(now[i].units, whole[i].units) << edit << ", units of block " << i;
        }
        EXPECT_EQ(flowHeight, flow()->getHeight()) << edit;
    }
};

TEST_F(DroppedUnits, FarParagraphsLetGoAndAnswerAsTheirTwins)
{
    const std::vector<int> dropped = droppedIndexes();
    // The top of the document keeps its units, the far end lets them go.
    ASSERT_FALSE(dropped.empty());
    EXPECT_GT(dropped.front(), 2 * kTextCount);
    EXPECT_TRUE(par(blocks() - 1)->unitsDropped());
    EXPECT_FALSE(par(0)->unitsDropped());

    for (int i : {dropped.front(), dropped.front() + 1, dropped.front() + 2, dropped.front() + 3,
                  dropped.front() + 4, blocks() - 1}) {
        SCOPED_TRACE(i);
        EParagraph* far = par(i);
        EParagraph* twin = twinOf(i);
        ASSERT_EQ(far->stringForm(), twin->stringForm());
        const QPoint shift = far->getOrigin() - twin->getOrigin();
        const int height = far->getHeight();

        // Caret rectangles first: asking for one brings the units back.
        for (int position = 0; position <= far->getCount(); ++position)
            EXPECT_EQ(far->positionToRect(position), twin->positionToRect(position).translated(shift))
                << "position " << position;
        EXPECT_FALSE(far->unitsDropped());
        EXPECT_FALSE(far->needsLayout());
        EXPECT_EQ(far->getHeight(), height);
        EXPECT_EQ(unitBoxes(far), unitBoxes(twin));
        EXPECT_TRUE(picture(far) == picture(twin));

        // Presses over the paragraph land on the same positions.
        const QRect box = twin->getExtendedLocation();
        for (int dy = 2; dy < box.height(); dy += 7)
            for (int dx = 0; dx < box.width(); dx += 23) {
                const QPoint at = box.topLeft() + QPoint(dx, dy);
                EXPECT_EQ(far->shallowLocatePoint(at + shift), twin->shallowLocatePoint(at))
                    << dx << "," << dy;
            }
    }
    // Nothing restored changed the document's layout.
    expectSameAsWholeLayout("restores");
}

TEST_F(DroppedUnits, EditsOfFarParagraphsMatchAWholeLayout)
{
    const int far = blocks() - 7;
    ASSERT_TRUE(par(far)->unitsDropped());
    ASSERT_EQ(text(far), kTexts[far % kTextCount]);

    caret(far, 3);
    type(QStringLiteral("xyz"));
    EXPECT_EQ(text(far), kTexts[far % kTextCount].left(3) + "xyz" + kTexts[far % kTextCount].mid(3));
    expectSameAsWholeLayout("typing");

    caret(far, 5);
    key(Qt::Key_Return);
    EXPECT_EQ(blocks(), kParagraphs + 1);
    expectSameAsWholeLayout("return");

    caret(far + 1, 0);
    key(Qt::Key_Backspace);
    EXPECT_EQ(blocks(), kParagraphs);
    expectSameAsWholeLayout("backspace join");

    // A far paragraph that grows by a line moves every one after it.
    caret(far - 3, 0);
    type(QString(60, QChar('w')));
    expectSameAsWholeLayout("wrap to a new line");

    while (undo()->canUndo())
        undoOnce();
    for (int i = 0; i < blocks(); ++i)
        ASSERT_EQ(text(i), kTexts[i % kTextCount]) << i;
    expectSameAsWholeLayout("undo");
}

TEST_F(DroppedUnits, PrintingLaysOutEveryParagraphAndTheScreenLetsGoAgain)
{
    ASSERT_FALSE(droppedIndexes().empty());
    QImage page(800, 1000, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(11811); // 300 dpi
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    EGraphics printer(&page, &painter, 12, 1.0, 504, true);
    std::vector<EPrintingLine*> lines;
    doc()->layoutForPrinting(&printer, lines);
    EXPECT_TRUE(droppedIndexes().empty());
    // Every paragraph gives at least one band, the wrapped ones more.
    EXPECT_GT(lines.size(), size_t(kParagraphs));
    for (EPrintingLine* line : lines)
        delete line;
    doc()->donePrinting();
    layout();
    EXPECT_FALSE(droppedIndexes().empty());
    expectSameAsWholeLayout("after printing");
}

TEST_F(DroppedUnits, ScrollingPaintsKeepTheBuiltUnitsBounded)
{
    QImage screen(700, 400, QImage::Format_ARGB32_Premultiplied);
    screen.setDotsPerMeterX(2835);
    screen.setDotsPerMeterY(2835);
    QPainter painter(&screen);
    EGraphics g(&screen, &painter, 12, 1.0, 504);
    const int bottom = flow()->getExtendedLocation().bottom();
    for (int top = 0; top < bottom; top += 300)
        doc()->draw(&g, QRect(0, top, 700, 400));
    int holding = 0;
    for (int i = 0; i < blocks(); ++i)
        holding += par(i)->unitsDropped() ? 0 : 1;
    // The whole document was painted once, yet most of it holds no units.
    EXPECT_LT(holding, kParagraphs / 3);
    // What was painted last has its units.
    EXPECT_FALSE(par(blocks() - 1)->unitsDropped());
    expectSameAsWholeLayout("after scrolling");
}

} // namespace
