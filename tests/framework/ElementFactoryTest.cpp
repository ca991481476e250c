// The editor factory's table: which tags make elements, the character-block
// flag, and what readElement leaves in the flag.
#include "StreamTestSupport.h"

#include "document/MissingMarker.h"
#include "framework/TEditorFactory.h"

#include <gtest/gtest.h>

using namespace streamtest;

namespace {
// A stand-in for the character block, registered only inside these tests.
class FakeBlock : public RawElement {
public:
    TTypeDescriptor variety() const override { return gTagCBlk; }
};

// Ties the maker to a scope: the destructor registers null for the tag, which removes the maker
// even when a failed ASSERT leaves the test early.
struct BlockRegistration {
    BlockRegistration()
    {
        TEditorFactory::registerMaker(gTagCBlk, []() -> EElement* { return new FakeBlock; });
    }
    ~BlockRegistration() { TEditorFactory::registerMaker(gTagCBlk, nullptr); }
};
} // namespace

TEST(ElementFactory, MissMakesAMarkerAndTagsOutsideTheTableMakeNothing)
{
    TEditorFactory* f = TEditorFactory::getInstance();
    Owned miss(f->makeElement(gTagMiss));
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->variety(), gTagMiss);

    // None of these may give an element: the list includes tags that differ only in case and one
    // of three characters.
    for (const char* tag : {"Char", "Calc", "Text", "para", "PARA", "Zzzz", "Mis"})
        EXPECT_EQ(f->makeElement(TTypeDescriptor(tag)), nullptr) << tag;
    // Registration itself is refused for such tags, and the lookup afterwards confirms that the
    // refused maker was not stored.
    EXPECT_FALSE(TEditorFactory::registerMaker(gTagCalc, []() -> EElement* { return new MissingMarker; }));
    EXPECT_FALSE(TEditorFactory::registerMaker(TTypeDescriptor("para"),
                                               []() -> EElement* { return new MissingMarker; }));
    EXPECT_EQ(f->makeElement(gTagCalc), nullptr);
}

TEST(ElementFactory, CharacterBlockFlagDescribesTheLastElementMade)
{
    // Declared before the elements, so it is destroyed after them.
    BlockRegistration registration;
    TEditorFactory* f = TEditorFactory::getInstance();
    Owned block(f->makeElement(gTagCBlk));
    EXPECT_TRUE(f->madeCharacterBlock());
    EXPECT_TRUE(f->madeCharacterBlock()) << "asking does not clear it";
    Owned marker(f->makeElement(gTagMiss));
    EXPECT_FALSE(f->madeCharacterBlock());
    // Making a block raises the flag again; without this the clearing that follows would have
    // nothing to clear.
    Owned again(f->makeElement(gTagCBlk));
    f->clearBlockFlag();
    EXPECT_FALSE(f->madeCharacterBlock());
    // No element comes of this tag, so there is nothing to own, and the attempt must not raise the
    // cleared flag.
    f->makeElement(gTagCalc);
    EXPECT_FALSE(f->madeCharacterBlock());
}

TEST(ElementFactory, ReadElementLeavesTheFlagForTheElementItAnswers)
{
    BlockRegistration registration;
    TEditorFactory* f = TEditorFactory::getInstance();
    FakeBlock block;
    block.body_ = "xy";
    // A group element whose last child is a block: after reading the group the
    // flag must not claim the group is a block.
    GroupElement holder({new RawElement("a"), new FakeBlock});
    const QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&block);
        o.writeElement(&holder);
        o.endGroup();
    });
    readBack(bytes, [&](TInStream& in) {
        // An EXPECT is needed here, because a fatal ASSERT returns without a value and cannot be
        // used in a lambda that answers one.
        EXPECT_EQ(in.readGroupLength(), 2);
        Owned first(in.readElement());
        // Asked before the next read, since the flag is shared by the factory and each element
        // read sets it anew.
        EXPECT_TRUE(f->madeCharacterBlock());
        Owned second(in.readElement());
        // The group's children are made after the group itself, the FakeBlock last, so a flag left
        // by the latest maker call would be true here.
        EXPECT_FALSE(f->madeCharacterBlock());
        EXPECT_EQ(second->variety(), kGroup);
        return 0;
    });
}

TEST(ElementFactory, RegisteredMakerIsUsedByStreams)
{
    BlockRegistration registration;
    EXPECT_TRUE(TEditorFactory::isRegistered(gTagCBlk));
    FakeBlock block;
    block.body_ = "run";
    const QByteArray bytes = written([&](TOutStream& o) { o.writeReference(&block); });
    // readBack passes on what the lambda answers, so the element is owned here and outlives the
    // stream it came from.
    Owned back(readBack(bytes, [](TInStream& in) { return in.readReference(); }));
    // Proves that the registered maker built the object and not a marker; being fatal, it also
    // guards the static_cast that follows.
    ASSERT_NE(dynamic_cast<FakeBlock*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<FakeBlock*>(back.get())->body_, "run");
}
