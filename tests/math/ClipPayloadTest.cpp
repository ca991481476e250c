// The "Grid" and "Deri" payloads: their bodies through the stream, their size
// information, their plain-text flavour, what they can be converted to, and
// the refusal of damaged or empty bodies.
#include "MathTestSupport.h"

#include "framework/TExtendedClipDescriptor.h"
#include "framework/TIOException.h"
#include "framework/TResolver.h"
#include "math/Delta.h"
#include "math/EDerivClipData.h"
#include "math/EGridClipData.h"
#include "math/MMatrix.h"
#include "math/PartialDerivative.h"

#include <QtEndian>

using namespace mathtest;

namespace {

// Sends clipboard payloads through an in-memory stream and checks what comes out and what it can
// become. payloadBytes() calls the payload's own writeTo(), so the bytes are the version followed
// by the bare body, and readPayload() does the reverse. Converting a payload to a grid or
// derivative empties it on success, which is why the tests look at its size afterwards.
QByteArray payloadBytes(TClipData* data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TOutStream out(&buffer);
        data->writeTo(&out);
    }
    return bytes;
}

template <class P>
std::unique_ptr<P> readPayload(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The second argument turns off keeping paragraph ids, so the body is read as pasted content
    // and not as a file.
    TInStream in(&buffer, false);
    // readFrom() may throw on a damaged body, and the unique_ptr then frees the half-read payload.
    auto payload = std::make_unique<P>();
    payload->readFrom(&in);
    return payload;
}

QString plain(TClipData* data)
{
    TextStream out;
    data->writeToText(&out);
    return out.getText();
}

} // namespace

class ClipPayloads : public MathFixture {};

TEST_F(ClipPayloads, GridRowsTravelAsColumnsAndRebuildAMatrix)
{
    MMatrix m(2, 2);
    // getList() takes the column first. The letter is 'a' + 2 * r + c, so the rows read a b and c
    // d, while the payload lists columns and gives [a,c][b,d].
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            m.getList(c, r)->appendElement(mathChar(QString(QChar('a' + 2 * r + c))));
    TResolver resolver;
    EGridClipData payload(m.duplicateRows(0, 2, &resolver), gTagMatr);
    EXPECT_EQ(plain(&payload), "[a,c][b,d]");
    TExtendedClipDescriptor info;
    payload.getExtendedInfo(gTagGrid, info);
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.rows, 2);
    EXPECT_EQ(info.columns, 2);
    EXPECT_TRUE(payload.canConvertTo(gTagGrid));

    QByteArray bytes = payloadBytes(&payload);
    expectGolden(bytes, "Grid-payload.bin");
    auto read = readPayload<EGridClipData>(bytes);
    EXPECT_EQ(read->getSourceKind(), gTagMatr);
    // Writing the payload again must give identical bytes, which covers fields that have no check
    // of their own here.
    EXPECT_EQ(payloadBytes(read.get()), bytes);

    std::unique_ptr<MGrid> grid(read->convertToGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->variety(), gTagMatr);
    EXPECT_EQ(text(grid.get()), "[[a,b],[c,d]]");
    // The columns have moved into the new grid, so the payload holds none and cannot supply a
    // second one.
    EXPECT_EQ(read->getSize(), 0);
}

TEST_F(ClipPayloads, GridKindsThatCannotBeRebuiltAreNotOfferedAsText)
{
    for (TTypeDescriptor kind : {gTagTbl2, gTagEqnS, gTagSplF, gTagMatr}) {
        EGridClipData payload({new Column(nullptr, 1)}, kind);
        // Only the kinds that can be rebuilt are offered to running text.
        EXPECT_EQ(payload.canConvertTo(gTagText), kind == gTagMatr);
        EXPECT_EQ(payload.canConvertTo(gTagDocu), kind == gTagMatr);
        if (kind != gTagMatr)
            EXPECT_EQ(payload.convertTo(gTagText), nullptr);
        // For a kind that cannot be rebuilt the answer is null, and the payload keeps its one
        // column.
        std::unique_ptr<MGrid> grid(payload.convertToGrid());
        EXPECT_EQ(grid != nullptr, kind == gTagMatr);
        if (!grid)
            EXPECT_EQ(payload.getSize(), 1);
    }
    EGridClipData empty;
    EXPECT_EQ(empty.convertToGrid(), nullptr);
}

TEST_F(ClipPayloads, RaggedOrEmptyGridPayloadsAreRefused)
{
    // The columns have 2 rows and 1 row, which cannot form a rectangle. Writing accepts this and
    // the reader refuses it.
    EGridClipData ragged({new Column(nullptr, 2), new Column(nullptr, 1)}, gTagMatr);
    EXPECT_THROW(readPayload<EGridClipData>(payloadBytes(&ragged)), TIOException);
    // One column with zero rows is refused as well, although the column count is not zero.
    EGridClipData hollow({new Column(nullptr, 0)}, gTagMatr);
    EXPECT_THROW(readPayload<EGridClipData>(payloadBytes(&hollow)), TIOException);
    QByteArray huge = payloadBytes(&ragged);
    // This overwrites the four bytes at offset 8, four past the version, with 2147483647. The
    // reader has to answer with TIOException here as well.
    qToLittleEndian<qint32>(0x7fffffff, huge.data() + 8);
    EXPECT_THROW(readPayload<EGridClipData>(huge), TIOException);
}

TEST_F(ClipPayloads, DeltasTravelAndBecomeADerivative)
{
    // The first delta has no power and prints as d x, the second prints as d^2 y, and the plain
    // text joins them without a separator.
    EDerivClipData payload({new PartialDelta(L("x"), nullptr), new PartialDelta(L("y"), L("2"))});
    EXPECT_EQ(plain(&payload), "d xd^2 y");
    QByteArray bytes = payloadBytes(&payload);
    expectGolden(bytes, "Deri-payload.bin");
    auto read = readPayload<EDerivClipData>(bytes);
    EXPECT_EQ(read->getSize(), 2);
    std::unique_ptr<PartialDerivative> d(read->convertToDerivative());
    ASSERT_NE(d, nullptr);
    // The count is of deltas, not of the total order, so x and y squared give 2 and not 3. Indexes
    // start at 0, so delta 1 is the y.
    EXPECT_EQ(d->getDerivCount(), 2);
    EXPECT_EQ(d->getDelta(1)->getPowerName(), "2");
    EXPECT_EQ(read->getSize(), 0);

    EDerivClipData none;
    EXPECT_EQ(none.convertToDerivative(), nullptr);
    EXPECT_FALSE(none.canConvertTo(gTagText));
    // An empty payload can be written, but reading its bytes fails.
    EXPECT_THROW(readPayload<EDerivClipData>(payloadBytes(&none)), TIOException);
}
