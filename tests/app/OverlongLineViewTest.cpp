// A line wider than the page in the real view: the view takes in every
// character of it, so that a horizontal scroll reaches what lies past the
// page; the caret stays in sight at either end of the line and while typing
// there; a click on what lies past the page puts the caret there; and the
// view shrinks back to the page when the line is gone.
#include "ScreenPixels.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/ETextFlow.h"
#include "document/ETextLayout.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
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

    void open(K kind)
    {
        std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
        ETextFlow* flow = document->getFlow();
        flow->setParent(document.get());
        for (int i = 0; i < 3; ++i) {
            auto* p = new EParagraph(i == 1 ? kind : K::kText);
            flow->appendElement(p);
            if (i == 1)
                p->appendMathText(longNumber());
            else
                p->appendPlainText(QStringLiteral("A short line of text."));
        }
        view_->replaceDocument(std::move(document), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
        settle();
    }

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
