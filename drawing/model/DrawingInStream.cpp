// Reading the drawing's records. Indices name shapes and variables in order
// of first appearance; a first appearance is appended to its table before its
// body is read, so nested first appearances take the following indices.
#include "drawing/model/DrawingInStream.h"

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

#include <algorithm>

DrawingInStream::DrawingInStream(TInStream* stream, DDrawingEnvironment* drawing)
    : stream_(stream), drawing_(drawing)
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
    holders_.clear();
    labels_.clear();
}

void DrawingInStream::endDrawingRead()
{
    variables_.reset();
    shapes_.reset();
    claimed_.clear();
    holders_.clear();
    labels_.clear();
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
    const int index = stream_->readInt();
    if (DShape* known = knownShape(index)) {
        T* typed = dynamic_cast<T*>(known);
        if (!typed)
            damaged();
        return typed;
    }
    T* made = new T();
    shapes_->append(made);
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
    const int index = stream_->readInt();
    if (index >= 0 && index < variables_->getCount())
        return (*variables_)[index];
    if (index != variables_->getCount())
        damaged();
    auto* made = new DVariable();
    variables_->append(made);
    stream_->readPublisherID(made);
    made->initValue(stream_->readDouble());
    made->setFixed(stream_->readBoolean());
    made->registerIn(drawing_);
    return made;
}

void DrawingInStream::claimVariable(DVariable* variable)
{
    if (std::find(claimed_.begin(), claimed_.end(), variable) != claimed_.end())
        damaged();
    claimed_.push_back(variable);
}

DShape* DrawingInStream::readGenericShape()
{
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
