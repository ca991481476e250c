// Drawings of legacy documents: a "Draw" component built byte by byte from
// the legacy layouts (settings, named variables, shape records with their
// 16-bit references, holder records, free labels) reads into the same model
// a current document would give; the legacy size is dropped, bare plot
// equations gain their left side, fixed vertices come without a label, and
// variable displays follow the variable whose legacy id they name. Damage
// inside the drawing makes it a missing-element marker and reading goes on
// after the record.
#include "document/ECompList.h"
#include "document/ELegacyComponents.h"
#include "document/MissingMarker.h"
#include "document/TLegacyInStream.h"
#include "drawing/editor/DVarDisplay.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertexHolders.h"
#include "mathmodel/DVariable.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"
#include "tests/support/LegacyBytes.h"

#include <QBuffer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

using namespace drawingtest;
using namespace legacy;

namespace {

// Builders of legacy drawing parts, after the layouts of each class.
LegacyBytes variable(int index, qint32 legacyId, double value, bool fixed)
{
    return LegacyBytes().i16(index).i32(legacyId).f64(value).i8(fixed ? 1 : 0);
}
LegacyBytes reference(int index)
{
    return LegacyBytes().i16(index);
}
// Visible, reserved, an unused short, x and y, no label, style and colour.
LegacyBytes vertexBody(const LegacyBytes& x, const LegacyBytes& y, int style = 1)
{
    return LegacyBytes().i8(1).i8(0).i16(0).add(x).add(y).i8(0).i16(style).raw(QByteArray(3, '\0'));
}
LegacyBytes labelBody(double cx, double cy, const LegacyBytes& list)
{
    return LegacyBytes().f64(cx).f64(cy).f64(0).f64(0).add(list);
}
// A shape record: id, length from the length field on, index, body.
LegacyBytes shapeRecord(const char* id, int index, const LegacyBytes& body, int lengthError = 0)
{
    LegacyBytes rest;
    rest.i16(index).add(body);
    return LegacyBytes().id(id).i32(4 + rest.bytes.size() + lengthError).add(rest);
}
LegacyBytes holderRecord(const char* id, const LegacyBytes& body)
{
    return LegacyBytes().record(id, body);
}

struct LegacyDrawing {
    LegacyBytes variables = LegacyBytes().i16(0);
    std::vector<LegacyBytes> shapes;
    std::vector<LegacyBytes> holders;
    std::vector<LegacyBytes> labels;
    // The stored counts, where they are not the records'.
    std::optional<qint64> shapeCount;
    std::optional<qint64> holderCount;
    std::optional<qint64> labelCount;

    LegacyBytes body() const
    {
        LegacyBytes b;
        // View: logical origin, model origin, a scale that is not used.
        b.i32(0).i32(0).f64(-7.2).f64(5.76).f64(1.0);
        // A size that is not used, then axes, names, grid, its thickness and
        // colour, and the frame.
        b.i16(500).i16(400).i8(1).str("t").str("u").i8(0).i16(2).raw(QByteArray("\x10\x20\x30", 3)).i8(1);
        b.add(variables);
        b.i32(shapeCount.value_or(qint64(shapes.size())));
        for (const LegacyBytes& s : shapes)
            b.add(s);
        b.i32(holderCount.value_or(qint64(holders.size())));
        for (const LegacyBytes& h : holders)
            b.add(h);
        b.i32(labelCount.value_or(qint64(labels.size())));
        for (const LegacyBytes& l : labels)
            b.add(l);
        return b.i8(0);
    }
    QByteArray component() const { return LegacyBytes().record("Draw", body()).bytes; }
};

// The sample: the named variable a (legacy id 70) = 2.5; a segment A(0, 0)
// to B(3, 4) with a fixed distance; A fixed; the plot of a bare 2t; a lone
// vertex; a free label showing a; and an empty plot.
LegacyDrawing sample()
{
    LegacyDrawing d;
    d.variables = LegacyBytes().i16(1).str("a").add(variable(0, 70, 2.5, false));
    // Shape 0, the segment; its ends are shapes 1 and 2, variables 1 to 4.
    d.shapes.push_back(shapeRecord("Segm", 0,
                                   LegacyBytes()
                                       .i8(1)
                                       .add(reference(1))
                                       .add(vertexBody(variable(1, 71, 0, false), variable(2, 72, 0, false)))
                                       .add(reference(2))
                                       .add(vertexBody(variable(3, 73, 3, false), variable(4, 74, 4, false)))
                                       .i8(0)
                                       .i16(0x41)
                                       .raw(QByteArray("\x00\x00\xff", 3))));
    d.shapes.push_back(shapeRecord("Plot", 3, LegacyBytes().i8(1).add(list({chars(0, "2t")}))));
    d.shapes.push_back(
        shapeRecord("Vert", 4, vertexBody(variable(5, 75, -1, false), variable(6, 76, -2, false), 2)));
    d.shapes.push_back(shapeRecord("Plot", 5, LegacyBytes().i8(1).add(list({}))));
    d.holders.push_back(holderRecord(
        "DstC",
        LegacyBytes().i8(1).add(reference(1)).add(reference(2)).add(variable(7, 77, 5, true)).i8(1).i8(0)));
    d.holders.push_back(holderRecord("FixC", LegacyBytes().i8(1).add(reference(1))));
    const LegacyBytes display = LegacyBytes().record("VDsp", LegacyBytes().i32(70).str("2.5"));
    d.labels.push_back(labelBody(1, 1, list({display})));
    return d;
}

class LegacyDrawingTest : public DrawingFixture {
protected:
    static void SetUpTestSuite()
    {
        DrawingFixture::SetUpTestSuite();
        ELegacyComponents::registerMakers();
    }
    // Reads one component per entry of the bytes, then ends the reading.
    std::vector<std::unique_ptr<EElement>> read(QByteArray bytes, int count = 1)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TLegacyInStream in(&buffer);
        std::vector<std::unique_ptr<EElement>> made;
        for (int i = 0; i < count; ++i)
            made.emplace_back(in.readComponent());
        in.endRead();
        for (auto& e : made)
            e->doPostRead();
        return made;
    }
};

TEST_F(LegacyDrawingTest, ASampleDrawingReadsIntoTheModel)
{
    auto made = read(sample().component());
    auto* d = dynamic_cast<DDrawingEnvironment*>(made[0].get());
    ASSERT_NE(d, nullptr) << made[0]->variety().toString().toStdString();
    EXPECT_EQ(d->getWidth(), 320);
    EXPECT_EQ(d->getHeight(), 240);
    EXPECT_TRUE(d->getShowAxes());
    EXPECT_EQ(d->getIndependentName(), "t");
    EXPECT_EQ(d->getDependentName(), "u");
    EXPECT_EQ(d->getGridThickness(), 2);
    EXPECT_EQ(d->getGridColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_NEAR(d->getDrawingGraphics().getScale(), 0.04, 1e-12);
    EXPECT_DOUBLE_EQ(d->getNamedVariable("a")->getValue(), 2.5);

    ASSERT_EQ(d->getShapes()->getCount(), 4);
    auto* segment = dynamic_cast<DSegment*>(d->getShapes()->getItem(0));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->getEnd()->getPoint(), DPoint(3, 4));
    EXPECT_EQ(segment->getDrawingProperties().getLineProperties().getRawStyle(), 0x41);
    EXPECT_EQ(segment->getDrawingProperties().getLineProperties().getLineColor(), QColor(Qt::blue));
    auto* plot = dynamic_cast<DPlot*>(d->getShapes()->getItem(1));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->getPlotLabel()->getList()->stringForm(), "u = 2t");
    EXPECT_FALSE(plot->getPlotLabel()->isShown());
    auto* lone = dynamic_cast<DVertex*>(d->getShapes()->getItem(2));
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->getPoint(), DPoint(-1, -2));
    auto* empty = dynamic_cast<DPlot*>(d->getShapes()->getItem(3));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getPlotLabel()->getList()->stringForm(), "u = t");

    ASSERT_EQ(d->getConstraints()->getCount(), 2);
    auto* distance = dynamic_cast<DDistanceCH*>((*d->getConstraints())[0]);
    ASSERT_NE(distance, nullptr);
    EXPECT_DOUBLE_EQ(distance->getVariable(0)->getValue(), 5.0);
    EXPECT_TRUE(distance->getVariable(0)->isFixed());
    auto* fix = dynamic_cast<DFixedVertexCH*>((*d->getConstraints())[1]);
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->getVertex(), segment->getStart());
    EXPECT_FALSE(fix->hasLabel());

    ASSERT_EQ(d->getFreeLabels()->getCount(), 1);
    DShapeLabel* label = (*d->getFreeLabels())[0];
    ASSERT_EQ(label->getList()->getCount(), 1);
    auto* display = dynamic_cast<DVarDisplay*>(label->getList()->getElement(0));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getVariable(), d->getNamedVariable("a"));

    // Reading a legacy fixed vertex does not fix it (its equation pins it
    // when a solver first builds it); a current document stores it fixed.
    EXPECT_FALSE(segment->getStart()->isFixed());
    std::unique_ptr<EElement> back = load(store(d));
    ASSERT_NE(dynamic_cast<DDrawingEnvironment*>(back.get()), nullptr);
    const QByteArray stored = store(back.get());
    std::unique_ptr<EElement> again = load(stored);
    EXPECT_EQ(store(again.get()).toHex().toStdString(), stored.toHex().toStdString());
}

// The sample as a fixture file, kept for the legacy reader's fuzz seeds.
TEST_F(LegacyDrawingTest, TheSampleMatchesItsFixture)
{
    expectGolden(sample().component(), "legacy-Draw.bin");
}

TEST_F(LegacyDrawingTest, RecordsOfUnknownKindsAndEarlierShapesAddNothing)
{
    LegacyDrawing d = sample();
    d.shapes.insert(d.shapes.begin() + 1, shapeRecord("Zzzz", 9, LegacyBytes().raw(QByteArray(6, '\x07'))));
    // A record naming the lone vertex again ends after its index.
    d.shapes.push_back(shapeRecord("Vert", 4, LegacyBytes()));
    d.holders.insert(d.holders.begin(), holderRecord("EqnC", LegacyBytes().raw(QByteArray(5, '\x01'))));
    d.holders.push_back(holderRecord("FxdC", LegacyBytes().i8(1).add(reference(1))));
    auto made = read(d.component());
    auto* drawing = dynamic_cast<DDrawingEnvironment*>(made[0].get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->getShapes()->getCount(), 4);
    EXPECT_EQ(drawing->getConstraints()->getCount(), 2);
}

struct LegacyDamage {
    const char* name;
    std::function<void(LegacyDrawing&)> apply;
};

TEST_F(LegacyDrawingTest, DamageMakesAMarkerAndReadingGoesOnAfterTheRecord)
{
    const LegacyDamage cases[] = {
        {"shape record longer than the drawing",
         [](LegacyDrawing& d) { d.shapes[2] = shapeRecord("Vert", 4, LegacyBytes(), 1000); }},
        {"body past its record's end",
         [](LegacyDrawing& d) {
             d.shapes[2] = shapeRecord(
                 "Vert", 4, vertexBody(variable(5, 75, -1, false), variable(6, 76, -2, false)), -6);
         }},
        {"a vertex reference names the plot",
         [](LegacyDrawing& d) {
             d.holders[1] = holderRecord("FixC", LegacyBytes().i8(1).add(reference(3)));
         }},
        {"a coordinate taken twice",
         [](LegacyDrawing& d) {
             d.shapes[2] = shapeRecord("Vert", 4, vertexBody(variable(5, 75, -1, false), reference(5)));
         }},
        {"shape count beyond the bytes left", [](LegacyDrawing& d) { d.shapeCount = 1000000; }},
        {"variable count beyond the bytes left",
         [](LegacyDrawing& d) { d.variables = LegacyBytes().i16(30000); }},
    };
    for (const LegacyDamage& c : cases) {
        SCOPED_TRACE(c.name);
        LegacyDrawing d = sample();
        c.apply(d);
        QByteArray bytes = d.component();
        bytes.append(chars(0, "after").bytes);
        auto made = read(bytes, 2);
        EXPECT_NE(dynamic_cast<MissingMarker*>(made[0].get()), nullptr);
        EXPECT_EQ(dynamic_cast<MissingMarker*>(made[1].get()), nullptr);
    }
}

// A negative count of shapes, holders or labels stands for none: the list
// reads empty and the drawing is whole, not damaged.
TEST_F(LegacyDrawingTest, ANegativeListCountReadsAsAnEmptyList)
{
    const LegacyDamage cases[] = {
        {"shapes -1", [](LegacyDrawing& d) { d.shapeCount = -1; }},
        {"shapes, the least count", [](LegacyDrawing& d) { d.shapeCount = INT32_MIN; }},
        {"holders -1", [](LegacyDrawing& d) { d.holderCount = -1; }},
        {"labels -5", [](LegacyDrawing& d) { d.labelCount = -5; }},
    };
    for (const LegacyDamage& c : cases) {
        SCOPED_TRACE(c.name);
        LegacyDrawing d;
        c.apply(d);
        QByteArray bytes = d.component();
        bytes.append(chars(0, "after").bytes);
        auto made = read(bytes, 2);
        auto* drawing = dynamic_cast<DDrawingEnvironment*>(made[0].get());
        ASSERT_NE(drawing, nullptr) << made[0]->variety().toString().toStdString();
        EXPECT_EQ(drawing->getShapes()->getCount(), 0);
        EXPECT_EQ(drawing->getConstraints()->getCount(), 0);
        EXPECT_EQ(drawing->getFreeLabels()->getCount(), 0);
        EXPECT_EQ(dynamic_cast<MissingMarker*>(made[1].get()), nullptr);
    }
}

// Every truncation and every single-byte change of the sample reads without a
// crash (the sanitizer builds check leaks and double frees).
TEST_F(LegacyDrawingTest, EveryTruncationAndByteChangeReadsSafely)
{
    const QByteArray whole = sample().component();
    for (int n = 8; n < whole.size(); ++n) {
        QByteArray cut = whole.left(n);
        qToLittleEndian<qint32>(n - 4, cut.data() + 4);
        auto made = read(cut);
        EXPECT_NE(dynamic_cast<MissingMarker*>(made[0].get()), nullptr) << n;
    }
    for (int i = 8; i < whole.size(); ++i)
        for (char value : {'\x00', '\x01', '\x7f', '\xff'}) {
            QByteArray changed = whole;
            changed[i] = value;
            auto made = read(changed);
            EXPECT_NE(made[0], nullptr);
        }
}

} // namespace
