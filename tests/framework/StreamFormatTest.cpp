// The byte layout of the stream format and its round trips: primitives,
// element envelopes, groups, shared references, unknown tags, paragraph ids,
// pictures and the counting device.
#include "StreamTestSupport.h"

#include "document/MissingMarker.h"
#include "framework/TCountingStream.h"
#include "framework/TEditorFactory.h"
#include "framework/TIOException.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace streamtest;

// Pins the exact bytes of the format, then reads written or hand-built bytes back through the same
// stream classes. written() runs a lambda on a writer over a fresh buffer and returns its bytes,
// version first, so mid(4) in these tests drops the version. readBack() runs a lambda on a reader
// that knows the test tags, and an element handed over by that reader goes into Owned, which frees
// it. The registered maker for gTagMiss is state shared beyond one test, so the test that clears
// it registers it again before it ends.
TEST(StreamFormat, NewWriterLeavesOnlyTheVersion)
{
    // 3100 is 0x0c1c, stored as a little-endian int: 1c 0c 00 00. The writer puts it there even
    // when the body writes nothing.
    EXPECT_EQ(written([](TOutStream&) {}), hex("1c0c0000"));
    EXPECT_EQ(readBack(written([](TOutStream&) {}), [](TInStream& in) { return in.getVersion(); }), 3100);
}

TEST(StreamFormat, PrimitivesAreLittleEndianWithoutPadding)
{
    // Each case is written to its own fresh stream, so its expected bytes start right after the
    // version and a failure in one cannot shift the next.
    struct Case {
        const char* name;
        std::function<void(TOutStream&)> write;
        const char* bytes;
    };
    // Numbers go low byte first, so -2 (0xfffffffe) becomes fe ff ff ff. Tags keep reading order:
    // 50 61 72 61 spells Para. A string is an int count of UTF-16 units followed by the units, two
    // bytes each, and a null string is just the count 0.
    const Case cases[] = {
        {"int", [](TOutStream& o) { o.writeInt(-2); }, "feffffff"},
        {"short", [](TOutStream& o) { o.writeShort(0x1234); }, "3412"},
        {"char", [](TOutStream& o) { o.writeChar('A'); }, "41"},
        {"booleans",
         [](TOutStream& o) {
             o.writeBoolean(true);
             o.writeBoolean(false);
         },
         "0100"},
        {"float", [](TOutStream& o) { o.writeFloat(1.0f); }, "0000803f"},
        {"double", [](TOutStream& o) { o.writeDouble(-2.0); }, "00000000000000c0"},
        {"qchar", [](TOutStream& o) { o.writeQChar(QChar(0x03B1)); }, "b103"},
        {"string", [](TOutStream& o) { o.writeQString(QStringLiteral("a\u00e9")); }, "020000006100e900"},
        {"null string", [](TOutStream& o) { o.writeQString(QString()); }, "00000000"},
        {"colour drops alpha", [](TOutStream& o) { o.writeColor(QColor(1, 2, 3, 4)); }, "010203"},
        {"tag", [](TOutStream& o) { o.writeTypeDescriptor(gTagPara); }, "50617261"},
        {"identity", [](TOutStream& o) { o.writeIdentity(0x0102030405060708ull); }, "0807060504030201"},
        {"null subscriber link", [](TOutStream& o) { o.writeSubscriberLink(nullptr); }, "0000000000000000"},
    };
    // Both sides are compared as hex text, so a failure prints readable digits instead of raw
    // bytes.
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write).mid(4).toHex(), QByteArray(c.bytes)) << c.name;
}

TEST(StreamFormat, PrimitivesRoundTrip)
{
    // The last character lies outside the basic plane and takes two UTF-16 units, so this string
    // has five units for four characters. It checks that a surrogate pair survives the trip.
    const QString text = QStringLiteral("x\u2202y\U0001D400");
    const QByteArray bytes = written([&](TOutStream& o) {
        o.writeInt(std::numeric_limits<int>::min());
        o.writeShort(-7);
        o.writeChar('\xff');
        o.writeFloat(3.5f);
        // NaN is unequal to itself, so the reading side has to test it with isnan instead of
        // comparing values.
        o.writeDouble(std::nan(""));
        o.writeQChar(QChar(0xFFFF));
        o.writeQString(text);
        o.writeQString(QStringLiteral(""));
        o.writeColor(QColor(10, 20, 30, 0));
        o.writeTypeDescriptor(TTypeDescriptor("para"));
    });
    // The format carries no type marks between primitives, so the reads must follow the writes in
    // type and order. One wrong width would shift every value after it.
    readBack(bytes, [&](TInStream& in) {
        EXPECT_EQ(in.readInt(), std::numeric_limits<int>::min());
        EXPECT_EQ(in.readShort(), -7);
        EXPECT_EQ(in.readChar(), '\xff');
        EXPECT_EQ(in.readFloat(), 3.5f);
        EXPECT_TRUE(std::isnan(in.readDouble()));
        EXPECT_EQ(in.readQChar(), QChar(0xFFFF));
        EXPECT_EQ(in.readQString(), text);
        // isEmpty() holds for null and empty strings alike, so this does not demand that the
        // reader tell the two apart.
        EXPECT_TRUE(in.readQString().isEmpty());
        const QColor c = in.readColor();
        EXPECT_EQ(c, QColor(10, 20, 30));
        // The colour went out with alpha 0. Only red, green and blue are stored, so it comes back
        // fully opaque.
        EXPECT_EQ(c.alpha(), 255);
        EXPECT_EQ(in.readTypeDescriptor(), TTypeDescriptor("para"));
        // Nothing may remain once the last value is read, which shows that the widths read add up
        // to the widths written.
        EXPECT_EQ(in.bytesLeft(), 0);
        return 0;
    });
}

TEST(StreamFormat, AnyNonZeroByteReadsAsTrue)
{
    // The four body bytes are 00, 01, 02 and ff, one for each read below. The writer itself
    // produces just 00 and 01, so the other two have to be built by hand.
    readBack(hex("1c0c0000"
                 "000102ff"),
             [](TInStream& in) {
                 EXPECT_FALSE(in.readBoolean());
                 EXPECT_TRUE(in.readBoolean());
                 EXPECT_TRUE(in.readBoolean());
                 EXPECT_TRUE(in.readBoolean());
                 return 0;
             });
}

TEST(StreamFormat, ElementIsFramedByTagAndBackPatchedLength)
{
    // The length field counts its own four bytes as well as the body: 4 + 10 = 14, hence 0e. It
    // stands before the body but is known only once the body is written, so it is filled in
    // afterwards.
    RawElement e(QByteArray("0123456789"));
    const QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&e);
        o.endGroup();
    });
    // In order: the version, the group count 1, the tag TRaw, the length 14, then the ten body
    // bytes as they were given.
    EXPECT_EQ(bytes.toHex(), (hex("1c0c0000"
                                  "01000000"
                                  "54526177"
                                  "0e000000")
                              + "0123456789")
                                 .toHex());
}

TEST(StreamFormat, GroupsCountOnlyTheirOwnLevel)
{
    // A group without elements still stores its count, so a reader can call readGroupLength()
    // without a special case.
    EXPECT_EQ(written([](TOutStream& o) {
                  o.startGroup();
                  o.endGroup();
              }).mid(4),
              hex("00000000"));

    // The inner groups own these raw elements and the outer group owns the inner ones, so the
    // destructor of outer frees the whole tree. shared stays on the stack because RefElement does
    // not free a target it was constructed with.
    auto* inner1 = new GroupElement({new RawElement("a"), new RawElement("b"), new RawElement("c")});
    auto* inner2 = new GroupElement({new RawElement("d")});
    GroupElement outer({inner1, inner2});
    RawElement shared("s");
    RefElement byRef(&shared);
    // writeTo() is called directly, so the outer group has no tag or length and its count sits
    // right after the version. That count is 2, although the tree holds four more elements one
    // level down.
    const QByteArray bytes = written([&](TOutStream& o) { outer.writeTo(&o); });
    EXPECT_EQ(bytes.mid(4, 4), hex("02000000"));

    // An element written by reference inside a group is not one of its elements.
    const QByteArray withRef = written([&](TOutStream& o) {
        // The target is referred to twice here, once inside the body of byRef and once directly in
        // the group. Only byRef goes through writeElement() at this level, so the count is 1.
        o.startGroup();
        o.writeElement(&byRef);
        o.writeReference(&shared);
        o.endGroup();
    });
    EXPECT_EQ(withRef.mid(4, 4), hex("01000000"));

    // The bytes hold no envelope for the outer group, so the lambda makes the object itself and
    // lets readFrom() fill it. The inner groups do have envelopes and are made by the factory from
    // their tags.
    Owned back(readBack(bytes, [](TInStream& in) {
        auto* g = new GroupElement;
        g->readFrom(&in);
        return g;
    }));
    auto* g = static_cast<GroupElement*>(back.get());
    // The size is asserted, not just expected, because the next lines index into the children and
    // would run past the end of a shorter vector.
    ASSERT_EQ(g->children_.size(), 2u);
    EXPECT_EQ(static_cast<GroupElement*>(g->children_[0])->children_.size(), 3u);
    EXPECT_EQ(static_cast<RawElement*>(static_cast<GroupElement*>(g->children_[1])->children_[0])->body_,
              "d");
}

TEST(StreamFormat, SharedReferencesAreWrittenOnceAndReadAsOneObject)
{
    StringElement target(QStringLiteral("label"));
    const QByteArray bytes = written([&](TOutStream& o) {
        o.writeReference(&target);
        o.writeReference(&target);
        o.writeReference(nullptr);
    });
    // id 1 with the framed element, then the bare id, then 0 for null.
    EXPECT_EQ(bytes.mid(4).toHex(), (hex("01000000"
                                         "54537472"
                                         "12000000"
                                         "05000000")
                                     + QByteArray("l\0a\0b\0e\0l\0", 10)
                                     + hex("01000000"
                                           "00000000"))
                                        .toHex());

    readBack(bytes, [](TInStream& in) {
        // The first read builds the element and hands it to the caller, so it goes into Owned. The
        // second finds the same object by its number, and wrapping that pointer as well would free
        // it twice.
        Owned first(in.readReference());
        EElement* second = in.readReference();
        EXPECT_EQ(first.get(), second);
        EXPECT_EQ(static_cast<StringElement*>(second)->text_, "label");
        EXPECT_EQ(in.readReference(), nullptr);
        return 0;
    });
}

TEST(StreamFormat, UnknownTagBecomesMissingMarkerAndTheRestSurvives)
{
    // A hand-built group: known, unknown ("Zzzz" with a 6-byte body), known.
    const QByteArray bytes = hex("1c0c0000"
                                 "03000000"
                                 "54526177"
                                 "05000000"
                                 "41"
                                 "5a7a7a7a"
                                 "0a000000"
                                 "010203040506"
                                 "54526177"
                                 "05000000"
                                 "42");
    // The unknown length 0x0a is 10, four bytes for itself and six of body. The reader needs that
    // length to step over content it cannot interpret and reach the third element.
    Owned g(readBack(bytes, [](TInStream& in) {
        auto* group = new GroupElement;
        group->readFrom(&in);
        // This runs while the stream is still open and shows that the unknown body was consumed
        // and not left behind.
        EXPECT_EQ(in.bytesLeft(), 0);
        return group;
    }));
    auto& children = static_cast<GroupElement*>(g.get())->children_;
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(static_cast<RawElement*>(children[0])->body_, "A");
    // The marker takes the unknown element's slot, so the count stays 3 and the later sibling
    // keeps its index.
    EXPECT_EQ(children[1]->variety(), gTagMiss);
    EXPECT_NE(dynamic_cast<MissingMarker*>(children[1]), nullptr);
    EXPECT_EQ(static_cast<RawElement*>(children[2])->body_, "B");

    // Written again, the marker is "Miss" with an empty body.
    EXPECT_EQ(written([&](TOutStream& o) {
                  o.startGroup();
                  o.writeElement(children[1]);
                  o.endGroup();
              }).mid(8),
              hex("4d697373"
                  "04000000"));
}

// Without the marker's class the reader has nothing to keep the lost
// element's place: it reports damage instead of answering null.
TEST(StreamFormat, UnknownTagWithoutAMarkerClassThrows)
{
    const QByteArray bytes = hex("1c0c0000"
                                 "01000000"
                                 "5a7a7a7a"
                                 "0a000000"
                                 "010203040506");
    // This replaces the maker in a registry that outlives the test. The test factory answers null
    // for Zzzz too, so with no maker for the marker the reader has nothing to build.
    TEditorFactory::registerMaker(gTagMiss, nullptr);
    EXPECT_THROW(readBack(bytes,
                          [](TInStream& in) {
                              auto* group = new GroupElement;
                              // The group belongs to this lambda until it is returned. It is freed
                              // when reading fails, and the bare throw passes the same exception
                              // on, so its type can still be checked outside.
                              try {
                                  group->readFrom(&in);
                              } catch (...) {
                                  group->free();
                                  throw;
                              }
                              return group;
                          }),
                 TIOException);
    // Tests that run later in the same process need the marker again. EXPECT_THROW does not leave
    // the test when it fails, so this line is reached in that case too.
    MissingMarker::registerMaker();
}

TEST(StreamFormat, ElementReadingLessThanItsLengthIsFollowedCorrectly)
{
    // A string element whose body carries 3 extra bytes its reader ignores.
    const QByteArray bytes = hex("1c0c0000"
                                 "54537472"
                                 "0d000000"
                                 "01000000"
                                 "7800"
                                 "aabbcc"
                                 "07000000");
    readBack(bytes, [](TInStream& in) {
        Owned e(in.readElement());
        EXPECT_EQ(static_cast<StringElement*>(e.get())->text_, "x");
        // Getting 7 shows that readElement() moved on to the end given by the length. Continuing
        // where the element stopped would take aa bb cc 07 as the int instead.
        EXPECT_EQ(in.readInt(), 7);
        return 0;
    });
}

TEST(StreamFormat, ParagraphIdsAreKeptForFilesOnly)
{
    ParaIdElement p(42);
    const QByteArray bytes = written([&](TOutStream& o) {
        o.writeReference(&p);
        o.writeInt(9);
    });
    // keep is passed to readBack() as keepIds. readBack() takes the bytes by value, so both turns
    // start from the same unread data.
    for (bool keep : {true, false}) {
        readBack(
            bytes,
            [&](TInStream& in) {
                Owned e(in.readReference());
                EXPECT_EQ(static_cast<ParaIdElement*>(e.get())->id_, keep ? 42 : 0) << keep;
                EXPECT_EQ(in.readInt(), 9) << "the id's four bytes are consumed either way";
                return 0;
            },
            keep);
    }
}

TEST(StreamFormat, PicturesCarryTheirOwnEnd)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    // No length is written between the pictures and the int, so each picture read has to stop
    // exactly at its own last byte for 77 to come out right.
    const QByteArray bytes = written([&](TOutStream& o) {
        o.writePixmap(QPixmap::fromImage(image));
        o.writePixmap(QPixmap());
        o.writeInt(77);
    });
    readBack(bytes, [&](TInStream& in) {
        const QPixmap first = in.readPixmap();
        EXPECT_EQ(first.size(), QSize(3, 2));
        EXPECT_EQ(first.toImage().pixelColor(1, 1), QColor(200, 10, 10));
        // A null picture is stored so that the reader stays in step.
        in.readPixmap();
        EXPECT_EQ(in.readInt(), 77);
        return 0;
    });
}

TEST(StreamFormat, PublisherIdentitiesAreNumbersLocalToTheStream)
{
    PubElement a, b;
    const QByteArray bytes = written([&](TOutStream& o) {
        // A number is given at the first mention, whether that is a link or the publisher itself.
        // The link to b comes first, so b is 1 and a is 2, and the later mentions repeat those
        // numbers in eight bytes each.
        o.writeSubscriberLink(&b);
        o.writePublisherID(&a);
        o.writePublisherID(&b);
        o.writeSubscriberLink(&a);
    });
    EXPECT_EQ(bytes.mid(4).toHex(), hex("0100000000000000"
                                        "0200000000000000"
                                        "0100000000000000"
                                        "0200000000000000")
                                        .toHex());
}

TEST(StreamFormat, CountingStreamMeasuresExactlyWhatABufferReceives)
{
    // The elements are built inside the lambda, so each run starts from fresh objects and the
    // counter and the buffer receive the same content. The mix covers nested envelopes, a repeated
    // reference and a string of 10000 bytes.
    auto payload = [](TOutStream& o) {
        GroupElement g({new RawElement("abc"), new GroupElement({new StringElement("xyz")})});
        StringElement s("shared");
        o.startGroup();
        o.writeElement(&g);
        o.endGroup();
        o.writeReference(&s);
        o.writeReference(&s);
        o.writeQString(QString(5000, QChar('q')));
    };
    TCountingStream counter;
    ASSERT_TRUE(counter.open(QIODevice::ReadWrite));
    // The device was asked for ReadWrite but reports WriteOnly, since it keeps a count and has no
    // data to give back.
    EXPECT_EQ(counter.openMode(), QIODevice::WriteOnly);
    {
        // The writer is destroyed before the size is read, just as in written(), so both totals
        // are taken at the same point.
        TOutStream out(&counter);
        payload(out);
    }
    EXPECT_EQ(counter.size(), written(payload).size());
    // Filling in counts and lengths seeks backwards, so this checks that the position has returned
    // to the end and that overwritten bytes are not counted twice.
    EXPECT_EQ(counter.pos(), counter.size());
    // Seeking past the end extends the size to the new position, here by 10, without a write.
    counter.seek(counter.size() + 10);
    EXPECT_EQ(counter.size(), written(payload).size() + 10);
    counter.reset();
    EXPECT_EQ(counter.pos(), 0);
}

TEST(StreamFormat, BackPatchingWorksAcrossLargeBodies)
{
    // Bodies past the writer's memory threshold are patched on the device.
    GroupElement g({new StringElement(QString(1 << 20, QChar('z'))), new RawElement("end")});
    const QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&g);
        o.endGroup();
    });
    // The outer count is read by hand because the lambda wrote that group itself. readElement()
    // then takes the envelope of g.
    Owned back(readBack(bytes, [](TInStream& in) {
        EXPECT_EQ(in.readGroupLength(), 1);
        return in.readElement();
    }));
    auto& children = static_cast<GroupElement*>(back.get())->children_;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(static_cast<StringElement*>(children[0])->text_.size(), 1 << 20);
    EXPECT_EQ(static_cast<RawElement*>(children[1])->body_, "end");
}

TEST(StreamFormat, DeviceIsUsableBetweenTopLevelWrites)
{
    // Top-level code (a file's end blocks) back-patches on the device itself.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer stays open while the device is moved underneath it, so each top-level write
        // must already be on the device when pos() is read.
        TOutStream out(&buffer);
        // The version is already written, so a is 4. The placeholder int and the string take 4 + 4
        // + 4 bytes, which makes b 16 and the patched value 12, or 0c. The placeholder counts
        // itself.
        const qint64 a = buffer.pos();
        out.writeInt(0);
        out.writeQString("ab");
        const qint64 b = buffer.pos();
        buffer.seek(a);
        out.writeInt(int(b - a));
        // Without going back to b, the 5 would land at offset 8 and overwrite the string's
        // character count.
        buffer.seek(b);
        out.writeInt(5);
    }
    EXPECT_EQ(bytes.toHex(), hex("1c0c0000"
                                 "0c000000"
                                 "02000000"
                                 "61006200"
                                 "05000000")
                                 .toHex());
}
