// Reading the drawing's records. Indices name shapes and variables in order
// of first appearance; a first appearance is appended to its table before its
// body is read, so nested first appearances take the following indices.
#include "drawing/model/DrawingInStream.h"

#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DHolderFactory.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DPolygon.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DTriangle.h"
#include "drawing/model/DVertex.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

#include <QColor>
#include <algorithm>

namespace {

// A legacy id as the record code spelled the same way.
TTypeDescriptor legacyCode(qint32 id)
{
    const quint32 v = quint32(id);
    return TTypeDescriptor(char(v >> 24), char(v >> 16), char(v >> 8), char(v));
}

} // namespace

DrawingInStream::DrawingInStream(TInStream* stream, DDrawingEnvironment* drawing)
    : stream_(stream), drawing_(drawing)
{}

DrawingInStream::DrawingInStream(TLegacyInStream* legacy, DDrawingEnvironment* drawing)
    : legacy_(legacy), drawing_(drawing)
{}

DrawingInStream::~DrawingInStream() = default;

void DrawingInStream::damaged()
{
    throw TIOException("damaged drawing record");
}

void DrawingInStream::startDrawingRead()
{
    variables_ = std::make_unique<DSet<DVariable*>>();
    shapes_ = std::make_unique<DSet<DShape*>>();
    claimed_.clear();
    circles_.clear();
    holders_.clear();
    labels_.clear();
}

void DrawingInStream::endDrawingRead()
{
    variables_.reset();
    shapes_.reset();
    claimed_.clear();
    circles_.clear();
    holders_.clear();
    labels_.clear();
}

bool DrawingInStream::readBoolean()
{
    return legacy_ ? legacy_->readBoolean() : stream_->readBoolean();
}

int DrawingInStream::readInt()
{
    return legacy_ ? legacy_->readLong() : stream_->readInt();
}

int DrawingInStream::readShort()
{
    return legacy_ ? legacy_->readShort() : stream_->readShort();
}

qint64 DrawingInStream::bytesLeft() const
{
    return legacy_ ? legacy_->bytesLeft() : stream_->bytesLeft();
}

double DrawingInStream::readDouble()
{
    return legacy_ ? legacy_->readDouble() : stream_->readDouble();
}

QColor DrawingInStream::readColor()
{
    return legacy_ ? legacy_->readColor() : stream_->readColor();
}

int DrawingInStream::readRawStyle()
{
    return legacy_ ? int(legacy_->readShort()) : stream_->readInt();
}

int DrawingInStream::readCount(int minBytesPerItem)
{
    // Legacy references take two bytes where the current form takes four.
    return legacy_ ? legacy_->readCount(qMax(1, minBytesPerItem / 2)) : stream_->readCount(minBytesPerItem);
}

int DrawingInStream::readListCount(int minBytesPerItem)
{
    const qint32 n = readInt();
    if (n <= 0)
        return 0;
    if (qint64(n) * minBytesPerItem > bytesLeft())
        damaged();
    return n;
}

void DrawingInStream::readList(ECompList* list)
{
    if (legacy_)
        list->readFromLegacy(legacy_);
    else
        list->readFrom(stream_);
}

int DrawingInStream::readIndex()
{
    return legacy_ ? int(legacy_->readShort()) : stream_->readInt();
}

qint64 DrawingInStream::readLegacyRecordEnd()
{
    const qint64 p = legacy_->pos();
    const qint32 length = legacy_->readLong();
    // The length counts its own four bytes.
    if (length < 4 || length - 4 > legacy_->bytesLeft())
        damaged();
    return p + length;
}

void DrawingInStream::skipLegacyTo(qint64 end)
{
    const qint64 here = legacy_->pos();
    // A body that ran past its record's end cannot come from a writer.
    if (here > end)
        damaged();
    legacy_->skipBytes(end - here);
}

DShape* DrawingInStream::makeShape(const TTypeDescriptor& code)
{
    if (code == kCodeBCrv)
        return new DCurve();
    if (code == kCodeCirc)
        return new DCircle();
    if (code == kCodePlot)
        return new DPlot();
    if (code == kCodeSegm)
        return new DSegment();
    if (code == kCodeTria)
        return new DTriangle();
    if (code == kCodeQuad)
        return new DQuadrilateral();
    if (code == kCodePoly)
        return new DPolygon(false, Qt::white);
    if (code == kCodeVert)
        return new DVertex();
    return nullptr;
}

DShapeLabel* DrawingInStream::readLabel()
{
    auto* label = new DShapeLabel();
    noteLabel(label);
    label->readFrom(this);
    label->registerIn(drawing_);
    return label;
}

DShape* DrawingInStream::knownShape(int index)
{
    if (index >= 0 && index < shapes_->getCount())
        return (*shapes_)[index];
    if (index != shapes_->getCount())
        damaged();
    return nullptr;
}

template <class T>
T* DrawingInStream::readShapeOf()
{
    const int index = readIndex();
    // Legacy documents introduce a shape with any index outside the table.
    DShape* known = legacy_ ? (index >= 0 && index < shapes_->getCount() ? (*shapes_)[index] : nullptr)
                            : knownShape(index);
    if (known) {
        T* typed = dynamic_cast<T*>(known);
        if (!typed)
            damaged();
        return typed;
    }
    T* made = new T();
    shapes_->append(made);
    if (legacy_)
        made->readFromLegacy(this);
    else
        made->readFrom(this);
    return made;
}

DVertex* DrawingInStream::readVertex()
{
    return readShapeOf<DVertex>();
}
DSegment* DrawingInStream::readSegment()
{
    return readShapeOf<DSegment>();
}

DPlot* DrawingInStream::readPlot()
{
    return readShapeOf<DPlot>();
}

DCurve* DrawingInStream::readCurve()
{
    return readShapeOf<DCurve>();
}

DVariable* DrawingInStream::readVariable()
{
    const int index = readIndex();
    if (index >= 0 && index < variables_->getCount())
        return (*variables_)[index];
    if (!legacy_ && index != variables_->getCount())
        damaged();
    auto* made = new DVariable();
    // Kept before its body is read, so that damage inside the body frees it.
    variables_->append(made);
    if (legacy_)
        legacy_->readPublisherID(made);
    else
        stream_->readPublisherID(made);
    made->initValue(readDouble());
    made->setFixed(readBoolean());
    made->registerIn(drawing_);
    return made;
}

bool DrawingInStream::hasRead(DVariable* variable) const
{
    return variables_ && variables_->contains(variable);
}

void DrawingInStream::claimVariable(DVariable* variable)
{
    if (std::find(claimed_.begin(), claimed_.end(), variable) != claimed_.end())
        damaged();
    claimed_.push_back(variable);
}

DShape* DrawingInStream::readGenericShape()
{
    if (legacy_) {
        const TTypeDescriptor code = legacyCode(legacy_->readLong());
        const qint64 end = readLegacyRecordEnd();
        const int index = readIndex();
        // An earlier shape ends its record after the index.
        if (index >= 0 && index < shapes_->getCount())
            return (*shapes_)[index];
        DShape* made = makeShape(code);
        if (!made) {
            skipLegacyTo(end);
            return nullptr;
        }
        shapes_->append(made);
        made->readFromLegacy(this);
        skipLegacyTo(end);
        return made;
    }
    const TTypeDescriptor code = stream_->readTypeDescriptor();
    const qint64 p = stream_->pos();
    const qint64 end = p + stream_->readInt();
    if (end < p + 4 || end > p + stream_->bytesLeft())
        damaged();
    DShape* made = makeShape(code);
    if (made) {
        shapes_->append(made);
        const int index = stream_->readInt();
        // A top-level shape is stored once, at its own record: an index that
        // names a shape read before would give that shape two owners.
        if (index != shapes_->getCount() - 1)
            damaged();
        made->readFrom(this);
    }
    if (!made) {
        stream_->seekTo(end);
        return nullptr;
    }
    if (stream_->pos() != end)
        damaged();
    return made;
}

DConstraintHolder* DrawingInStream::readGenericConstraint()
{
    if (legacy_) {
        const TTypeDescriptor code = legacyCode(legacy_->readLong());
        const qint64 end = readLegacyRecordEnd();
        // Legacy documents name the fixed vertex "FixC" only.
        DConstraintHolder* made = code == kCodeFxdC ? nullptr : DHolderFactory::makeHolder(code);
        if (!made) {
            skipLegacyTo(end);
            return nullptr;
        }
        holders_.push_back(made);
        made->readFromLegacy(this);
        // The next record starts where the body ended, within the record.
        if (legacy_->pos() > end)
            damaged();
        return made;
    }
    const TTypeDescriptor code = stream_->readTypeDescriptor();
    const qint64 p = stream_->pos();
    const qint64 end = p + stream_->readInt();
    if (end < p + 4 || end > p + stream_->bytesLeft())
        damaged();
    DConstraintHolder* made = DHolderFactory::makeHolder(code);
    if (!made) {
        stream_->seekTo(end);
        return nullptr;
    }
    holders_.push_back(made);
    made->readFrom(this);
    if (stream_->pos() != end)
        damaged();
    return made;
}

void DrawingInStream::checkOwnership(DSet<DShape*>* topLevel)
{
    for (DVariable* v : *variables_)
        if (std::find(claimed_.begin(), claimed_.end(), v) == claimed_.end())
            damaged();
    // Every shape has one owner: the drawing's list, one composite, or (a
    // vertex) the sides and circles that count attachments on it.
    std::vector<DShape*> owned;
    for (DShape* shape : *shapes_)
        shape->gatherOwnedParts(owned);
    for (DShape* shape : *shapes_) {
        const long listed = std::count(topLevel->begin(), topLevel->end(), shape);
        const long parts = std::count(owned.begin(), owned.end(), shape);
        auto* vertex = dynamic_cast<DVertex*>(shape);
        const bool attached = vertex && vertex->getAttachmentCount() > 0;
        if (vertex ? (listed + (attached ? 1 : 0) != 1 || parts != 0) : listed + parts != 1)
            damaged();
        if (listed == 1 && shape->getParent() && shape->getParent() != shape)
            damaged();
    }
    // A holder on a circle goes when the circle of its centre goes, and it
    // uses the radius until then: the radius must be that circle's. One owned
    // elsewhere (a holder's value, a coordinate, a named variable) could be
    // freed while the holder still uses it.
    for (const auto& named : circles_) {
        const auto isNamed = [&named](DShape* shape) {
            auto* circle = dynamic_cast<DCircle*>(shape);
            return circle && circle->getCentre() == named.first && circle->getRadius() == named.second;
        };
        if (std::none_of(shapes_->begin(), shapes_->end(), isNamed))
            damaged();
    }
}

void DrawingInStream::tearDown()
{
    if (!shapes_)
        return;
    for (DConstraintHolder* h : holders_) {
        h->forgetOwnedParts();
        delete h;
    }
    for (DShape* s : *shapes_) {
        s->forgetOwnedParts();
        delete s;
    }
    for (DBaseLabel* l : labels_)
        delete l;
    for (DVariable* v : *variables_)
        delete v;
    endDrawingRead();
}
