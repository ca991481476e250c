// Stream throughput against memcpy of the same bytes, measured in the same
// run: one million small tagged elements in a group, and 100 MB of UTF-16
// strings, written and read through a QBuffer over a pre-reserved byte array.
// The "x_memcpy" counter is the ratio to a plain copy (goal: within 3x).
#include "framework/EElement.h"
#include "framework/TElementFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {
// Writer and reader meet on this tag: variety() answers it and SmallFactory compares against it.
constexpr TTypeDescriptor kSmall("BSml");
constexpr int kElements = 1000000;
// 1 << 20 is 1,048,576 units of two bytes, or 2,097,152 bytes a string; fifty of them make
// 104,857,600 bytes.
constexpr int kStringUnits = 1 << 20; // 2 MB per string
constexpr int kStrings = 50;          // 100 MB in all

class SmallElement : public EElement {
public:
    EElement* clone(TResolver*) override { return new SmallElement; }
    TTypeDescriptor variety() const override { return kSmall; }
    // The int goes out before the short, and readFrom must take them in that same order, since
    // neither call names the field it handles.
    void writeTo(TOutStream* out) override
    {
        out->writeInt(value_);
        out->writeShort(style_);
    }
    void readFrom(TInStream* in) override
    {
        value_ = in->readInt();
        style_ = in->readShort();
    }
    int value_ = 0;
    short style_ = 3;
};

class SmallFactory : public TElementFactory {
public:
    // Makes a new element for the one tag used here and answers nullptr for others. The read loop
    // disposes of the element through free().
    EElement* makeElement(const TTypeDescriptor& tag) override
    {
        return tag == kSmall ? new SmallElement : nullptr;
    }
} gSmallFactory;

// The copy goes into a target that was already written once, so the baseline
// measures copying rather than the first touch of fresh pages.
double memcpySeconds(const QByteArray& source, QByteArray& target)
{
    // Runs on the first call and whenever the stream's size changes. The allocation and the first
    // copy come before the clock starts; later calls reuse the same target.
    if (target.size() != source.size()) {
        target = QByteArray(source.size(), Qt::Uninitialized);
        std::memcpy(target.data(), source.constData(), size_t(source.size()));
    }
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), source.constData(), size_t(source.size()));
    // Nothing reads the copied bytes, so without these two barriers the compiler could drop the
    // memcpy and the baseline would shrink to nothing.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeElements(QByteArray& bytes, std::vector<SmallElement>& elements)
{
    bytes.resize(0); // keeps the reserved capacity
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The stream is declared after the buffer it writes to, so it is destroyed first, while the
    // buffer still exists.
    TOutStream out(&buffer);
    out.startGroup();
    for (SmallElement& e : elements)
        out.writeElement(&e);
    out.endGroup();
}

void writeStrings(QByteArray& bytes, const QString& text)
{
    // Starting empty makes the final size that of one pass, which both the memcpy baseline and the
    // byte count rely on.
    bytes.resize(0);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TOutStream out(&buffer);
    for (int i = 0; i < kStrings; ++i)
        out.writeQString(text);
}

void BM_StreamWriteSmallElements(benchmark::State& state)
{
    std::vector<SmallElement> elements(kElements);
    QByteArray bytes;
    // Room for 16 bytes an element and 64 more, 16,000,064 in all, set aside before timing so that
    // growing the array does not count against the stream.
    bytes.reserve(kElements * 16 + 64);
    double streamSeconds = 0, copySeconds = 0;
    QByteArray copyTarget;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        writeElements(bytes, elements);
        streamSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The library's own timer spans the whole iteration, stream and copy together; these two
        // sums keep them apart for the ratio.
        copySeconds += memcpySeconds(bytes, copyTarget);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["x_memcpy"] = streamSeconds / copySeconds;
}

void BM_StreamReadSmallElements(benchmark::State& state)
{
    std::vector<SmallElement> elements(kElements);
    QByteArray bytes;
    bytes.reserve(kElements * 16 + 64);
    // Written once, outside the loop, so the timed part only reads.
    writeElements(bytes, elements);
    double streamSeconds = 0, copySeconds = 0;
    QByteArray copyTarget;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            TInStream in(&buffer, true);
            // The factory must be known to the stream before the first readElement, which needs it
            // to turn the tag into a SmallElement.
            in.addFactory(&gSmallFactory);
            const int n = in.readGroupLength();
            // Each element is let go as soon as it is read, so they do not pile up; the time
            // includes making and freeing them.
            for (int i = 0; i < n; ++i)
                in.readElement()->free();
        }
        streamSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        copySeconds += memcpySeconds(bytes, copyTarget);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["x_memcpy"] = streamSeconds / copySeconds;
}

void BM_StreamWriteStrings(benchmark::State& state)
{
    const QString text(kStringUnits, QChar(0x03B1));
    QByteArray bytes;
    // Two bytes a unit and 4 spare for each string, plus 64: 50 * 2,097,156 + 64 = 104,857,864
    // bytes, reserved before timing.
    bytes.reserve(kStrings * (kStringUnits * 2 + 4) + 64);
    double streamSeconds = 0, copySeconds = 0;
    QByteArray copyTarget;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        writeStrings(bytes, text);
        streamSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        copySeconds += memcpySeconds(bytes, copyTarget);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["x_memcpy"] = streamSeconds / copySeconds;
}

void BM_StreamReadStrings(benchmark::State& state)
{
    const QString text(kStringUnits, QChar(0x03B1));
    QByteArray bytes;
    bytes.reserve(kStrings * (kStringUnits * 2 + 4) + 64);
    writeStrings(bytes, text);
    double streamSeconds = 0, copySeconds = 0;
    QByteArray copyTarget;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            TInStream in(&buffer, true);
            // The strings are written without a group, so no count is read back: this loop must
            // use the same kStrings as writeStrings.
            for (int i = 0; i < kStrings; ++i)
                benchmark::DoNotOptimize(in.readQString());
        }
        streamSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        copySeconds += memcpySeconds(bytes, copyTarget);
    }
    // The product needs 64 bits: at about 100 MB a pass, 21 iterations already exceed the range of
    // a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["x_memcpy"] = streamSeconds / copySeconds;
}
} // namespace

// MinTime leaves the iteration count to the library, which may call the function again with a
// larger one; the sums are locals, so each call starts them from zero.
BENCHMARK(BM_StreamWriteSmallElements)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StreamReadSmallElements)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Enough iterations that the first touch of 100 MB does not decide the ratio.
BENCHMARK(BM_StreamWriteStrings)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StreamReadStrings)->Unit(benchmark::kMillisecond)->MinTime(2.0);
