// Derivatives: the value of a delta's power, the total order of a partial
// derivative, storage under "TDer" and "PDer", refusal of a stored partial
// derivative without deltas, and the text forms of fresh copies.
#include "MathTestSupport.h"

#include "framework/TResolver.h"
#include "math/Delta.h"
#include "math/Fraction.h"
#include "math/PartialDerivative.h"
#include "math/TotalDerivative.h"

#include <QtEndian>

using namespace mathtest;

class Derivatives : public MathFixture {};

TEST_F(Derivatives, PowerValueCountsOnlyWholeNumbers)
{
    // An empty power counts as 1, as a plain delta is of first order. Whatever is not entirely a
    // number that fits gives 0: a letter, "2n", a fraction or too many digits. A result of 0 can
    // therefore also mean that the power is not a number.
    struct Case {
        ECompList* power;
        int value;
    } cases[] = {
        {L(""), 1},
        {L("2"), 2},
        {L("12"), 12},
        {L("0"), 0},
        {L("n"), 0},
        {L("2n"), 0},
        {L({new Fraction(L("1"), L("2"))}), 0},
        {L("99999999999"), 0},
    };
    for (auto const& c : cases) {
        PartialDelta d(L("x"), c.power);
        EXPECT_EQ(d.getPowerValue(), c.value) << c.power->stringForm().toStdString();
    }
}

TEST_F(Derivatives, TotalOrderSumsNumbersAndNamesTheRest)
{
    using P = std::vector<std::pair<QString, bool>>;
    // The flag marks an empty power, which adds 1. Numbers are summed first and the other powers
    // follow as text, so "2" and "n" give "2 + n". A sum of 0 is left out when names follow, but
    // stands alone for two zeros. A number too large to read is treated like a name, hence "1 +
    // 99999999999".
    struct Case {
        P powers;
        char const* order;
    } cases[] = {
        {{{"2", false}, {"", true}}, "3"},       {{{"", true}, {"", true}}, "2"},
        {{{"2", false}, {"n", false}}, "2 + n"}, {{{"n", false}, {"m", false}}, "n + m"},
        {{{"", true}, {"n", false}}, "1 + n"},   {{{"0", false}, {"", true}}, "1"},
        {{{"0", false}, {"0", false}}, "0"},     {{{"99999999999", false}, {"", true}}, "1 + 99999999999"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(PartialDerivative::totalOrderOf(c.powers), QString::fromLatin1(c.order)) << c.order;
}

TEST_F(Derivatives, StoredFormsReadBackAndCopiesWriteTheirOrder)
{
    std::unique_ptr<TotalDerivative> total(new TotalDerivative(L("f"), new TotalDelta(L("x"), L("2"))));
    auto* partial = new PartialDerivative(L("g"), new PartialDelta(L("x"), L("2")));
    partial->addDerivative(1, new PartialDelta(L("y"), L("n")));
    // The holder takes over the derivative only after its second delta is added. The raw pointer
    // stays valid for the table below because the holder outlives it.
    std::unique_ptr<PartialDerivative> holder(partial);
    struct Case {
        char const* name;
        EStructComp* d;
        char const* text;
    } cases[] = {
        {"TDer", total.get(), "d^2 f/d^2 x"},
        {"PDer", partial, "d^2 + n g/d^2 xd^n y"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = store(c.d);
        expectGolden(bytes, QString::fromLatin1(c.name) + ".bin");
        std::unique_ptr<EElement> read = load(bytes);
        ASSERT_EQ(read->variety(), c.d->variety());
        EXPECT_EQ(store(read.get()), bytes);
        // The copy is made from the original, which has not been laid out either, so its order has
        // to be worked out from the deltas when the text is written.
        TResolver resolver;
        std::unique_ptr<EElement> copy(c.d->clone(&resolver));
        // Never laid out, the copy still writes its order.
        EXPECT_EQ(text(copy.get()), QString::fromLatin1(c.text));
    }
}

TEST_F(Derivatives, PartialDerivativeKeepsAtLeastOneDelta)
{
    PartialDerivative d(L("f"), new PartialDelta(L("x"), nullptr));
    // Taking out the only delta is refused as a whole: the result is empty and nothing has
    // changed.
    EXPECT_TRUE(d.removeDeltas(0, 1).empty());
    EXPECT_EQ(d.getDerivCount(), 1);

    // A stored count of 0 is damage: the reader leaves a missing marker.
    QByteArray bytes = store(&d);
    // The body ends with the two-byte count and the delta's two empty lists of four bytes each, so
    // the count starts 10 bytes before the end. For 60 bytes that is offset 50.
    int countAt = bytes.size() - 2 * 4 - 2; // before two empty list bodies of the delta
    QByteArray none = bytes.left(countAt) + QByteArray::fromHex("0000");
    // The length field at offset 8 counts from its own first byte, hence the total less 8. It has
    // to fit the shortened body so that the count of 0 is the only damage the reader meets.
    qToLittleEndian<qint32>(qint32(none.size() - 8), none.data() + 8);
    EXPECT_EQ(load(none)->variety(), gTagMiss);

    d.addDerivative(1, new PartialDelta(L("y"), nullptr));
    // With two deltas the same call succeeds. The removed delta now belongs to the caller, which
    // is why it is deleted at the end of the test.
    std::vector<PartialDelta*> cut = d.removeDeltas(0, 1);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(d.getDerivCount(), 1);
    EXPECT_EQ(d.getDelta(0)->getVariable()->stringForm(), "y");
    delete cut[0];
}

TEST_F(Derivatives, LaTeXAndLayout)
{
    PartialDerivative d(L("f"), new PartialDelta(L("x"), nullptr));
    EXPECT_EQ(tex(&d), "\\frac{\\partial f}{\\partial x  }");
    TotalDerivative op;
    // The code depends on whether there is an argument: without one the derivative is an operator
    // waiting for its operand, and with one it is a complete term.
    EXPECT_EQ(op.getLexemeCode(), 3);
    TotalDerivative full(L("f"), nullptr);
    EXPECT_EQ(full.getLexemeCode(), 11);
    Canvas canvas;
    d.addDerivative(1, new PartialDelta(L("y"), L("2")));
    canvas.place(&d, QPoint(20, 100));
    // The power over the derivative is filled in from the deltas: x has no power and counts 1, y
    // counts 2, which makes 3.
    EXPECT_EQ(d.getTotalPower()->stringForm(), "3");
    // The deltas stand side by side in their order and share one baseline, which lies below that
    // of the derivative at 100.
    EXPECT_LT(d.getDelta(0)->getBasepoint().x(), d.getDelta(1)->getBasepoint().x());
    EXPECT_EQ(d.getDelta(0)->getBasepoint().y(), d.getDelta(1)->getBasepoint().y());
    EXPECT_GT(d.getDelta(0)->getBasepoint().y(), 100);
}
