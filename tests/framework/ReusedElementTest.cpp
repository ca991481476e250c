// Reading one kind of element into an element the stream keeps: every item of
// that tag comes back as the same object holding that item's body, the other
// elements are the caller's as before, a damaged item still becomes a marker
// without the kept element being freed, and the stream frees it at its end.
#include "StreamTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>

using namespace streamtest;

namespace {

QByteArray group(std::initializer_list<EElement*> elements)
{
    return written([&](TOutStream& o) {
        o.startGroup();
        for (EElement* e : elements)
            o.writeElement(e);
        o.endGroup();
    });
}

// What one read answered: the string of a kept element (taken at once, as a
// reader must), or the tag of an element handed to the caller.
struct Item {
    bool reused;
    QString text;
    TTypeDescriptor tag;
};

std::vector<Item> readReusingStrings(TInStream& in, const EElement** kept, std::vector<Owned>* owned)
{
    std::vector<Item> items;
    const int n = in.readGroupLength();
    for (int i = 0; i < n; ++i) {
        EElement* e = in.readElementReusing(kStr);
        if (in.isReused(e)) {
            EXPECT_TRUE(*kept == nullptr || *kept == e) << "item " << i << " came in another element";
            *kept = e;
            items.push_back({true, static_cast<StringElement*>(e)->text_, kStr});
        } else {
            items.push_back({false, QString(), e->variety()});
            owned->emplace_back(e);
        }
    }
    return items;
}

} // namespace

TEST(ReusedElement, ItemsOfTheTagShareOneElementAndTheOthersAreTheCallers)
{
    StringElement first(QStringLiteral("first")), longer(QStringLiteral("a longer second \u03c0")),
        empty{QString()}, last(QStringLiteral("z"));
    RawElement raw("raw");
    const QByteArray bytes = group({&first, &raw, &longer, &empty, &last});
    const long before = EElement::liveCount();
    {
        std::vector<Owned> owned;
        readBack(bytes, [&](TInStream& in) {
            const EElement* kept = nullptr;
            const std::vector<Item> items = readReusingStrings(in, &kept, &owned);
            const struct {
                bool reused;
                const char* text;
            } expected[] = {
                {true, "first"}, {false, ""}, {true, "a longer second \u03c0"}, {true, ""}, {true, "z"}};
            EXPECT_EQ(items.size(), std::size(expected));
            for (size_t i = 0; i < items.size() && i < std::size(expected); ++i) {
                EXPECT_EQ(items[i].reused, expected[i].reused) << i;
                EXPECT_EQ(items[i].text, QString::fromUtf8(expected[i].text)) << i;
            }
            EXPECT_EQ(owned.size(), 1u);
            EXPECT_EQ(owned.at(0)->variety(), kRaw);
            EXPECT_FALSE(in.isReused(owned.at(0).get()));
            EXPECT_FALSE(in.isReused(nullptr));
            EXPECT_EQ(in.getUnreadParts(), 0);
            return 0;
        });
    }
    EXPECT_EQ(EElement::liveCount(), before) << "the kept element dies with its stream";
}

TEST(ReusedElement, ADamagedItemIsAMarkerAndTheNextItemsStillRead)
{
    StringElement ab(QStringLiteral("ab")), ok(QStringLiteral("ok"));
    QByteArray bytes = group({&ab, &ok, &ok});
    // The middle item claims five units where its envelope holds two.
    const int middle = bytes.indexOf(QByteArray("TStr"), 8 + 4);
    ASSERT_GT(middle, 0);
    bytes[middle + 8] = 5;
    const long before = EElement::liveCount();
    {
        std::vector<Owned> owned;
        readBack(bytes, [&](TInStream& in) {
            const EElement* kept = nullptr;
            const std::vector<Item> items = readReusingStrings(in, &kept, &owned);
            EXPECT_EQ(items.size(), 3u);
            if (items.size() == 3) {
                EXPECT_TRUE(items[0].reused);
                EXPECT_EQ(items[0].text, "ab");
                EXPECT_FALSE(items[1].reused);
                EXPECT_EQ(items[1].tag, gTagMiss);
                EXPECT_TRUE(items[2].reused) << "the kept element survives a failed body";
                EXPECT_EQ(items[2].text, "ok");
            }
            EXPECT_EQ(in.getUnreadParts(), 1);
            return 0;
        });
    }
    EXPECT_EQ(EElement::liveCount(), before);
}
