// The drawing's reader over the document stream, the mirror of
// DrawingOutStream. It keeps every shape, variable, holder and label it makes
// until the drawing has taken them over, checks each reference against what
// a writer can produce, and on damage throws TIOException after which the
// drawing frees exactly what was made (teardown), so nothing leaks or is
// freed twice.
#pragma once

#include "framework/TTypeDescriptor.h"

#include <memory>
#include <vector>

class DBaseLabel;
class DConstraintHolder;
class DCurve;
class DPlot;
class DDrawingEnvironment;
class DSegment;
class DShape;
class DVariable;
class DVertex;
class TInStream;
template <class T>
class DSet;

class DrawingInStream {
public:
    DrawingInStream(TInStream* stream, DDrawingEnvironment* drawing);
    ~DrawingInStream();

    TInStream* getStream() const { return stream_; }
    DDrawingEnvironment* getDrawing() const { return drawing_; }
    void startDrawingRead();
    void endDrawingRead();

    // Null for a record of a kind this program does not read (skipped whole).
    DShape* readGenericShape();
    DConstraintHolder* readGenericConstraint();
    DVariable* readVariable();
    DVertex* readVertex();
    DSegment* readSegment();
    DCurve* readCurve();
    DPlot* readPlot();

    // Ownership bookkeeping: a variable owned by an element (coordinates,
    // holder values, named variables) may have one owner only.
    void claimVariable(DVariable* variable);
    void noteLabel(DBaseLabel* label) { labels_.push_back(label); }
    // Throws TIOException when a shape or variable read has no owner or two.
    void checkOwnership(DSet<DShape*>* topLevel);
    // After damage: frees everything made, in an order that touches nothing
    // already gone. The drawing must have let go of its lists first.
    void tearDown();

    // Throws the stream's exception for a record that cannot come from a writer.
    [[noreturn]] static void damaged();

private:
    // An index read for a shape: the known shape, or null when the index is
    // the next free one (the caller makes it); any other index is damage.
    DShape* knownShape(int index);
    // An empty shape of a top-level record's code; null for kinds not read.
    static DShape* makeShape(const TTypeDescriptor& code);
    template <class T>
    T* readShapeOf();

    TInStream* stream_;                           // not owned
    DDrawingEnvironment* drawing_;                // the drawing being read, not owned
    std::unique_ptr<DSet<DVariable*>> variables_; // read so far, by index
    std::unique_ptr<DSet<DShape*>> shapes_;
    std::vector<DVariable*> claimed_;
    std::vector<DConstraintHolder*> holders_; // every holder made
    std::vector<DBaseLabel*> labels_;         // every label made
};
