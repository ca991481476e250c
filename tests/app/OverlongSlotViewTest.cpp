// A formula part wider than the page in the real view: a numerator, a
// radicand, a matrix's or a table's cell holding a number of 120 digits, typed
// or laid in as a calculation's late answer. With the caret at the part's
// start its first digit is on screen, with the caret at its end its last one:
// the screen differs from that of the same document with another digit there.
// The part used to show as one small gray box, the same whatever it held.
#include "ScreenPixels.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "calculation/CalculationSetup.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"
#include "tests/support/WideSlots.h"

#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

using namespace screenpixels;

namespace overlongslotview {

constexpr int kDigits = 120;

// The view of a window wider than the page, showing a line of text, the
// paragraph holding "k=" and the construct, and another line of text.
class OverlongSlotView : public ::testing::Test {
protected:
    void SetUp() override { view_ = showWindow(window_, QSize(960, 640)); }

    // Opens the document with the number in the construct's slot: typed, or
    // answered late into a calculation's placeholder that stood there.
    void open(const wideslots::Kind& kind, const QString& number, bool late)
    {
        std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
        ETextFlow* flow = document->getFlow();
        flow->setParent(document.get());
        for (int i = 0; i < 3; ++i) {
            auto* p = new EParagraph(i == 1 ? EParFormat::kDisplayed : EParFormat::kText);
            flow->appendElement(p);
            if (i == 1)
                construct_ = wideslots::appendTo(p, kind, late ? QString() : number);
            else
                p->appendPlainText(QStringLiteral("A short line of text."));
        }
        slot_ = kind.slot(construct_);
        ECalculationPlaceholder* placeholder = nullptr;
        if (late) {
            placeholder = new ECalculationPlaceholder(view_);
            slot_->appendElement(placeholder);
        }
        view_->replaceDocument(std::move(document), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
        settle();
        if (late) {
            ASSERT_TRUE(placeholder->handle().calculationDone(PLineParser(number.toStdString()).doParse()));
            settle();
            ASSERT_EQ(slot_->stringForm(), number) << "the answer was not laid in";
        }
    }

    // The window as the screen shows it with the caret at the slot's
    // position given.
    QImage screenWithCaretAt(int position)
    {
        view_->setSelection(slot_->positionToInsertion(position), true);
        settle();
        return QGuiApplication::primaryScreen()->grabWindow(window_->winId()).toImage();
    }

    std::unique_ptr<QTarvolinWindow> window_;
    QTarvolinWidget* view_ = nullptr;
    EStructComp* construct_ = nullptr;
    ECompList* slot_ = nullptr;
};

} // namespace overlongslotview

using overlongslotview::OverlongSlotView;

TEST_F(OverlongSlotView, TheFirstAndLastDigitsShowAtEitherEndOfThePart)
{
    ScriptEnable nodes;
    CalculationSetup::registerAll();
    const QString number = wideslots::number(overlongslotview::kDigits);
    const QString otherFirst = wideslots::number(overlongslotview::kDigits, QChar('8'));
    const QString otherLast = wideslots::number(overlongslotview::kDigits, QChar('1'), QChar('7'));
    for (const wideslots::Kind& kind : wideslots::kKinds) {
        for (bool late : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (late ? ", answered late" : ", typed"));
            open(kind, number, late);
            if (HasFatalFailure())
                return;
            EXPECT_TRUE(view_->rect().contains(construct_->getCoreLocation()))
                << "the view does not take in the whole construct";
            const QImage atStart = screenWithCaretAt(0);
            const QImage atEnd = screenWithCaretAt(slot_->getCount());
            open(kind, otherFirst, late);
            if (HasFatalFailure())
                return;
            EXPECT_NE(screenWithCaretAt(0), atStart) << "the first digit is not on screen";
            open(kind, otherLast, late);
            if (HasFatalFailure())
                return;
            EXPECT_NE(screenWithCaretAt(slot_->getCount()), atEnd) << "the last digit is not on screen";
        }
    }
}
