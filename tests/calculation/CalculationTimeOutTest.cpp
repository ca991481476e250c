// A calculation the real Maxima does not answer within the time limit, as
// the user meets it: the engine stops with its message, the placeholder goes,
// and the undo history is as it was before the rule was chosen, with no step
// that would undo nothing. Skipped where maxima is not on PATH.
#include "RealMaximaView.h"

#include "../support/MessageBoxes.h"

#include <QAction>
#include <QUndoStack>

#include <memory>

using namespace realmaxima;

namespace {

class CalculationTimeOut : public RealMaximaView {
protected:
    // Far below what the factoring below takes: it is never answered.
    int timeLimit() const override { return 1; }
};

} // namespace

TEST_F(CalculationTimeOut, ACalculationNotAnsweredInTimeLeavesNoUndoStep)
{
    std::unique_ptr<QAction> undoAction(undo()->createUndoAction(nullptr));
    std::unique_ptr<QAction> redoAction(undo()->createRedoAction(nullptr));
    // Two factors of some forty digits each: Maxima's factoring takes hours.
    const int at = place(GGateway::parseTextLine(QStringLiteral("2^301-1")));
    const std::vector<QString> before = texts();
    ASSERT_EQ(undo()->count(), 0);
    ASSERT_TRUE(choose(QStringLiteral("Factor")));
    ASSERT_EQ(blocks(), at + 2) << "no placeholder below the expression";
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            layout();
            return blocks() == at + 1;
        },
        120000))
        << "the placeholder stayed";
    EXPECT_TRUE(gateway_->lastError().contains(QStringLiteral("Maxima did not answer in time.")))
        << gateway_->lastError().toStdString();
    testsupport::takeMessageBoxes();
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(undo()->count(), 0);
    EXPECT_FALSE(undoAction->isEnabled()) << undoAction->text().toStdString();
    EXPECT_FALSE(redoAction->isEnabled()) << redoAction->text().toStdString();
}
