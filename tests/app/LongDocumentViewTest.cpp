// Opening a long document in the view: the first paint lays out what is near
// the view and guesses the height of the rest, which is laid out in slices
// after it; once they are done every block stands where a whole layout puts
// it, and the selection can be taken anywhere in the meantime.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Paragraphs of one, two or three lines, an equation in every seventh, so
// that no single guessed height is right for all of them.
std::unique_ptr<EDocument> makeDocument(int paragraphs)
{
    std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
    ETextFlow* flow = document->getFlow();
    flow->setParent(document.get());
    for (int i = 0; i < paragraphs; ++i) {
        const bool equation = i % 7 == 6;
        auto* p = new EParagraph(equation ? EParFormat::kEquation : EParFormat::kText);
        flow->appendElement(p);
        if (equation)
            p->appendMathText(QStringLiteral("x^2+%1y=0").arg(i));
        else
            p->appendPlainText(
                QStringLiteral("Paragraph %1 ").arg(i)
                + QStringLiteral("with words enough to fill a line of the page ").repeated(1 + i % 3));
    }
    return document;
}

int estimatedBlocks(EDocument* document)
{
    int n = 0;
    for (EDocBlock* b : document->getFlow()->getBlocks())
        if (b->isParagraph() && static_cast<EParagraph*>(b)->isEstimated())
            ++n;
    return n;
}

class LongDocumentView : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        window_.reset(new QTarvolinWindow);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->resize(600, 480);
        window_->show();
        view_ = window_->getView();
        view_->stopBlinking();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    void open(int paragraphs)
    {
        view_->replaceDocument(makeDocument(paragraphs), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
    }

    std::unique_ptr<QTarvolinWindow> window_;
    QTarvolinWidget* view_ = nullptr;
};

} // namespace

TEST_F(LongDocumentView, FirstPaintLaysOutTheFirstScreensAndSlicesTheRestToAWholeLayout)
{
    const int paragraphs = 8000;
    open(paragraphs);
    view_->repaint();
    EDocument* document = view_->getDocument();
    // The first screens are laid out; most of the document is not yet.
    EXPECT_GT(estimatedBlocks(document), paragraphs / 2);
    const auto& blocks = document->getFlow()->getBlocks();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(static_cast<EParagraph*>(blocks[size_t(i)])->isEstimated()) << i;
    // The flow stands as tall as its blocks, guessed or not, right after the
    // first paint: the scroll bar covers the whole document from the start.
    long long stacked = 0;
    for (const EDocBlock* b : blocks)
        stacked += b->getHeight();
    EXPECT_EQ(document->getFlow()->getHeight(), stacked);
    EXPECT_EQ(document->getFlow()->getOrigin().y() + stacked,
              blocks.back()->getOrigin().y() + blocks.back()->getHeight());

    ASSERT_TRUE(testsupport::waitFor([&] { return !document->hasEstimatedBlocks(); }, 120000));
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    EXPECT_EQ(estimatedBlocks(document), 0);

    // The same document laid out whole, without a view, on the same page.
    std::unique_ptr<EDocument> whole = makeDocument(paragraphs);
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(view_->logicalDpiX() * 10000 / 254);
    device.setDotsPerMeterY(view_->logicalDpiY() * 10000 / 254);
    whole->computeLayout(&device);
    const auto& expected = whole->getFlow()->getBlocks();
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i]->getOrigin(), expected[i]->getOrigin()) << "block " << i;
        ASSERT_EQ(blocks[i]->getHeight(), expected[i]->getHeight()) << "block " << i;
    }
    EXPECT_EQ(document->layoutSize(), whole->layoutSize());
    EXPECT_EQ(view_->height(), document->layoutSize().height());
}

// The caret taken to the end of a long document: the view scrolls to it and
// shows it, the blocks around it laid out for real.
TEST_F(LongDocumentView, CaretAtTheEndIsShown)
{
    open(6000);
    view_->repaint();
    EDocument* document = view_->getDocument();
    ASSERT_TRUE(document->hasEstimatedBlocks());
    ASSERT_TRUE(testsupport::waitFor([&] { return !document->hasEstimatedBlocks(); }, 120000));
    auto* last = static_cast<EParagraph*>(document->getFlow()->getBlocks().back());
    view_->setSelection(last->positionToInsertion(last->getCount()), true);
    const auto caretShown = [&] {
        const QRect caret = view_->getSelection()->regionForm().boundingRect();
        return !caret.isEmpty() && view_->visibleRegion().boundingRect().contains(caret.center());
    };
    ASSERT_TRUE(testsupport::waitFor(caretShown, 60000))
        << "caret " << view_->getSelection()->regionForm().boundingRect().top() << ".."
        << view_->getSelection()->regionForm().boundingRect().bottom() << ", view shows "
        << view_->visibleRegion().boundingRect().top() << ".."
        << view_->visibleRegion().boundingRect().bottom() << " of " << view_->height();
}
