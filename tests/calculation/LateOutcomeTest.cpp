// A calculation that ends while its placeholder is out of the document
// (deleted with everything, with its paragraph, typed over, cut, or its rule
// undone) must show how it ended once an Undo or Redo brings the placeholder
// back: the answer laid in where the placeholder stands, "Canceled", or the
// failure's reason. Once the engine holds nothing, no state that a pass over
// the history brings back holds a placeholder reading "Working...". Stopping
// the engine cancels the calculation it runs: the placeholder stays, reading
// "Canceled", with its step in the history.
#include "FakeMaxima.h"

#include "../edit/EditSupport.h"
#include "../support/MessageBoxes.h"

#include "calculation/CalculationSetup.h"
#include "calculation/MathRuleFilter.h"
#include "document/ECompList.h"
#include "document/EParParRange.h"
#include "document/EStructComp.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptNumberObject.h"

#include <QContextMenuEvent>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace faketest;
using K = EParFormat;

namespace lateoutcomes {

const char* const kReason = "The engine refused the request.";

// x + 3 = 5 solved for x, or refused.
ScriptNode* solve(ScriptNode*)
{
    return new ScriptComparisonObject("=", new ScriptSymbolObject("x"), new ScriptNumberObject("2"));
}
ScriptNode* refuse(ScriptNode*)
{
    throw std::runtime_error(kReason);
}

class LateOutcomes : public edittest::EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        CalculationSetup::registerAll();
        gateway_ = new FakeMaxima();
        FakeGateway::install(gateway_);
        gateway_->table.gate = gate_;
        gateway_->table.stopThrows = true;
        gateway_->table.handlers["kx_solve"] = solve;
        gateway_->table.handlers["kx_simplify"] = [](ScriptNode*) -> ScriptNode* {
            return new ScriptNumberObject("8");
        };
    }
    void TearDown() override
    {
        MathRuleFilter::setMenuRunner(nullptr);
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        GGateway::setEngine(QStringLiteral("None"));
        testsupport::takeMessageBoxes();
        EditView::TearDown();
    }

public:
    using EditView::blocks;
    using EditView::command;
    using EditView::key;
    using EditView::par;
    using EditView::range;
    using EditView::redoOnce;
    using EditView::texts;
    using EditView::type;
    using EditView::undo;
    using EditView::undoOnce;

    void chooseFromMenu(const std::string& tag)
    {
        MathRuleFilter::setMenuRunner([tag](TView*, const QStringList& entries, const QPoint&) {
            return entries.indexOf(QString::fromStdString(tag));
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.get(), &event);
        layout();
    }
    void spanning(int p, int a, int q, int b)
    {
        view->setSelection(boost::shared_ptr<ESelection>(new EParParRange(par(p), a, par(q), b)), true);
    }

    // The messages of every placeholder in the document, constructs
    // included, in document order.
    std::vector<std::string> placeholderMessages() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < blocks(); ++i)
            collect(par(i), out);
        return out;
    }

    FakeMaxima* gateway_ = nullptr;
    // Each permit lets one computation answer.
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();

private:
    static void collect(const ETextContainer* list, std::vector<std::string>& out)
    {
        for (int i = 0; i < list->getCount(); ++i) {
            ETextComp* component = list->getComponent(i);
            if (auto* placeholder = dynamic_cast<ECalculationPlaceholder*>(component))
                out.push_back(placeholder->message().toStdString());
            else if (auto* construct = dynamic_cast<EStructComp*>(component))
                for (int k = 0; k < construct->getComponentListCount(); ++k)
                    if (construct->getComponentList(k))
                        collect(construct->getComponentList(k), out);
        }
    }
};

enum class Outcome { Answer, Stopped, Failed };

struct Case {
    const char* what;
    // Below the equation, or in its place.
    const char* rule;
    // What takes the placeholder out of the document while the engine works,
    // and what brings it back once the outcome has come.
    std::function<void(LateOutcomes&)> takeOut;
    std::function<void(LateOutcomes&)> bringBack;
    Outcome outcome;
    // The document brought back; a placeholder shows as "[its message]".
    std::vector<std::string> shown;
};

const char* const kBelow = "Solve for x";
const char* const kInPlace = "Simplify both sides in place";

void selectAllAndDelete(LateOutcomes& t)
{
    t.command(CommandId::SelectAll);
    t.key(Qt::Key_Backspace);
}
// The placeholder's paragraph, the last, from the end of the one above.
void deleteItsParagraph(LateOutcomes& t)
{
    t.spanning(1, t.par(1)->getCount(), 2, t.par(2)->getCount());
    t.key(Qt::Key_Backspace);
}
void typeOverIt(LateOutcomes& t)
{
    t.range(2, 0, 1);
    t.type(QStringLiteral("z"));
}
void cutIt(LateOutcomes& t)
{
    t.range(2, 0, 1);
    t.command(CommandId::Cut);
}
void undoIt(LateOutcomes& t)
{
    t.undoOnce();
}
void redoIt(LateOutcomes& t)
{
    t.redoOnce();
}

const std::vector<std::string> kAnsweredBelow = {"Note", "x+3=5", "x = 2"};

const std::vector<Case> kCases = {
    {"Select All and Backspace, undone", kBelow, selectAllAndDelete, undoIt, Outcome::Answer, kAnsweredBelow},
    {"its paragraph deleted, undone", kBelow, deleteItsParagraph, undoIt, Outcome::Answer, kAnsweredBelow},
    {"typed over, undone", kBelow, typeOverIt, undoIt, Outcome::Answer, kAnsweredBelow},
    {"cut, undone", kBelow, cutIt, undoIt, Outcome::Answer, kAnsweredBelow},
    {"a rule answering below undone, redone", kBelow, undoIt, redoIt, Outcome::Answer, kAnsweredBelow},
    {"a rule answering in place undone, redone",
     kInPlace,
     undoIt,
     redoIt,
     Outcome::Answer,
     {"Note", "8 = 8"}},
    {"Select All and Backspace, the engine stopped, undone",
     kBelow,
     selectAllAndDelete,
     undoIt,
     Outcome::Stopped,
     {"Note", "x+3=5", "[Canceled]"}},
    {"a rule answering in place undone, the engine stopped, redone",
     kInPlace,
     undoIt,
     redoIt,
     Outcome::Stopped,
     {"Note", "[Canceled]"}},
    {"its paragraph deleted, failed, undone",
     kBelow,
     deleteItsParagraph,
     undoIt,
     Outcome::Failed,
     {"Note", "x+3=5", std::string("[") + kReason + "]"}},
};

// The characters of each paragraph, a placeholder standing as its message
// in brackets.
std::vector<std::string> shownTexts(LateOutcomes& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.blocks(); ++i) {
        QString text;
        for (ETextComp* component : t.par(i)->getElements()) {
            if (component->isCharacter())
                text += component->getCharacter();
            else if (auto* placeholder = dynamic_cast<ECalculationPlaceholder*>(component))
                text += QStringLiteral("[%1]").arg(placeholder->message());
        }
        out.push_back(text.toStdString());
    }
    return out;
}

TEST_F(LateOutcomes, APlaceholderBroughtBackShowsHowItsCalculationEnded)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (!gateway_->isOpen())
            ASSERT_TRUE(gateway_->open(view.get()));
        gateway_->table.handlers["kx_solve"] = c.outcome == Outcome::Failed ? refuse : solve;
        setParagraphs({{K::kText, "Note"}, {K::kDisplayed, "x+3=5"}});
        range(1, 0, 5);
        const size_t asked = gateway_->computations().size();
        chooseFromMenu(c.rule);
        ASSERT_TRUE(waitFor([&] { return gateway_->computations().size() > asked; }));
        ASSERT_EQ(placeholderMessages(), std::vector<std::string>{"Working..."});
        c.takeOut(*this);
        ASSERT_TRUE(placeholderMessages().empty()) << "the placeholder is still in the document";
        if (c.outcome == Outcome::Stopped)
            gateway_->close();
        else
            gate_->release(2);
        ASSERT_TRUE(waitFor([&] { return gateway_->pendingCalculations() == 0; }));
        layout();
        testsupport::takeMessageBoxes();
        c.bringBack(*this);
        EXPECT_EQ(shownTexts(*this), c.shown);
        const int shownAt = undo()->index();
        // Every state the history brings back, twice over.
        for (int pass = 0; pass < 4; ++pass) {
            const bool back = pass % 2 == 0;
            while (back ? undo()->canUndo() : undo()->canRedo()) {
                const int at = undo()->index();
                back ? undoOnce() : redoOnce();
                for (const std::string& message : placeholderMessages())
                    EXPECT_NE(message, "Working...") << (back ? "undone" : "redone") << " from step " << at;
            }
        }
        while (undo()->index() > shownAt)
            undoOnce();
        EXPECT_EQ(shownTexts(*this), c.shown) << "after two passes over the history";
        // A permit the case did not use.
        while (gate_->tryAcquire())
            ;
    }
}

// Stop Engine while a calculation runs: the engine's evaluator is cut off
// in the middle of its request, which is no failure of the calculation.
TEST_F(LateOutcomes, StoppingTheEngineLeavesTheCancelledPlaceholderAndItsStep)
{
    for (const char* rule : {kBelow, kInPlace}) {
        SCOPED_TRACE(rule);
        if (!gateway_->isOpen())
            ASSERT_TRUE(gateway_->open(view.get()));
        setParagraphs({{K::kText, "Note"}, {K::kDisplayed, "x+3=5"}});
        range(1, 0, 5);
        const size_t asked = gateway_->computations().size();
        chooseFromMenu(rule);
        ASSERT_TRUE(waitFor([&] { return gateway_->computations().size() > asked; }));
        const std::vector<std::string> working = shownTexts(*this);
        gateway_->close();
        layout();
        testsupport::takeMessageBoxes();
        std::vector<std::string> canceled = working;
        const std::string::size_type at = canceled.back().find("[Working...]");
        ASSERT_NE(at, std::string::npos);
        canceled.back().replace(at, 12, "[Canceled]");
        EXPECT_EQ(shownTexts(*this), canceled);
        EXPECT_EQ(undo()->count(), 1) << "the calculation's step left the history";
        EXPECT_TRUE(doc()->isModified());
        undoOnce();
        EXPECT_EQ(shownTexts(*this), (std::vector<std::string>{"Note", "x+3=5"}));
        redoOnce();
        EXPECT_EQ(shownTexts(*this), canceled);
    }
}

} // namespace lateoutcomes
