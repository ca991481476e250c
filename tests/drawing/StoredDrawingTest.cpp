// Stored drawings: every record kind written byte for byte as its golden
// file, read back and written again unchanged; unknown records skipped by
// their length; and damaged records turned into a missing-element marker
// without a crash, a leak or a double free.
#include "document/ECompList.h"
#include "document/MissingMarker.h"
#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DSlopeCH.h"
#include "drawing/model/DTangentHolders.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertexHolders.h"
#include "drawing/model/DVertexLabel.h"
#include "mathmodel/MathEvaluator.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/drawing/StoredDrawingSupport.h"

#include <QtEndian>
#include <functional>
#include <limits>

using namespace drawingtest;

namespace {

class StoredDrawingTest : public DrawingFixture {
protected:
    DDrawingEnvironment* reload(const QByteArray& bytes)
    {
        loaded_ = load(bytes);
        return dynamic_cast<DDrawingEnvironment*>(loaded_.get());
    }
    std::unique_ptr<EElement> loaded_;
};

TEST_F(StoredDrawingTest, ANewDrawingStoresItsDefaults)
{
    const QByteArray b = body(store(drawing.get()));
    // View (2 ints, 3 doubles), height, width, flags, names, grid, colour,
    // frame, no named variables, three zero counts and the final false.
    ASSERT_EQ(b.size(), 32 + 4 + 4 + 1 + 6 + 6 + 1 + 4 + 3 + 1 + 4 + 12 + 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 32), 240);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 36), 320);
    EXPECT_EQ(b.mid(58, 3), QByteArray("\xc1\xc1\xc1", 3));
    expectGolden(b, "Draw-empty.bin");
}

TEST_F(StoredDrawingTest, ASegmentWithAFixedDistanceStores252Bytes)
{
    DSegment* s = segment(0, 0, 1, 0);
    hold(new DDistanceCH(s));
    const QByteArray stored = store(drawing.get());
    EXPECT_EQ(body(stored).size(), 252);
    expectGolden(body(stored), "Draw-Segm-DstC.bin");
}

struct RecordCase {
    const char* name;
    std::function<void(StoredDrawingTest*, DrawingFixture*)> build;
};

// A filled closed chain: a segment, a curve and a segment back.
DPolygon* closedPolygonWithACurve()
{
    auto* p = new DPolygon();
    auto* a = new DVertex(0, 0);
    auto* b = new DVertex(2, 0);
    auto* c = new DVertex(1, 2);
    p->addSegment(new DSegment(a, b, p));
    p->addSegment(new DCurve(b, c, new DVertex(2.5, 1), new DVertex(2, 2), p));
    p->addSegment(new DSegment(c, a, p));
    p->setDrawingProperties(
        DDrawingProperties(DLineProperties(2, 0, Qt::darkGreen, false, false), true, Qt::yellow));
    return p;
}

class RecordTest : public StoredDrawingTest, public ::testing::WithParamInterface<const char*> {
public:
    DPlot* plot(const char* equation)
    {
        auto* p = new DPlot(new DPlotLabel(new ECompList(QString(equation))), true);
        drawing->addShape(p);
        p->updateEvaluator();
        return p;
    }
    void build(const QString& code)
    {
        if (code == "Vert") {
            DVertex* v = vertex(1.5, -2);
            v->setDrawingProperties(DDrawingProperties(DLineProperties(2, 1, Qt::blue, true, false)));
        } else if (code == "Segm") {
            segment(0, 0, 2, 1);
        } else if (code == "FxdC") {
            hold(new DFixedVertexCH(vertex(1, 1), true));
        } else if (code == "FxdC-label") {
            auto* label = new DVertexLabel(new ECompList(QString("2")), new ECompList(QString("a+1")));
            label->registerIn(drawing.get());
            hold(new DFixedVertexCH(vertex(1, 1), true, label));
            // Parsing the label names the variable a: resolved, it is stored.
            resolve(drawing.get());
        } else if (code == "AttC") {
            DSegment* s = segment(0, 0, 1, 0);
            hold(new DAttachedVertexCH(vertex(1, 0), s->getEnd(), true));
        } else if (code == "DstC") {
            DSegment* s = segment(0, 0, 3, 4);
            auto* d = hold(new DDistanceCH(s));
            auto* label = new DConstraintLabel(new ECompList(QString("5")));
            label->registerIn(drawing.get());
            d->setLabel(label);
        } else if (code == "EqlC") {
            DSegment* s = segment(0, 0, 1, 0);
            DSegment* t = segment(0, 1, 2, 1);
            hold(new DEqualLengthCH({s, t}));
        } else if (code == "horC") {
            DSegment* s = segment(0, 0, 1, 1);
            hold(new DHorizontalCH(s->getStart(), s->getEnd()));
        } else if (code == "vrtC") {
            DSegment* s = segment(0, 0, 1, 1);
            hold(new DVerticalCH(s->getStart(), s->getEnd()));
        } else if (code == "Circ") {
            auto* c = new DCircle(
                new DVertex(1, 2), new DVariable(1.5, false),
                DDrawingProperties(DLineProperties(1, 2, Qt::darkRed, false, false), true, Qt::yellow));
            drawing->addShape(c);
            hold(new DRadiusCH(c->getCentre(), c->getRadius(), true, nullptr));
        } else if (code == "Tria") {
            auto* t = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1.5));
            drawing->addShape(t);
            hold(new DAngleCH(t->getVertex(1), t->getVertex(0), t->getVertex(2)));
            hold(new DPerpendicularCH(t->getVertex(0), t->getVertex(1), t->getVertex(2)));
        } else if (code == "Quad") {
            auto* q = new DQuadrilateral(new DVertex(0, 0), new DVertex(2, 0), new DVertex(2, 1),
                                         new DVertex(0, 1));
            drawing->addShape(q);
            hold(new DParallelCH(q->getVertex(0), q->getVertex(1), q->getVertex(3), q->getVertex(2)));
        } else if (code == "MidC") {
            DSegment* s = segment(0, 0, 2, 0);
            DVertex* m = vertex(1, 0);
            hold(new DMidpointCH(s->getStart(), m, s->getEnd()));
            hold(new DOnSegmentCH(vertex(3, 0), s->getStart(), s->getEnd()));
        } else if (code == "CirC") {
            auto* c = new DCircle(new DVertex(0, 0), new DVariable(1, false));
            drawing->addShape(c);
            hold(new DOnCircleCH(c->getCentre(), c->getRadius(), vertex(1, 0), true));
        } else if (code == "BCrv") {
            auto* c = new DCurve(new DVertex(0, 0), new DVertex(3, 0), new DVertex(1, 1), new DVertex(2, 1));
            drawing->addShape(c);
            hold(new DOnCurveCH(c, vertex(1.5, 0.75)));
        } else if (code == "crtC") {
            auto* c = new DCircle(new DVertex(0, 0), new DVariable(1, false));
            drawing->addShape(c);
            // Made one after the other: the stored order must not depend on the
            // order a compiler evaluates arguments in.
            DVertex* touch = vertex(0, 1);
            DSegment* line = segment(-2, 1, 2, 1);
            hold(new DCircleTangentCH(line, touch, c));
        } else if (code == "cutC") {
            auto* c = new DCurve(new DVertex(0, 0), new DVertex(3, 0), new DVertex(1, 1), new DVertex(2, 1));
            drawing->addShape(c);
            DVertex* touch = vertex(1.5, 0.75);
            DSegment* line = segment(0, 0.75, 3, 0.75);
            hold(new DCurveTangentCH(line, touch, c));
        } else if (code == "ArcC") {
            auto* c =
                new DCurve(new DVertex(1, 0), new DVertex(0, 1), new DVertex(1, 0.55), new DVertex(0.55, 1));
            drawing->addShape(c);
            hold(new DArcCH(c, vertex(0, 0)))->generateLabel(drawing.get());
        } else if (code == "slpC") {
            DSegment* s = segment(0, 0, 2, 1);
            hold(new DFixSlopeCH(s->getStart(), s->getEnd()));
        } else if (code == "PltC") {
            DPlot* p = plot("y=x x");
            hold(new DOnPlotCH(p, vertex(1, 1), true));
        } else if (code == "pltC-tangent") {
            // Named apart from "PltC": the two golden files must not differ by
            // case alone.
            DPlot* p = plot("y=x x");
            // The tangent to y = x^2 at (1, 1): slope 2.
            DVertex* touch = vertex(1, 1);
            DSegment* line = segment(0, -1, 2, 3);
            hold(new DPlotTangentCH(line, touch, p));
        } else if (code == "Poly") {
            drawing->addShape(closedPolygonWithACurve());
        } else if (code == "Vars") {
            drawing->getNamedVariable("a")->setValue(2.5);
            drawing->getNamedVariable("k");
        }
    }
};

TEST_P(RecordTest, StoresAsItsGoldenFileAndReadsBackUnchanged)
{
    const QString code = GetParam();
    build(code);
    const QByteArray stored = store(drawing.get());
    expectGolden(body(stored), "Draw-" + code + ".bin");
    DDrawingEnvironment* back = reload(stored);
    ASSERT_NE(back, nullptr) << code.toStdString();
    EXPECT_EQ(back->getShapes()->getCount(), drawing->getShapes()->getCount());
    EXPECT_EQ(back->getConstraints()->getCount(), drawing->getConstraints()->getCount());
    EXPECT_EQ(store(back).toHex().toStdString(), stored.toHex().toStdString());
    // The holders on a slope and on plots read back as themselves, with
    // equations that give what they gave before.
    const QString holder = code.left(4);
    if (holder == "slpC" || holder == "PltC" || holder == "pltC") {
        const auto last = [](DDrawingEnvironment* d) {
            return d->getConstraints()->getItem(d->getConstraints()->getCount() - 1);
        };
        ASSERT_EQ(last(back)->getDClass().toString(), holder);
        ASSERT_EQ(last(back)->getConstraintCount(), last(drawing.get())->getConstraintCount());
        for (unsigned i = 0; i < last(back)->getConstraintCount(); ++i) {
            std::unique_ptr<MathEvaluator> before(last(drawing.get())->getConstraintPtr(i).getEquation());
            std::unique_ptr<MathEvaluator> after(last(back)->getConstraintPtr(i).getEquation());
            ASSERT_TRUE(before && after) << code.toStdString() << " equation " << i;
            EXPECT_DOUBLE_EQ(after->evaluate(), before->evaluate())
                << code.toStdString() << " equation " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, RecordTest,
                         ::testing::Values("Vert", "Segm", "FxdC", "FxdC-label", "AttC", "DstC", "EqlC",
                                           "horC", "vrtC", "Vars", "Circ", "Tria", "Quad", "MidC", "CirC",
                                           "BCrv", "crtC", "cutC", "ArcC", "Poly", "slpC", "PltC",
                                           "pltC-tangent"));

TEST_F(StoredDrawingTest, ReadingSharesVerticesAndKeepsFlags)
{
    DSegment* s = segment(0, 0, 3, 4);
    hold(new DDistanceCH(s));
    hold(new DFixedVertexCH(s->getStart(), true));
    DDrawingEnvironment* back = reload(store(drawing.get()));
    ASSERT_NE(back, nullptr);
    auto* seg = dynamic_cast<DSegment*>(back->getShapes()->getItem(0));
    ASSERT_NE(seg, nullptr);
    auto* dist = dynamic_cast<DDistanceCH*>((*back->getConstraints())[0]);
    auto* fix = dynamic_cast<DFixedVertexCH*>((*back->getConstraints())[1]);
    ASSERT_TRUE(dist && fix);
    EXPECT_EQ(fix->getVertex(), seg->getStart());
    EXPECT_TRUE(seg->getStart()->isFixed());
    EXPECT_TRUE(dist->getVariable(0)->isFixed());
    EXPECT_DOUBLE_EQ(dist->getVariable(0)->getValue(), 5.0);
    EXPECT_EQ(seg->getStart()->getAttachmentCount(), 1);
}

// A drawing's body under its tag and frame, as a document stores it.
QByteArray framed(const QByteArray& body)
{
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    {
        TOutStream out(&buffer);
        out.writeTypeDescriptor(gTagDraw);
        const qint64 frame = out.startFrame();
        out.writeBytes(reinterpret_cast<const unsigned char*>(body.constData()), body.size());
        out.endFrame(frame);
    }
    return stored;
}

// Writes a drawing whose shape and holder lists carry extra records with the
// given code before the real ones.
QByteArray withForeignRecords(DDrawingEnvironment* drawing, const char* code)
{
    QByteArray b = body(store(drawing));
    const QByteArray foreign =
        QByteArray(code, 4) + QByteArray("\x0c\x00\x00\x00", 4) + QByteArray(8, '\x07');
    // Shape count sits after the view, sizes, settings and the empty
    // variable list; the first record follows it.
    const int shapeCount = 66;
    qToLittleEndian<qint32>(qFromLittleEndian<qint32>(b.constData() + shapeCount) + 1, b.data() + shapeCount);
    b.insert(shapeCount + 4, foreign);
    return framed(b);
}

TEST_F(StoredDrawingTest, RecordsOfUnknownKindsAreSkippedByTheirLength)
{
    segment(0, 0, 1, 0);
    vertex(5, 5);
    for (const char* code : {"Zzzz", "RayC", "EqnC"}) {
        DDrawingEnvironment* back = reload(withForeignRecords(drawing.get(), code));
        ASSERT_NE(back, nullptr) << code;
        ASSERT_EQ(back->getShapes()->getCount(), 2) << code;
        EXPECT_TRUE(back->getShapes()->getItem(0)->isSegment());
        EXPECT_TRUE(back->getShapes()->getItem(1)->isVertex());
    }
}

TEST_F(StoredDrawingTest, ACopyKeepsItsShapesHoldersAndNamedVariables)
{
    DSegment* s = segment(0, 0, 3, 4);
    hold(new DDistanceCH(s));
    drawing->getNamedVariable("a")->setValue(7.0);
    std::unique_ptr<EElement> copy(drawing->clone(nullptr));
    auto* other = dynamic_cast<DDrawingEnvironment*>(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getShapes()->getCount(), 1);
    EXPECT_EQ(other->getConstraints()->getCount(), 1);
    EXPECT_DOUBLE_EQ(other->getNamedVariable("a")->getValue(), 7.0);
    EXPECT_NE(other->getNamedVariable("a"), drawing->getNamedVariable("a"));
    EXPECT_EQ(store(other).toHex().toStdString(), store(drawing.get()).toHex().toStdString());
}

// Crafted damage: each case patches the stored form of a segment with a
// fixed distance (view 32, settings 30, variables 4, shape count at 66, the
// segment record from 70: code, length, index 0, visible, start index 1...).
struct Damage {
    const char* name;
    int offset;       // in the body
    QByteArray bytes; // written there
};

TEST_F(StoredDrawingTest, DamagedRecordsBecomeAMissingMarker)
{
    DSegment* s = segment(0, 0, 1, 0);
    hold(new DDistanceCH(s));
    const QByteArray good = body(store(drawing.get()));
    const auto le = [](qint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const Damage cases[] = {
        {"shape index past the next free one", 78, le(5)},
        {"negative shape index", 78, le(-1)},
        {"start vertex index past the next one", 83, le(3)},
        {"end vertex is the start vertex again", 139, le(1)},
        {"variable index past the next one", 89, le(9)},
        {"y shares the x variable", 110, le(0)},
        {"record length short of its content", 74, le(20)},
        {"record length past the drawing", 74, le(100000)},
        {"shape count beyond the bytes left", 66, le(1000000)},
        {"holder vertex index out of range", 216, le(77)},
        {"distance reuses a coordinate as its length", 224, le(0)},
    };
    for (const Damage& d : cases) {
        QByteArray b = good;
        b.replace(d.offset, d.bytes.size(), d.bytes);
        std::unique_ptr<EElement> e = load(framed(b));
        EXPECT_NE(dynamic_cast<MissingMarker*>(e.get()), nullptr) << d.name;
    }
}

// A holder on a circle names the circle's centre and radius without owning
// them. A file where the radius is some other variable must not read: the
// holder would outlive it (an angle holder listed first frees its value
// before the radius holder, whose end unfixes that value). Each case stores a
// drawing with an angle holder first and the given holder last; the holder is
// taken out of the source before its variable goes.
TEST_F(StoredDrawingTest, AHolderOnACircleMustNameThatCirclesRadius)
{
    struct Parts {
        DCircle* circle;
        DCircle* other;
        DAngleCH* angle;
        DVertex* free;
    };
    const struct {
        const char* name;
        std::function<DConstraintHolder*(DDrawingEnvironment*, const Parts&)> make;
        bool reads;
    } cases[] = {
        {"radius holder on the circle's own radius",
         [](DDrawingEnvironment*, const Parts& p) {
             return new DRadiusCH(p.circle->getCentre(), p.circle->getRadius(), true, nullptr);
         },
         true},
        {"point on the circle's own radius",
         [](DDrawingEnvironment*, const Parts& p) {
             return new DOnCircleCH(p.circle->getCentre(), p.circle->getRadius(), p.free, true);
         },
         true},
        {"radius holder on an angle's value",
         [](DDrawingEnvironment*, const Parts& p) {
             return new DRadiusCH(p.circle->getCentre(), p.angle->getVariable(0), true, nullptr);
         },
         false},
        {"radius holder on a vertex coordinate",
         [](DDrawingEnvironment*, const Parts& p) {
             return new DRadiusCH(p.circle->getCentre(), p.free->getX(), true, nullptr);
         },
         false},
        {"radius holder on a named variable",
         [](DDrawingEnvironment* d, const Parts& p) {
             return new DRadiusCH(p.circle->getCentre(), d->getNamedVariable("r"), true, nullptr);
         },
         false},
        {"radius holder on another circle's radius",
         [](DDrawingEnvironment*, const Parts& p) {
             return new DRadiusCH(p.circle->getCentre(), p.other->getRadius(), true, nullptr);
         },
         false},
        {"point on a circle with an angle's value for radius",
         [](DDrawingEnvironment*, const Parts& p) {
             return new DOnCircleCH(p.circle->getCentre(), p.angle->getVariable(0), p.free, true);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawing = std::make_unique<DDrawingEnvironment>();
        auto* tri = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1.5));
        drawing->addShape(tri);
        Parts parts{new DCircle(new DVertex(1, 2), new DVariable(1.5, false)),
                    new DCircle(new DVertex(4, 4), new DVariable(0.5, false)),
                    hold(new DAngleCH(tri->getVertex(1), tri->getVertex(0), tri->getVertex(2))),
                    vertex(3, 0)};
        drawing->addShape(parts.circle);
        drawing->addShape(parts.other);
        DConstraintHolder* holder = hold(c.make(drawing.get(), parts));
        const QByteArray stored = store(drawing.get());
        drawing->removeConstraintHolder(holder);
        delete holder;
        std::unique_ptr<EElement> e = load(stored);
        if (c.reads) {
            auto* back = dynamic_cast<DDrawingEnvironment*>(e.get());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getConstraints()->getCount(), 2);
            EXPECT_EQ(store(back).toHex().toStdString(), stored.toHex().toStdString());
        } else {
            EXPECT_NE(dynamic_cast<MissingMarker*>(e.get()), nullptr);
        }
    }
}

// A negative count of shapes, holders or labels stands for none: the list
// reads empty and the drawing is whole, not damaged. The counts of an empty
// drawing stand at 66, 70 and 74.
TEST_F(StoredDrawingTest, ANegativeListCountReadsAsAnEmptyList)
{
    const QByteArray empty = body(store(drawing.get()));
    const struct {
        const char* name;
        int offset;
        qint32 count;
    } cases[] = {
        {"shapes -1", 66, -1},
        {"shapes, the least count", 66, std::numeric_limits<qint32>::min()},
        {"holders -1", 70, -1},
        {"labels -5", 74, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray b = empty;
        qToLittleEndian(c.count, b.data() + c.offset);
        DDrawingEnvironment* back = reload(framed(b));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(body(store(back)).toHex().toStdString(), empty.toHex().toStdString());
    }
}

// Every truncation and every single-byte change of a stored drawing reads
// without a crash (the sanitizer builds check leaks and double frees).
TEST_F(StoredDrawingTest, EveryTruncationAndByteChangeReadsSafely)
{
    DSegment* s = segment(0, 0, 1, 0);
    hold(new DDistanceCH(s));
    hold(new DFixedVertexCH(s->getStart(), true));
    DSegment* t = segment(0, 1, 2, 1);
    hold(new DEqualLengthCH({s, t}));
    auto* tri = new DTriangle(new DVertex(0, 0), new DVertex(2, 0), new DVertex(1, 1.5));
    drawing->addShape(tri);
    auto* c = new DCircle(new DVertex(1, 2), new DVariable(1.5, false));
    drawing->addShape(c);
    hold(new DRadiusCH(c->getCentre(), c->getRadius(), true, nullptr));
    hold(new DOnCircleCH(c->getCentre(), c->getRadius(), tri->getVertex(2), true));
    auto* curve = new DCurve(new DVertex(0, 0), new DVertex(3, 0), new DVertex(1, 1), new DVertex(2, 1));
    drawing->addShape(curve);
    hold(new DOnCurveCH(curve, tri->getVertex(1)));
    drawing->addShape(closedPolygonWithACurve());
    const QByteArray stored = store(drawing.get());
    for (int n = 12; n < stored.size(); ++n) {
        QByteArray cut = stored.left(n);
        qToLittleEndian<qint32>(n - 8, cut.data() + 8);
        std::unique_ptr<EElement> e = load(cut);
        EXPECT_NE(e, nullptr);
    }
    for (int i = 12; i < stored.size(); ++i)
        for (char value : {'\x00', '\x01', '\x7f', '\xff'}) {
            QByteArray changed = stored;
            changed[i] = value;
            std::unique_ptr<EElement> e = load(changed);
            EXPECT_NE(e, nullptr);
        }
}

// A fixed vertex's coordinate label inside the record: a label flag with no
// label after it, and every truncation of a labelled record, read as a marker
// or a drawing without a crash, a leak or a double free.
TEST_F(StoredDrawingTest, ADamagedCoordinateLabelBecomesAMissingMarker)
{
    DVertex* v = vertex(1, 1);
    hold(new DFixedVertexCH(v, true));
    QByteArray b = body(store(drawing.get()));
    // The fixed vertex's record ends with its label flag, before the free-label
    // count and the final flag.
    const int flag = b.size() - 1 - 4 - 1;
    ASSERT_EQ(b[flag], '\0');
    b[flag] = '\1';
    std::unique_ptr<EElement> e = load(framed(b));
    EXPECT_NE(dynamic_cast<MissingMarker*>(e.get()), nullptr);

    drawing = std::make_unique<DDrawingEnvironment>();
    // Reading parses the label, which makes the named variable a before the
    // damage is met: it must go with the drawing.
    auto* label = new DVertexLabel(new ECompList(QString("a")), new ECompList(QString("3")));
    label->registerIn(drawing.get());
    hold(new DFixedVertexCH(vertex(1, 1), true, label));
    const QByteArray labelled = store(drawing.get());
    for (int n = 12; n < labelled.size(); ++n) {
        QByteArray cut = labelled.left(n);
        qToLittleEndian<qint32>(n - 8, cut.data() + 8);
        std::unique_ptr<EElement> read = load(cut);
        EXPECT_NE(dynamic_cast<MissingMarker*>(read.get()), nullptr) << n;
    }
}

} // namespace
