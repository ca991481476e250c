// Stopping the engine cancels the calculation it runs: the placeholder
// stays, reading "Canceled", with its step in the history.
#include "FakeMaxima.h"

#include "../edit/EditSupport.h"
#include "../support/MessageBoxes.h"

#include "calculation/CalculationSetup.h"
#include "calculation/MathRuleFilter.h"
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

// x + 3 = 5 solved for x.
ScriptNode* solve(ScriptNode*)
{
    return new ScriptComparisonObject("=", new ScriptSymbolObject("x"), new ScriptNumberObject("2"));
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

    FakeMaxima* gateway_ = nullptr;
    // Each permit lets one computation answer.
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
};

const char* const kBelow = "Solve for x";
const char* const kInPlace = "Simplify both sides in place";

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
