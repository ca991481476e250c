// Damaged input: truncated streams, counts and lengths that cannot be true,
// nesting past the reader's depth limit and elements that fail half-way. The
// reader must throw TIOException or stand a missing marker in for the damaged
// element, never read out of bounds or allocate what the bytes cannot hold.
#include "StreamTestSupport.h"

#include "document/MissingMarker.h"
#include "framework/TIOException.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace streamtest;

namespace {
// Builds a stream of six top-level elements that depend on each other: inner holds the first
// reference to shared, so ref can name it later by id, and pub is written before the sub that
// subscribes to it. The elements are static because they keep pointers to one another and are used
// again on the next call.
QByteArray sampleStream()
{
    static RawElement shared("shared body");
    static PubElement pub;
    static SubElement sub(&pub);
    static GroupElement inner({new StringElement("inner"), new RefElement(&shared, 5)});
    static RawElement raw("raw");
    static RefElement ref(&shared, 6);
    static StringElement str(QStringLiteral("tail \u03c0"));
    return written([](TOutStream& o) {
        o.startGroup();
        for (EElement* e : std::initializer_list<EElement*>{&raw, &inner, &ref, &pub, &sub, &str})
            o.writeElement(e);
        o.endGroup();
    });
}

// Reads the count, then that many elements, then ends the read. Each element goes into an Owned as
// soon as it is returned, so when a later one throws, those already read are released during
// unwinding.
std::vector<Owned> readGroup(TInStream& in)
{
    std::vector<Owned> elements;
    const int n = in.readGroupLength();
    for (int i = 0; i < n; ++i)
        elements.emplace_back(in.readElement());
    in.endRead();
    return elements;
}

// Overwrites four bytes in place, low byte first: 200 becomes c8 00 00 00. The caller must make
// sure that at + 4 does not pass the end, as nothing is checked here.
void putInt(QByteArray& bytes, int at, qint32 v)
{
    qToLittleEndian(v, bytes.data() + at);
}
} // namespace

TEST(BoundedReader, EveryTruncationOfASampleStreamThrows)
{
    const QByteArray full = sampleStream();
    // The uncut stream has to give all six elements first; otherwise the throws below could come
    // from a bad sample instead of from the cuts.
    EXPECT_EQ(readBack(full, [](TInStream& in) { return readGroup(in).size(); }), 6u);
    // Cuts 0 to 3 end inside the version, 4 to 7 inside the group count, and later ones inside or
    // between elements. The full size is left out because that stream is valid.
    for (int cut = 0; cut < full.size(); ++cut) {
        EXPECT_THROW(readBack(full.left(cut), [](TInStream& in) { return readGroup(in).size(); }),
                     TIOException)
            << "cut at " << cut;
    }
}

TEST(BoundedReader, TruncationInsideAnElementOnlyCostsThatElement)
{
    // The same sample wrapped as the body of an element, cut short inside, and
    // followed by an intact element: the wrapper becomes a marker.
    const QByteArray sample = sampleStream().mid(4);
    // Steps by three, but shortens the last step so that the full size is tested too. For a size
    // of 10 the cuts are 0, 3, 6, 9 and then 10, since 9 + 3 passes the end and the step becomes
    // 10 - 9 = 1. At 10 the step is three again, which ends the loop.
    for (int cut = 0; cut <= sample.size();
         cut += cut + 3 > sample.size() && cut < sample.size() ? sample.size() - cut : 3) {
        QByteArray bytes = hex("1c0c0000"
                               "02000000"
                               "54477270");
        QByteArray length(4, '\0');
        // An element's length counts its own four bytes, hence 4 + cut. The wrapper's length is
        // therefore true for the shortened body, and the damage lies in what the body claims to
        // hold.
        putInt(length, 0, 4 + cut);
        bytes += length + sample.left(cut);
        bytes += hex("54537472"
                     "0c000000"
                     "02000000"
                     "6f006b00");
        readBack(bytes, [&](TInStream& in) {
            std::vector<Owned> elements = readGroup(in);
            EXPECT_EQ(elements.size(), 2u);
            // The wrapper survives as a group only when nothing was cut. In both outcomes the next
            // element must read as "ok", which shows that the reader went on at the wrapper's
            // stated end and not where reading failed.
            EXPECT_EQ(elements[0]->variety(), cut == sample.size() ? kGroup : gTagMiss) << cut;
            EXPECT_EQ(static_cast<StringElement*>(elements[1].get())->text_, "ok") << cut;
            return 0;
        });
    }
}

TEST(BoundedReader, CountsThatCannotBeTrueThrowBeforeAllocating)
{
    // read makes the one call that must throw when the stream holds the version followed by body.
    struct Case {
        const char* name;
        const char* body; // after the version
        std::function<void(TInStream&)> read;
    };
    // The counts are chosen close to or far beyond what the bytes allow. Three string units need
    // six bytes where five follow; three group elements need at least twelve bytes for their tags
    // where eight follow; an element length of 9 leaves five body bytes after the length itself,
    // where two follow. The count 7fffffff also overflows a 32-bit int once it is doubled to
    // bytes.
    const Case cases[] = {
        {"huge string count",
         "ffffff7f"
         "41004200",
         [](TInStream& in) { in.readQString(); }},
        {"string count one past the end",
         "03000000"
         "4100420043",
         [](TInStream& in) { in.readQString(); }},
        {"huge group count", "ffffff7f", [](TInStream& in) { in.readGroupLength(); }},
        {"negative group count", "ffffffff", [](TInStream& in) { in.readGroupLength(); }},
        {"group count beyond the bytes",
         "03000000"
         "0000000000000000",
         [](TInStream& in) { in.readGroupLength(); }},
        {"element length below four",
         "54526177"
         "03000000"
         "00",
         [](TInStream& in) { Owned e(in.readElement()); }},
        {"negative element length",
         "54526177"
         "f0ffffff",
         [](TInStream& in) { Owned e(in.readElement()); }},
        {"element length past the end",
         "54526177"
         "09000000"
         "4142",
         [](TInStream& in) { Owned e(in.readElement()); }},
        {"negative byte count", "41424344",
         [](TInStream& in) {
             // The one-byte buffer has no room for a count of -1 taken as a large unsigned size,
             // so the call has to refuse before it copies.
             unsigned char b[1];
             in.readBytes(b, -1);
         }},
        {"not a picture", "0102030405060708", [](TInStream& in) { in.readPixmap(); }},
        {"huge picture chunk",
         "89504e470d0a1a0a"
         "7fffffff"
         "49444154",
         [](TInStream& in) { in.readPixmap(); }},
        {"seek past the end", "", [](TInStream& in) { in.seekTo(100); }},
    };
    // A complete version goes ahead of each body, so the constructor has what it needs and the
    // exception comes from the read under test.
    for (const Case& c : cases)
        EXPECT_THROW(readBack(hex("1c0c0000") + hex(c.body),
                              [&](TInStream& in) {
                                  c.read(in);
                                  return 0;
                              }),
                     TIOException)
            << c.name;
}

TEST(BoundedReader, NegativeStringCountReadsAsEmpty)
{
    // The count is -2. Unlike a huge positive count it is not an error: the string is empty, no
    // characters are consumed, and the 7 right after the count is the next int.
    readBack(hex("1c0c0000"
                 "feffffff"
                 "07000000"),
             [](TInStream& in) {
                 EXPECT_TRUE(in.readQString().isEmpty());
                 EXPECT_EQ(in.readInt(), 7);
                 return 0;
             });
}

TEST(BoundedReader, ChildLongerThanItsParentMakesTheParentAMarker)
{
    // The parent's own length stays correct while its first child's length is changed, so the
    // reader can still find the element after the parent.
    GroupElement parent({new RawElement("abc"), new RawElement("def")});
    StringElement after("after");
    QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&parent);
        o.writeElement(&after);
        o.endGroup();
    });
    // Layout: version, count, "TGrp", length, child count, "TRaw", child length...
    const int childLength = 4 + 4 + 4 + 4 + 4 + 4;
    // Makes sure that the computed offset really follows the child's tag; a change in the layout
    // would otherwise let putInt damage some other field.
    ASSERT_EQ(bytes.mid(childLength - 4, 4), hex("54526177"));
    // A child of 200 bytes reaches far past the end of the parent.
    putInt(bytes, childLength, 200);
    // The callback returns nothing because ASSERT_EQ leaves by a plain return, which a lambda
    // returning a value would not compile with. Callbacks that return 0 use the EXPECT forms.
    readBack(bytes, [](TInStream& in) {
        std::vector<Owned> elements = readGroup(in);
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[0]->variety(), gTagMiss);
        EXPECT_EQ(static_cast<StringElement*>(elements[1].get())->text_, "after");
    });
}

TEST(BoundedReader, ReaderCannotReadPastItsElementIntoTheNext)
{
    // A string element whose count runs into the next element's bytes.
    const QByteArray bytes = hex("1c0c0000"
                                 "02000000"
                                 "54537472"
                                 "0a000000"
                                 "05000000"
                                 "4100"
                                 "54526177"
                                 "05000000"
                                 "5a");
    // The string's length of 10 leaves two bytes after its count, but five units need ten. Eleven
    // bytes remain in the whole stream at that point, so a check against the stream's end alone
    // would let the string swallow the next element. The limit has to be the element's own end.
    readBack(bytes, [](TInStream& in) {
        std::vector<Owned> elements = readGroup(in);
        EXPECT_EQ(elements[0]->variety(), gTagMiss);
        EXPECT_EQ(static_cast<RawElement*>(elements[1].get())->body_, "Z");
        return 0;
    });
}

TEST(BoundedReader, NestingBeyondTheDepthLimitIsSkippedNotRecursed)
{
    const int depth = TInStream::kMaxDepth + 50;
    // One group exists before the loop starts at 1, so the chain is exactly depth groups long,
    // with the raw element at the bottom.
    auto* innermost = new GroupElement({new RawElement("deep")});
    GroupElement* top = innermost;
    for (int i = 1; i < depth; ++i)
        top = new GroupElement({top});
    Owned owner(top);
    const QByteArray bytes = written([&](TOutStream& o) { o.writeReference(top); });
    Owned back(readBack(bytes, [](TInStream& in) { return in.readReference(); }));
    // Follows the first child downwards until something other than a group turns up. Exactly
    // kMaxDepth groups must have been read, and the marker stands where the next group would have
    // been.
    int levels = 0;
    EElement* e = back.get();
    while (e->variety() == kGroup) {
        ++levels;
        e = static_cast<GroupElement*>(e)->children_.at(0);
    }
    EXPECT_EQ(levels, TInStream::kMaxDepth);
    EXPECT_EQ(e->variety(), gTagMiss);
}

TEST(BoundedReader, FailedElementForgetsTheReferencesAndLinksItMade)
{
    RawElement shared("s");
    PubElement pub;
    SubElement sub(&pub);
    // The reference inside the failing group is the first to name shared, so shared is framed
    // there and laterRef is written with a bare id.
    GroupElement failing({new RefElement(&shared), new PubElement});
    RefElement laterRef(&shared);
    QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&failing);
        o.writeElement(&laterRef);
        o.endGroup();
    });
    // Claim one more child than the failing group holds.
    const int countAt = 4 + 4 + 4 + 4;
    ASSERT_EQ(bytes.mid(countAt, 4), hex("02000000"));
    // With three children claimed and two present, both real children are read before the third
    // runs into the group's end. The failure therefore comes after shared has been registered
    // under its id.
    putInt(bytes, countAt, 3);
    readBack(bytes, [](TInStream& in) {
        std::vector<Owned> elements = readGroup(in);
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[0]->variety(), gTagMiss);
        // The shared element died with the failed group; the later reference
        // must not hand out the freed object, nor take its bare id for a
        // framed element.
        auto* ref = dynamic_cast<RefElement*>(elements[1].get());
        ASSERT_NE(ref, nullptr) << "the later element is read whole";
        EXPECT_EQ(ref->target_, nullptr);
    });
}

TEST(BoundedReader, BareIdsOfLostElementsAnswerNullAndTheReaderStaysInStep)
{
    // The failing group frames (or only looks up) a shared element; the
    // elements after it refer to that element by its bare id, at the top and
    // inside a group of their own. Each must read whole, its target null and
    // the int after the id intact.
    struct Case {
        const char* name;
        bool framedBefore; // the shared element is first framed ahead of the failing group
    };
    // In the second case shared was framed in an element that survives, yet references after the
    // failed group must still answer null, because the failed group had looked the id up as well.
    const Case cases[] = {{"framed inside the failing element", false},
                          {"framed earlier, looked up inside it", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawElement shared("shared");
        RefElement first(&shared, 11);
        GroupElement failing({new RefElement(&shared, 12)});
        RefElement later(&shared, 13);
        GroupElement holder({new RefElement(&shared, 14)});
        // The failing group moves from index 0 to 1 when another element goes first, and the
        // checks below count from it.
        const int failingAt = c.framedBefore ? 1 : 0;
        QByteArray bytes = written([&](TOutStream& o) {
            o.startGroup();
            if (c.framedBefore)
                o.writeElement(&first);
            o.writeElement(&failing);
            o.writeElement(&later);
            o.writeElement(&holder);
            o.endGroup();
        });
        // Find the failing group's count: its tag is the first "TGrp".
        const int countAt = bytes.indexOf("TGrp") + 8;
        ASSERT_EQ(bytes.mid(countAt, 4), hex("01000000"));
        // The eight bytes skipped are the tag and the length. Claiming two children where one
        // exists makes the group fail after its reference has been read.
        putInt(bytes, countAt, 2);
        readBack(bytes, [&](TInStream& in) {
            std::vector<Owned> elements = readGroup(in);
            ASSERT_EQ(elements.size(), size_t(3 + failingAt));
            if (c.framedBefore) {
                auto* kept = dynamic_cast<RefElement*>(elements[0].get());
                ASSERT_NE(kept, nullptr);
                EXPECT_EQ(kept->after_, 11);
                ASSERT_NE(kept->target_, nullptr);
                EXPECT_EQ(static_cast<RawElement*>(kept->target_)->body_, "shared");
            }
            EXPECT_EQ(elements[failingAt]->variety(), gTagMiss);
            // The values 11 to 14 differ for each reference, so a matching after_ shows that the
            // reader consumed the id and nothing more, and that this is the element expected at
            // this place.
            auto* bare = dynamic_cast<RefElement*>(elements[failingAt + 1].get());
            ASSERT_NE(bare, nullptr);
            EXPECT_EQ(bare->target_, nullptr);
            EXPECT_EQ(bare->after_, 13);
            auto* group = dynamic_cast<GroupElement*>(elements[failingAt + 2].get());
            ASSERT_NE(group, nullptr);
            ASSERT_EQ(group->children_.size(), 1u);
            auto* nested = dynamic_cast<RefElement*>(group->children_[0]);
            ASSERT_NE(nested, nullptr);
            EXPECT_EQ(nested->target_, nullptr);
            EXPECT_EQ(nested->after_, 14);
        });
    }
}

TEST(BoundedReader, AnElementReferringToItsOwnIdGetsNull)
{
    // id 1, framed "TRef" whose body is the bare id 1 and the int 7.
    const QByteArray bytes = hex("1c0c0000"
                                 "01000000"
                                 "54526566"
                                 "0c000000"
                                 "01000000"
                                 "07000000");
    // While the body is being read, id 1 names the element still under construction. Handing it
    // out would make the element its own target, so the lookup gives null and the int 7 is read as
    // usual.
    readBack(bytes, [](TInStream& in) {
        Owned back(in.readReference());
        auto* ref = dynamic_cast<RefElement*>(back.get());
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->target_, nullptr);
        EXPECT_EQ(ref->after_, 7);
        EXPECT_EQ(in.bytesLeft(), 0);
    });
}

TEST(BoundedReader, PublisherOfAFailedElementIsNotLinked)
{
    PubElement pub;
    // sub subscribes to pub, but pub is stored inside the group that is going to fail, ahead of
    // sub.
    SubElement sub(&pub);
    RawElement x("x");
    GroupElement failing({&pub, &x});
    QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&failing);
        o.writeElement(&sub);
        o.endGroup();
    });
    // pub and x live on the stack, so they are taken out of the group before its destructor can
    // free them.
    failing.children_.clear();
    const int countAt = 4 + 4 + 4 + 4;
    // The third child does not exist, so the group fails after its publisher has been read. sub
    // must not be linked to an object that went away with the group.
    putInt(bytes, countAt, 3);
    readBack(bytes, [](TInStream& in) {
        std::vector<Owned> elements = readGroup(in);
        EXPECT_EQ(elements[0]->variety(), gTagMiss);
        EXPECT_EQ(static_cast<SubElement*>(elements[1].get())->getPublisher(), nullptr);
        return 0;
    });
}

TEST(BoundedReader, HugePictureIsNotDecodedButTheStreamStaysInStep)
{
    // IHDR claims 100000 x 100000 pixels; the chunks are walked, not decoded.
    const QByteArray bytes = hex("1c0c0000"
                                 "89504e470d0a1a0a"
                                 "0000000d"
                                 "49484452"
                                 "000186a0"
                                 "000186a0"
                                 "0806000000"
                                 "00000000"
                                 "00000000"
                                 "49454e44"
                                 "ae426082"
                                 "2a000000");
    // The picture would have ten thousand million pixels, about 40 GB at four bytes each. It comes
    // back null, but reading stops right after the IEND chunk, so the next int is 2a, or 42.
    readBack(bytes, [](TInStream& in) {
        EXPECT_TRUE(in.readPixmap().isNull());
        EXPECT_EQ(in.readInt(), 42);
        return 0;
    });
}

// The first pair multiplies to about 1.8e19, past the signed 64-bit limit of about 9.2e18. The
// second gives 2^63 - 2^31, just below that limit, and would pass it once multiplied by bytes per
// pixel. The third is 4294967295 pixels, but its width turns into -1 if it is held in a signed
// 32-bit int. All three must give a null picture and leave the stream at the 42.
TEST(BoundedReader, PictureSidesWhoseProductPassesTheSignedRangeAreRefused)
{
    // Sides as stored: any 32-bit value; their product may not fit in 63 bits.
    for (const char* sides : {"ffffffffffffffff", "80000000ffffffff", "ffffffff00000001"}) {
        SCOPED_TRACE(sides);
        const QByteArray text = QByteArray("1c0c0000"
                                           "89504e470d0a1a0a"
                                           "0000000d"
                                           "49484452")
                                + sides
                                + "0806000000"
                                  "00000000"
                                  "00000000"
                                  "49454e44"
                                  "ae426082"
                                  "2a000000";
        const QByteArray bytes = hex(text.constData());
        readBack(bytes, [](TInStream& in) {
            EXPECT_TRUE(in.readPixmap().isNull());
            EXPECT_EQ(in.readInt(), 42);
            return 0;
        });
    }
}

// The callback reads nothing, so the exception can only come from setting up the reader. The
// inputs hold zero, one and three of the version's four bytes.
TEST(BoundedReader, TooShortForTheVersionThrowsInTheConstructor)
{
    for (const char* bytes : {"", "1c", "1c0c00"})
        EXPECT_THROW(readBack(hex(bytes), [](TInStream&) { return 0; }), TIOException) << bytes;
}
