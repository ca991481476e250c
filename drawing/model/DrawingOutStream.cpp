// Record framing and interning of the drawing writer. Lengths go through the
// document stream's frames, which back-patch in memory, so the length counts
// itself and the content up to the record's end.
#include "drawing/model/DrawingOutStream.h"

#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

// A top-level shape or holder goes out as its type descriptor and a frame, in which it writes
// itself and can call back here for the shapes and variables it uses. The index tables span all
// records, so a later one can name what an earlier one stored. They exist only between
// startDrawing and endDrawing, so shapes and variables must be written between the two.
DrawingOutStream::DrawingOutStream(TOutStream* stream) : stream_(stream) {}

DrawingOutStream::~DrawingOutStream() = default;

void DrawingOutStream::startDrawing()
{
    variables_ = std::make_unique<DSet<DVariable*>>();
    shapes_ = std::make_unique<DSet<DShape*>>();
}

void DrawingOutStream::endDrawing()
{
    variables_.reset();
    shapes_.reset();
}

void DrawingOutStream::writeGenericShape(DShape* shape)
{
    stream_->writeTypeDescriptor(shape->getDClass());
    const qint64 frame = stream_->startFrame();
    writeShape(shape);
    stream_->endFrame(frame);
}

void DrawingOutStream::writeGenericConstraint(DConstraintHolder* holder)
{
    stream_->writeTypeDescriptor(holder->getDClass());
    const qint64 frame = stream_->startFrame();
    holder->writeTo(this);
    stream_->endFrame(frame);
}

void DrawingOutStream::writeShape(DShape* shape)
{
    const int index = shapes_->indexOf(shape);
    if (index >= 0) {
        stream_->writeInt(index);
        return;
    }
    stream_->writeInt(shapes_->getCount());
    // Entered before its body is written, so that a reference back to this shape from inside the
    // body finds its index; shapes first met in the body take the numbers after it.
    shapes_->append(shape);
    shape->writeTo(this);
}

void DrawingOutStream::writeVariable(DVariable* variable)
{
    const int index = variables_->indexOf(variable);
    if (index >= 0) {
        stream_->writeInt(index);
        return;
    }
    // With two variables stored, a new one goes out as 2 and its body, later as 2 alone.
    stream_->writeInt(variables_->getCount());
    variables_->append(variable);
    stream_->writePublisherID(variable);
    stream_->writeDouble(variable->getValue());
    stream_->writeBoolean(variable->isFixed());
}
