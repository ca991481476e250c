// References that follow a label of another document (pasted across windows)
// or that live outside every document (on the clipboard): when either side
// closes, the survivor must neither keep nor reach a freed object. Under
// AddressSanitizer any such touch fails the run.
#include "DocModelSupport.h"

#include "document/ERefSource.h"
#include "document/EReference.h"
#include "framework/TPublisher.h"
#include "framework/TResolver.h"

#include <gtest/gtest.h>

using namespace docmodel;
using K = EParFormat::ParKind;

namespace {

class CrossDocument : public ::testing::Test {
protected:
    void SetUp() override { startModel(); }

    // A document with a numbered equation whose label its own text refers to
    // twice, once before and once after the equation, so that its teardown
    // meets references both before and after their label dies.
    static std::unique_ptr<EDocument> labelled()
    {
        auto d = documentOf({{K::kText, "before "}, {K::kEquation, "x=1"}, {K::kText, "after "}});
        ERefSource* label = paragraphAt(d.get(), 1)->getReference();
        paragraphAt(d.get(), 0)->appendComponent(label->makeReference());
        paragraphAt(d.get(), 2)->appendComponent(label->makeReference());
        layOut(d.get());
        return d;
    }

    // What pasting a copied reference does: a clone through a resolver that
    // knows no replacement for the label.
    static EReference* pastedCopyOf(ERefSource* label)
    {
        EReference original(label);
        TResolver resolver;
        auto* copy = static_cast<EReference*>(original.clone(&resolver));
        resolver.resolveAll();
        return copy;
    }

    // Lays out, draws and writes the document, touching every reference.
    static void useFully(EDocument* d)
    {
        ImageContext context;
        d->computeLayout(context.g());
        d->draw(context.g());
        EXPECT_FALSE(bodyBytes(d).isEmpty());
    }
};

} // namespace

TEST_F(CrossDocument, AReferenceOutlivesTheDocumentOfItsLabel)
{
    auto source = labelled();
    ERefSource* label = paragraphAt(source.get(), 1)->getReference();
    auto target = documentOf({{K::kText, "see "}});
    EReference* pasted = pastedCopyOf(label);
    paragraphAt(target.get(), 0)->appendComponent(pasted);
    useFully(target.get());
    EXPECT_EQ(pasted->getText(), "(1)");
    target->setModified(false);

    source.reset();

    EXPECT_EQ(pasted->getLabel(), nullptr);
    EXPECT_EQ(pasted->getText(), "(?\?)");
    EXPECT_TRUE(target->isModified()) << "the document shows something else now";
    EXPECT_FALSE(TPublisher::closing_);
    useFully(target.get());
    EXPECT_EQ(target->stringForm().left(4), "see ");

    // Copies of the lost reference keep showing the loss.
    TResolver resolver;
    std::unique_ptr<EElement> copy(pasted->clone(&resolver));
    resolver.resolveAll();
    EXPECT_EQ(static_cast<EReference*>(copy.get())->getText(), "(?\?)");
    EXPECT_EQ(static_cast<EReference*>(copy.get())->getLabel(), nullptr);
}

TEST_F(CrossDocument, ALabelOutlivesTheDocumentOfItsReference)
{
    auto source = labelled();
    ERefSource* label = paragraphAt(source.get(), 1)->getReference();
    ASSERT_EQ(label->getSubscribers().size(), 2u);
    {
        auto target = documentOf({{K::kText, "see "}});
        paragraphAt(target.get(), 0)->appendComponent(pastedCopyOf(label));
        EXPECT_EQ(label->getSubscribers().size(), 3u);
    }
    EXPECT_EQ(label->getSubscribers().size(), 2u) << "the closed document's reference left the list";

    // Renumbering tells the remaining references only.
    source->getFlow()->insertElement(0, new EParagraph(K::kEquation));
    useFully(source.get());
    EXPECT_EQ(label->getLabelText(), "(2)");
    for (TSubscriber* s : label->getSubscribers())
        EXPECT_EQ(static_cast<EReference*>(s)->getText(), "(2)");
}

TEST_F(CrossDocument, AReferenceHeldOutsideEveryDocumentSurvivesBothWays)
{
    // The clipboard holds references with no document around them.
    std::unique_ptr<EReference> held;
    {
        auto source = labelled();
        held.reset(pastedCopyOf(paragraphAt(source.get(), 1)->getReference()));
    }
    EXPECT_EQ(held->getLabel(), nullptr);
    EXPECT_EQ(held->getText(), "(?\?)");

    // And the other way: the held reference goes first, the label stays.
    auto source = labelled();
    ERefSource* label = paragraphAt(source.get(), 1)->getReference();
    held.reset(pastedCopyOf(label));
    held.reset();
    EXPECT_EQ(label->getSubscribers().size(), 2u);
    useFully(source.get());
}

TEST_F(CrossDocument, ReferencesFollowingEachOthersDocumentsCloseInEitherOrder)
{
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst);
        auto first = labelled();
        auto second = labelled();
        EReference* intoSecond = pastedCopyOf(paragraphAt(first.get(), 1)->getReference());
        EReference* intoFirst = pastedCopyOf(paragraphAt(second.get(), 1)->getReference());
        paragraphAt(second.get(), 2)->appendComponent(intoSecond);
        paragraphAt(first.get(), 2)->appendComponent(intoFirst);

        std::unique_ptr<EDocument>& closing = firstGoesFirst ? first : second;
        std::unique_ptr<EDocument>& staying = firstGoesFirst ? second : first;
        EReference* survivor = firstGoesFirst ? intoSecond : intoFirst;
        closing.reset();
        EXPECT_EQ(survivor->getText(), "(?\?)");
        ERefSource* label = paragraphAt(staying.get(), 1)->getReference();
        EXPECT_EQ(label->getSubscribers().size(), 2u);
        useFully(staying.get());
    }
}
