// A line wider than the page in the real view: the view takes in every
// character of it, so that a horizontal scroll reaches what lies past the
// page; the caret stays in sight at either end of the line and while typing
// there; a click on what lies past the page puts the caret there; and the
// view shrinks back to the page when the line is gone. Around the line: a
// wide answer that lands leaves the page's left margin in sight, Select All
// paints the selection over the whole line, and a drag's end takes what it
// ends over.
#include "ScreenPixels.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "calculation/CalculationSetup.h"
#include "document/EActionRegistry.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/ETextFlow.h"
#include "document/ETextLayout.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

using namespace screenpixels;

namespace {

using K = EParFormat::ParKind;

// 200 digits, 1 to 9 and 0 over and over: several pages wide.
QString longNumber()
{
    QString s;
    for (int i = 0; i < 200; ++i)
        s += QChar('0' + (i + 1) % 10);
    return s;
}

void press(QWidget* view, int key, const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &event);
}

void click(QWidget* view, const QPoint& point)
{
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(point), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(point), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
}

std::string where(const QRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " .. " + std::to_string(r.right()) + ","
           + std::to_string(r.bottom());
}

// A window wider than the page, its view showing lines of text around a
// paragraph of the given kind that holds the long number as mathematics.
class OverlongLineView : public ::testing::Test {
protected:
    void SetUp() override { view_ = showWindow(window_, QSize(960, 640)); }

    // Opens a document of paragraphs of the kinds given, each filled by its
    // maker.
    using Fill = std::function<void(EParagraph*)>;
    void openBlocks(const std::vector<std::pair<K, Fill>>& blocks)
    {
        std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
        ETextFlow* flow = document->getFlow();
        flow->setParent(document.get());
        for (const auto& block : blocks) {
            auto* p = new EParagraph(block.first);
            flow->appendElement(p);
            block.second(p);
        }
        view_->replaceDocument(std::move(document), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
        settle();
    }
    static Fill math(const QString& text)
    {
        return [text](EParagraph* p) { p->appendMathText(text); };
    }
    // Lines of text around a paragraph of the kind filled as given.
    void openAmidText(K kind, const Fill& fill)
    {
        const Fill text = [](EParagraph* p) { p->appendPlainText(QStringLiteral("A short line of text.")); };
        openBlocks({{K::kText, text}, {kind, fill}, {K::kText, text}});
    }
    void open(K kind) { openAmidText(kind, math(longNumber())); }

    EParagraph* number() const { return view_->getDocument()->getFlow()->getSerialParagraph(1); }
    QScrollBar* sideways() const { return window_->findChild<QScrollArea*>()->horizontalScrollBar(); }
    QRect caret() const { return view_->getSelection()->regionForm().boundingRect(); }
    QRect shown() const { return view_->visibleRegion().boundingRect(); }

    std::unique_ptr<QTarvolinWindow> window_;
    QTarvolinWidget* view_ = nullptr;
};

const K kKinds[] = {K::kDisplayed, K::kTitle, K::kEquation, K::kText};

// Grey levels two paints of a title's large digits may shade a glyph's edge
// apart; a stale pixel (ink left where there is none, or missing) differs
// by far more.
constexpr int kShadeNoise = 24;

} // namespace

// Every character of the line lies within the view, which is wider than the
// window's viewport: the horizontal scroll bar reaches all of it. Centred
// kinds used to put half the line left of the view, every kind the rest
// past its right edge.
TEST_F(OverlongLineView, TheViewTakesInTheWholeLine)
{
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        open(kind);
        const QRect view = view_->rect();
        for (const ETextLayout* unit : number()->getLayouts())
            EXPECT_TRUE(view.contains(unit->getCoreLocation()))
                << "a unit at " << where(unit->getCoreLocation()) << ", the view " << where(view);
        EXPECT_GT(sideways()->maximum(), 0) << "no horizontal scroll reaches past the page";
    }
}

// End and Home bring the caret into sight at either end of the line, the
// screen then showing what the view draws afresh; digits typed at the end
// keep it in sight.
TEST_F(OverlongLineView, TheCaretStaysInSightAtBothEndsAndWhileTyping)
{
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        open(kind);
        view_->setSelection(number()->positionToInsertion(100), true);
        settle();
        const struct {
            const char* name;
            int key;
            QString text;
        } steps[] = {
            {"End", Qt::Key_End, QString()},   {"a digit", Qt::Key_7, "7"},     {"a digit", Qt::Key_8, "8"},
            {"Home", Qt::Key_Home, QString()}, {"End", Qt::Key_End, QString()},
        };
        for (const auto& step : steps) {
            press(view_, step.key, step.text);
            settle();
            EXPECT_TRUE(shown().contains(caret())) << "after " << step.name << " the caret at "
                                                   << where(caret()) << ", in sight " << where(shown());
            EXPECT_EQ(stalePixels(*window_, view_, caret().adjusted(-3, -3, 3, 3), kShadeNoise), 0)
                << "after " << step.name << ", stale within " << where(lastStale);
        }
        EXPECT_EQ(number()->getCount(), 202);
    }
}

// A paint of a few digits past the page alone, as a caret's blink there
// asks for, draws them: the screen shows their ink. (A fresh rendering of
// the view would not tell, as it draws the same way.)
TEST_F(OverlongLineView, APaintOfDigitsPastThePageDrawsThem)
{
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        open(kind);
        view_->setSelection(number()->positionToInsertion(0), true);
        press(view_, Qt::Key_End);
        settle();
        const QRect from = number()->positionToInsertion(190)->regionForm().boundingRect();
        const QRect to = number()->positionToInsertion(195)->regionForm().boundingRect();
        const QRect digits(from.topRight() + QPoint(1, 0), to.bottomLeft() - QPoint(1, 0));
        ASSERT_TRUE(shown().contains(digits));
        view_->repaint(digits);
        settle();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(window_->winId()).toImage();
        const QPoint at = view_->mapTo(window_.get(), digits.topLeft());
        int ink = 0;
        for (int y = 0; y < digits.height(); ++y)
            for (int x = 0; x < digits.width(); ++x)
                ink += qGray(screen.pixel(at + QPoint(x, y))) < 128;
        EXPECT_GT(ink, digits.height()) << "no digits show at " << where(digits);
    }
}

// Scrolled to the end of the line, a click on its next to last digit puts
// the caret beside that digit, not at the page's edge.
TEST_F(OverlongLineView, AClickPastThePagePutsTheCaretWhereItFalls)
{
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        open(kind);
        view_->setSelection(number()->positionToInsertion(200), true);
        settle();
        const QRect before = number()->positionToInsertion(198)->regionForm().boundingRect();
        const QRect after = number()->positionToInsertion(199)->regionForm().boundingRect();
        const QPoint digit((before.left() + after.left()) / 2, (before.top() + before.bottom()) / 2);
        ASSERT_TRUE(shown().contains(digit)) << "the digit at " << digit.x() << " is out of sight";
        click(view_, digit);
        settle();
        EXPECT_TRUE(caret() == before || caret() == after)
            << "the caret at " << where(caret()) << ", not beside the digit at " << digit.x();
    }
}

// The view shrinks back to the page once the long line is gone, and the
// horizontal scroll bar with it.
TEST_F(OverlongLineView, TheViewShrinksBackWhenTheLineGoes)
{
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        open(kind);
        ASSERT_GT(sideways()->maximum(), 0);
        view_->setSelection(number()->rangeToSelection(0, number()->getCount()), true);
        settle();
        press(view_, Qt::Key_1, QStringLiteral("1"));
        settle();
        EXPECT_EQ(number()->getCount(), 1);
        EXPECT_EQ(sideways()->maximum(), 0);
        EXPECT_EQ(view_->width(), window_->findChild<QScrollArea*>()->viewport()->width());
    }
}

// A wide answer that lands where an evaluation left the caret, after its
// placeholder, leaves the view at the page's left margin with the answer's
// row in sight: it used to scroll to the answer's far end, where the rest of
// the document is out of sight. A key typed there then brings the caret into
// sight, as typing does.
TEST_F(OverlongLineView, AWideAnswerThatLandsLeavesTheLeftMarginInSight)
{
    ScriptEnable nodes;
    CalculationSetup::registerAll();
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        ECalculationPlaceholder* placeholder = nullptr;
        openAmidText(kind, [&](EParagraph* p) {
            placeholder = new ECalculationPlaceholder(view_);
            p->appendComponent(placeholder);
        });
        view_->setSelection(number()->positionToInsertion(1), true);
        settle();
        ASSERT_EQ(sideways()->value(), 0);
        ASSERT_TRUE(placeholder->handle().calculationDone(PLineParser(longNumber().toStdString()).doParse()));
        settle();
        ASSERT_EQ(number()->getCount(), 200) << "the answer was not laid in";
        EXPECT_EQ(sideways()->value(), 0) << "the view left the page's left margin";
        const QRect row = number()->positionToInsertion(0)->regionForm().boundingRect();
        EXPECT_TRUE(shown().top() <= row.top() && row.bottom() <= shown().bottom())
            << "the answer's row at " << where(row) << ", in sight " << where(shown());
        press(view_, Qt::Key_7, QStringLiteral("7"));
        settle();
        EXPECT_EQ(number()->getCount(), 201);
        EXPECT_TRUE(shown().contains(caret()))
            << "after a digit typed the caret at " << where(caret()) << ", in sight " << where(shown());
    }
}

// Select All paints the selection over the whole line, on its part past the
// page's right edge too, where it used to stop at the edge: the digits there
// show otherwise selected than not.
TEST_F(OverlongLineView, SelectAllPaintsTheSelectionOverTheWholeLine)
{
    for (K kind : kKinds) {
        SCOPED_TRACE(int(kind));
        open(kind);
        const QRect from = number()->positionToInsertion(190)->regionForm().boundingRect();
        const QRect to = number()->positionToInsertion(195)->regionForm().boundingRect();
        const QRect digits(from.topRight() + QPoint(1, 0), to.bottomLeft() - QPoint(1, 0));
        ASSERT_GT(digits.left(), view_->getDocument()->getFlow()->getCoreLocation().right())
            << "the digits lie on the page";
        // The screen at the digits, with the view scrolled to the line's end.
        const auto digitsOnScreen = [&] {
            sideways()->setValue(sideways()->maximum());
            settle();
            EXPECT_TRUE(shown().contains(digits)) << "the digits at " << where(digits) << " out of sight";
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(window_->winId()).toImage();
            return screen.copy(QRect(view_->mapTo(window_.get(), digits.topLeft()), digits.size()));
        };
        view_->setSelection(number()->positionToInsertion(0), true);
        settle();
        const QImage unselected = digitsOnScreen();
        view_->getActionRegistry()->actionTriggered(int(CommandId::SelectAll));
        settle();
        ASSERT_TRUE(view_->getSelection()->isExtended());
        EXPECT_NE(digitsOnScreen(), unselected) << "the selection is not painted past the page";
    }
}

// A drag from left of "100!" that ends two pixels past the last ink of its
// "!" selects all four characters, in a document with a line wider than the
// page and in one without: the drag's end falls at the nearest boundary
// between characters, as a click's does. It used to take a character only
// once past its advance, which runs on past its ink.
TEST_F(OverlongLineView, ADragThatEndsJustPastAFormulaTakesItsLastCharacter)
{
    for (bool wideLine : {true, false}) {
        SCOPED_TRACE(wideLine ? "with a wide line" : "without a wide line");
        openBlocks({{K::kText, math(QStringLiteral("Some text."))},
                    {K::kDisplayed, math(QStringLiteral("100!"))},
                    {K::kDisplayed, math(wideLine ? longNumber() : QStringLiteral("12"))}});
        EParagraph* formula = view_->getDocument()->getFlow()->getSerialParagraph(1);
        view_->setSelection(formula->positionToInsertion(0), true);
        settle();
        const QRect start = formula->positionToInsertion(0)->regionForm().boundingRect();
        const QRect end = formula->positionToInsertion(4)->regionForm().boundingRect();
        // The last ink of the formula's row, as the view draws it.
        const QImage drawn = view_->grab().toImage();
        int ink = -1;
        for (int y = start.top(); y <= start.bottom(); ++y)
            for (int x = start.left(); x <= end.right() + 4; ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    ink = std::max(ink, x);
        ASSERT_GT(ink, start.right()) << "no ink on the formula's row";
        const int y = (start.top() + start.bottom()) / 2;
        const QPoint from(start.left() - 6, y);
        const QPoint past(ink + 2, y);
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(from), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view_, &down);
        QMouseEvent move(QEvent::MouseMove, QPointF(past), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view_, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(past), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(view_, &up);
        settle();
        const auto* selected = dynamic_cast<const EEditorSelection*>(view_->getSelection().get());
        EXPECT_TRUE(selected && selected->matches(formula->rangeToSelection(0, 4)))
            << "a drag to " << past.x() << ", the ink ending at " << ink << " and the \"!\" at " << end.left()
            << ", selects " << where(view_->getSelection()->regionForm().boundingRect());
    }
}
