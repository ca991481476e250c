// Where a block stands in its flow, as the insert commands ask after every
// key: found by the block's place on the page, it must be right for blocks
// of no height (hidden for a slide) that share a top, and for a block not
// yet laid out, whose place on the page says nothing.
#include "DocModelSupport.h"

#include "document/EDocSection.h"

#include <gtest/gtest.h>

TEST(BlockPosition, EveryBlockOfAFlowKnowsTheIndexAfterIt)
{
    docmodel::startModel();
    EDocument document;
    ETextFlow* flow = document.getFlow();
    auto* first = static_cast<EParagraph*>(flow->getBlocks().front());
    first->appendPlainText(QStringLiteral("Paragraph 0"));
    for (int i = 1; i < 40; ++i) {
        if (i == 25) {
            flow->appendElement(new EDocSection(2));
            continue;
        }
        auto* p = new EParagraph(EParFormat::kText);
        flow->appendElement(p);
        p->appendPlainText(QStringLiteral("Paragraph %1").arg(i));
    }
    // Ten blocks of no height in a row, all at one top.
    for (int i = 10; i < 20; ++i)
        flow->getBlocks()[size_t(i)]->hide();
    docmodel::layOut(&document);
    ASSERT_EQ(flow->getBlocks()[10]->getOrigin(), flow->getBlocks()[19]->getOrigin());
    // Two blocks that were never laid out: one inside, one at the end.
    flow->insertElement(30, new EParagraph(EParFormat::kText));
    flow->appendElement(new EParagraph(EParFormat::kText));

    const std::vector<EDocBlock*>& blocks = flow->getBlocks();
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(flow->indexOfBlock(blocks[i]), i);
        const EContainer* container =
            blocks[i]->isParagraph() ? static_cast<const EContainer*>(static_cast<EParagraph*>(blocks[i]))
                                     : static_cast<const EContainer*>(dynamic_cast<EDocSection*>(blocks[i]));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->getNextPositionInFlow(), int(i) + 1) << "block " << i;
    }
    // A block of another flow is not one of these.
    EParagraph stranger(EParFormat::kText);
    EXPECT_EQ(flow->indexOfBlock(&stranger), blocks.size());
}
