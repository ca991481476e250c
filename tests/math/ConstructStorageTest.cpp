// Every construct stores its body under its tag byte for byte as the golden
// file says, reads back into the same class with the same slots and fields,
// and copies completely.
#include "MathTestSupport.h"

#include "document/MissingMarker.h"
#include "framework/TResolver.h"
#include "math/BoundedSymbol.h"
#include "math/ECalculationPlaceholder.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"

#include <QtEndian>
#include <functional>

using namespace mathtest;

namespace {

// One row for the storage and copy tests. The name doubles as the golden file's name and so must
// be unique, which is why variants carry a suffix such as "Frac-linear". The construct comes from
// a factory, as both tests need a fresh object that they own, and the text is UTF-8.
struct Case {
    char const* name;
    std::function<EStructComp*()> make;
    char const* text;
};

// A construct belongs here once for every form that stores differently, for example a root with
// and without an index. A new row also needs its golden file.
std::vector<Case> cases()
{
    return {
        {"Mark", [] { return new MathMarker(L("a+b")); }, "a+b"},
        {"Frac", [] { return new Fraction(L("a+b"), L("2")); }, "(a+b)/2"},
        {"Frac-linear",
         [] {
             auto* f = new Fraction(L("x"), L("y z"));
             f->setFormat(Fraction::kLinear);
             return f;
         },
         "x/(y z)"},
        {"Expo", [] { return new Exponent(L("n+1")); }, "^(n+1)"},
        {"Subs", [] { return new Subscript(L("ij")); }, "_ij"},
        {"OBar", [] { return new Overbar(L("z")); }, "Conjugate(z)"},
        {"Prim", [] { return new PrimeMarker(QChar(0x2032)); }, "\u2032"},
        {"Prim-double", [] { return new PrimeMarker(QChar(0x2033)); }, "\u2033"},
        {"OScr", [] { return new Overscript(L("v"), QChar(0x21C0)); }, "v\u21c0"},
        {"Inte", [] { return new Integral(L("x^2"), L("x"), L("1"), L("0")); }, "I_(0)^(1) x^2 dx"},
        {"Inte-indefinite", [] { return new Integral(L("f"), L("t")); }, "I f dt"},
        {"Summ", [] { return new Summation(L("n"), L("i=1")); }, "Sigma_(i=1)^(n) "},
        {"Prod", [] { return new Product(L("k"), L("j=0")); }, "Pi_(j=0)^(k) "},
        {"Radi", [] { return new SquareRoot(L("x+1"), L("3")); }, "(x+1)^(1/3)"},
        {"Radi-square", [] { return new SquareRoot(L("x+1"), nullptr); }, "sqrt(x+1)"},
        {"Limi", [] { return new Limit(L(QStringLiteral("x\u21920"))); }, "lim_(x\u21920) "},
        {"Miss", [] { return new MissingMarker(); }, "missing"},
        {"Nested",
         [] {
             return new Fraction(
                 L({new SquareRoot(L({new Fraction(L("1"), L({new Exponent(L("2"))}))}), nullptr)}), L("k"));
         },
         "sqrt(1/^2)/k"},
    };
}

} // namespace

class ConstructStorage : public MathFixture {};

// Storing, reading and storing again must give identical bytes. The golden file catches a changed
// format, and the second store catches a field that is written but not read back.
TEST_F(ConstructStorage, BodiesMatchGoldenFilesAndReadBackUnchanged)
{
    for (Case const& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EStructComp> original(c.make());
        QByteArray bytes = store(original.get());
        expectGolden(bytes, QString::fromLatin1(c.name) + ".bin");
        std::unique_ptr<EElement> read = load(bytes);
        // This stops the whole test at the first wrong class, so the cases after it are not run.
        ASSERT_EQ(read->variety(), original->variety());
        EXPECT_EQ(store(read.get()), bytes);
        EXPECT_EQ(text(read.get()), QString::fromUtf8(c.text));
    }
}

TEST_F(ConstructStorage, CopiesKeepEverySlotAndField)
{
    for (Case const& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EStructComp> original(c.make());
        TResolver resolver;
        std::unique_ptr<EElement> copy(original->clone(&resolver));
        EXPECT_EQ(copy->variety(), original->variety());
        EXPECT_EQ(store(copy.get()), store(original.get()));
        auto* s = static_cast<EStructComp*>(copy.get());
        // Equal bytes cannot show a slot that still points to the original as its parent, so the
        // parent of each slot is compared with the copy itself. The cast gives both pointers the
        // same type.
        for (int i = 0; i < s->getComponentListCount(); ++i)
            EXPECT_EQ(s->getComponentList(i)->getParent(), static_cast<EContainer*>(s));
    }
}

TEST_F(ConstructStorage, OldBodiesWithoutFormatOrNameKeepTheirDefaults)
{
    // A fraction body of version 2100: two empty slots and no format short.
    Fraction probe;
    QByteArray bytes = store(&probe);
    // Patch the version (first four bytes) to 2100 and drop the trailing short;
    // fix the element length that follows the tag.
    QByteArray old = bytes;
    // The bytes are little-endian: 0x34 + 0x08 * 256 = 52 + 2048 = 2100.
    old.replace(0, 4, QByteArray::fromHex("34080000"));
    old.chop(2);
    // The stored element starts with four bytes of version and four of tag, so the length sits at
    // offset 8. It still counts the two bytes just chopped off and has to shrink by 2 to match the
    // body.
    qint32 length = qFromLittleEndian<qint32>(old.constData() + 8);
    qToLittleEndian<qint32>(length - 2, old.data() + 8);
    std::unique_ptr<EElement> read = load(old);
    ASSERT_EQ(read->variety(), gTagFrac);
    // With no format short to read, the fraction has to end up with the value a paragraph decides,
    // rather than a fixed layout.
    EXPECT_EQ(static_cast<Fraction*>(read.get())->getFormat(), Fraction::kByParagraph);
}

// A calculation still under way is not kept in a file. The live placeholder shows "Calculation",
// but its stored form carries the tag of a missing marker, so a reader gets an element of another
// class.
TEST_F(ConstructStorage, PendingCalculationReadsBackAsMissingMarker)
{
    ECalculationPlaceholder placeholder(nullptr);
    std::unique_ptr<EElement> read = load(store(&placeholder));
    EXPECT_EQ(read->variety(), gTagMiss);
    EXPECT_EQ(text(&placeholder), "Calculation");
}
