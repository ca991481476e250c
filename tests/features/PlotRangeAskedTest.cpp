// A plot whose needed range is empty asks for it through its options dialog
// for as long as it stays empty, as the engines' plot builders do. The first
// showing is the plain dialog; each one after an OK that left the range empty
// says why it is back, so the user is not left pressing OK on the same
// dialog. A range filled in, or Cancel, ends the asking.
#include "calculation/maxima/MaximaPlotBuilder.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "mathmodel/ScriptNode.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kHorizontalNeeded = QStringLiteral("The horizontal minimum and maximum are needed to plot.");
const QString kAxesNeeded = QStringLiteral("The ranges of axes one and two are needed to plot.");

// Answers each options dialog that opens: notes the message it shows (empty
// for none), then lets `answer` fill its fields and choose OK or Cancel from
// the number of the showing.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<bool(QDialog*, int)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerOpenDialog(); });
        poll_.start(5);
    }

    void stop() { poll_.stop(); }

    QStringList messages; // per showing, in order

private:
    void answerOpenDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("messageLabel"));
            messages << (label ? label->text() : QString());
            if (answer_(dialog, messages.size()))
                dialog->accept();
            else
                dialog->reject();
            return;
        }
    }

    std::function<bool(QDialog*, int)> answer_;
    QTimer poll_;
};

void fill(QDialog* dialog, const char* name, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

} // namespace

TEST(PlotRangeAsked, TheDialogShownAgainSaysTheRangeIsNeeded)
{
    struct Case {
        const char* what;
        int okEmpty;                  // OKs with the range left empty before the last showing
        bool fillAtLast;              // the last showing fills the range (else Cancel)
        QStringList expectedMessages; // per showing
    };
    const Case cases[] = {
        {"OK twice with the range empty, then filled",
         2,
         true,
         {QString(), kHorizontalNeeded, kHorizontalNeeded}},
        {"OK once with the range empty, then Cancel", 1, false, {QString(), kHorizontalNeeded}},
        {"Cancel at once", 0, false, {QString()}},
        {"filled at once", 0, true, {QString()}},
    };
    ScriptEnable nodes; // the builder's call is made of expression nodes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        E2dPlotter plot;
        E2dPlotSettings& settings = plot.settings();
        DialogAnswerer answerer([&](QDialog* dialog, int showing) {
            if (showing <= c.okEmpty)
                return true;
            if (c.fillAtLast) {
                fill(dialog, "xMinEdit", QStringLiteral("0"));
                fill(dialog, "xMaxEdit", QStringLiteral("10"));
            }
            return c.fillAtLast;
        });
        // The Maxima builder's own asking, on a plot of x.
        settings.xVar = QStringLiteral("x");
        MaximaPlotBuilder::build2d(&settings, nullptr, [&plot] { return plot.doPlotOptions(); });
        EXPECT_EQ(answerer.messages, c.expectedMessages);
        EXPECT_EQ(settings.xMin.isEmpty(), !c.fillAtLast);
        // A later showing of a plot whose range is filled is plain again.
        answerer.stop();
        if (c.fillAtLast) {
            DialogAnswerer later([](QDialog*, int) { return false; });
            plot.doPlotOptions();
            EXPECT_EQ(later.messages, QStringList{QString()});
        }
    }
}

TEST(PlotRangeAsked, A3dPlotSaysItsTwoRangesAreNeeded)
{
    E3dPlotter plot;
    DialogAnswerer answerer([](QDialog* dialog, int showing) {
        if (showing < 3)
            return true;
        fill(dialog, "xMinEdit", QStringLiteral("0"));
        fill(dialog, "xMaxEdit", QStringLiteral("1"));
        fill(dialog, "yMinEdit", QStringLiteral("0"));
        fill(dialog, "yMaxEdit", QStringLiteral("1"));
        return true;
    });
    E3dPlotSettings& settings = plot.settings();
    while (settings.xMin.isEmpty() || settings.xMax.isEmpty() || settings.yMin.isEmpty()
           || settings.yMax.isEmpty())
        ASSERT_TRUE(plot.doPlotOptions());
    EXPECT_EQ(answerer.messages, (QStringList{QString(), kAxesNeeded, kAxesNeeded}));
}
