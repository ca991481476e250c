// A view on a document and the real Maxima with the project's rule file, used
// as the user uses them: an expression laid out in a displayed paragraph, a
// part of it selected, a rule chosen from the context menu by its tag, the
// dialogs a rule opens answered, and the paragraph that shows the answer read
// back as text. Skipped where maxima is not on PATH (CI has it).
#pragma once

#include "../edit/EditSupport.h"
#include "../support/RealMaxima.h"
#include "../support/WaitFor.h"

#include "calculation/CalculationSetup.h"
#include "calculation/GGateway.h"
#include "calculation/MathCompMaker.h"
#include "calculation/MathRuleFilter.h"
#include "calculation/maxima/GMaximaGateway.h"
#include "document/ECompList.h"
#include "document/ETextRange.h"
#include "document/TextStream.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace realmaxima {

using K = EParFormat;

// Answers the dialogs a rule opens while it runs: the value a query asks for
// and the yes or no of a verification.
class DialogAnswerer {
public:
    DialogAnswerer() : timer_(std::make_unique<QTimer>())
    {
        timer_->setInterval(20);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible())
                    continue;
                if (auto* input = qobject_cast<QInputDialog*>(widget)) {
                    ++queries;
                    input->setTextValue(value);
                    input->accept();
                } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                    if (box->objectName() == QLatin1String("maximaMessage"))
                        continue;
                    if (QAbstractButton* button = box->button(yes ? QMessageBox::Yes : QMessageBox::No)) {
                        ++verifies;
                        button->click();
                    }
                }
            }
        });
        timer_->start();
    }

    QString value = QStringLiteral("0");
    bool yes = false;
    int queries = 0;
    int verifies = 0;

private:
    std::unique_ptr<QTimer> timer_;
};

class RealMaximaView : public edittest::EditView {
protected:
    // The default variable the engine starts with.
    virtual QString defaultVariable() const { return QStringLiteral("x"); }
    // The time limit of one calculation, in seconds; 0 keeps the default.
    virtual int timeLimit() const { return 0; }

    void SetUp() override
    {
        EditView::SetUp();
        ASSERT_TRUE(testsupport::requireMaxima());
        CalculationSetup::registerAll();
        testsupport::MaximaSettings wanted;
        wanted.defaultVariable = defaultVariable();
        testsupport::useMaximaSettings(wanted);
        if (timeLimit() > 0)
            QSettings().setValue(QStringLiteral("math/maximaTimeout"), timeLimit());
        gateway_ = testsupport::makeMaximaGateway();
        ASSERT_TRUE(testsupport::openMaxima(gateway_, view.get(), 120000));
        setParagraphs({{K::kText, QStringLiteral("Rules")}});
    }
    void TearDown() override
    {
        MathRuleFilter::setMenuRunner(nullptr);
        if (view)
            view->setSelection(boost::shared_ptr<ESelection>(), true);
        GGateway::setEngine(QStringLiteral("None"));
        EditView::TearDown();
    }

    // Lays the tree out as a displayed paragraph at the end of the document
    // and selects the part given (the whole tree when none); answers the
    // paragraph's index. The tree stays in the arena.
    int place(ScriptNode* whole, ScriptNode* part = nullptr)
    {
        auto* paragraph = new EParagraph(K::kDisplayed);
        flow()->appendElement(paragraph);
        MathCompMaker::build(whole, paragraph);
        paragraph->markChanged(true);
        layout();
        auto* object = dynamic_cast<ScriptObject*>(part ? part : whole);
        ScriptPosition* position = object ? object->getPosition() : nullptr;
        EXPECT_NE(position, nullptr);
        if (position)
            view->setSelection(position->getStart().getContainer()->rangeToSelection(
                                   position->getStart().getIndex(), position->getEnd().getIndex()),
                               true);
        // The tree is the arena's: it goes with its next sweep.
        return blocks() - 1;
    }

    MathRuleFilter* filter() const
    {
        auto* range = dynamic_cast<ETextRange*>(view->getSelection().get());
        return range ? dynamic_cast<MathRuleFilter*>(range->getFilter()) : nullptr;
    }

    // The rule tags the selection is offered, as the menu shows them.
    QStringList offered() const
    {
        QStringList shown;
        MathRuleFilter::setMenuRunner([&shown](TView*, const QStringList& entries, const QPoint&) {
            shown = entries;
            return -1;
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.get(), &event);
        MathRuleFilter::setMenuRunner(nullptr);
        return shown;
    }

    // Chooses the rule of that tag from the context menu; false when the
    // selection is not offered it.
    bool choose(const QString& tag)
    {
        bool found = false;
        MathRuleFilter::setMenuRunner([&](TView*, const QStringList& entries, const QPoint&) {
            found = entries.contains(tag);
            return entries.indexOf(tag);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.get(), &event);
        MathRuleFilter::setMenuRunner(nullptr);
        layout();
        return found;
    }

    ECalculationPlaceholder* placeholderIn(int paragraph) const
    {
        if (paragraph >= blocks())
            return nullptr;
        for (ETextComp* component : par(paragraph)->getElements())
            if (auto* placeholder = dynamic_cast<ECalculationPlaceholder*>(component))
                return placeholder;
        return nullptr;
    }

    // The message of a calculation that failed, once it shows; its box is
    // closed. Empty when none shows.
    static QString takeFailure()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->objectName() == QLatin1String("calculationMessage")) {
                const QString text = box->text();
                box->close();
                return text;
            }
        }
        return QString();
    }

    // The paragraph as plain text once no calculation is pending in it; a
    // calculation that failed gives its message (the failure takes the
    // placeholder, and the paragraph made for it, away).
    QString settledText(int paragraph)
    {
        QString failure;
        const bool settled = testsupport::waitFor(
            [&] {
                layout();
                failure = takeFailure();
                if (!failure.isEmpty())
                    return true;
                ECalculationPlaceholder* placeholder = placeholderIn(paragraph);
                // A result on its way leaves "Working..." until it replaces
                // the placeholder.
                return blocks() > paragraph
                       && (!placeholder
                           || (!placeholder->isWorking()
                               && placeholder->message() != QLatin1String("Working...")));
            },
            120000);
        EXPECT_TRUE(settled) << "no answer in paragraph " << paragraph;
        if (!failure.isEmpty())
            return QStringLiteral("failed: ") + failure;
        if (paragraph >= blocks())
            return QString();
        if (ECalculationPlaceholder* placeholder = placeholderIn(paragraph))
            return QStringLiteral("failed: ") + placeholder->message();
        TextStream out;
        par(paragraph)->writeToText(&out);
        return out.getText().trimmed();
    }

    // Applies the rule to the selection and answers the text of the paragraph
    // that shows the answer: the next one for a rule that adds a paragraph,
    // the same one for a rule that replaces it.
    QString apply(const QString& tag, bool replaces = false)
    {
        const int at = blocks() - 1;
        if (!choose(tag)) {
            ADD_FAILURE() << tag.toStdString() << " is not offered";
            return QString();
        }
        return settledText(replaces ? at : at + 1);
    }

    GMaximaGateway* gateway_ = nullptr;
};

} // namespace realmaxima
