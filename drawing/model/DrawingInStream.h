// The drawing's reader over the document stream, the mirror of
// DrawingOutStream. It keeps every shape, variable, holder and label it makes
// until the drawing has taken them over, checks each reference against what
// a writer can produce, and on damage throws TIOException after which the
// drawing frees exactly what was made (teardown), so nothing leaks or is
// freed twice. The same reader takes drawings from legacy documents: its
// records have their own framing and narrower indices, and the element
// bodies ask it for primitives so that one body reader serves both forms.
#pragma once

#include "framework/TTypeDescriptor.h"

#include <memory>
#include <utility>
#include <vector>

class DBaseLabel;
class DConstraintHolder;
class DCurve;
class DPlot;
class DDrawingEnvironment;
class DSegment;
class DShape;
class DShapeLabel;
class DVariable;
class DVertex;
class ECompList;
class TInStream;
class TLegacyInStream;
class QColor;
template <class T>
class DSet;

class DrawingInStream {
public:
    DrawingInStream(TInStream* stream, DDrawingEnvironment* drawing);
    // A legacy document's drawing.
    DrawingInStream(TLegacyInStream* legacy, DDrawingEnvironment* drawing);
    ~DrawingInStream();

    // Null while a legacy document is read.
    TInStream* getStream() const { return stream_; }
    TLegacyInStream* getLegacyStream() const { return legacy_; }
    bool isLegacy() const { return legacy_ != nullptr; }

    // Primitives of either form.
    bool readBoolean();
    int readInt();
    int readShort();
    double readDouble();
    QColor readColor();
    // A line style: 32 bits, or 16 bits sign-extended in legacy documents.
    int readRawStyle();
    // A count of items of at least the given size (in the current form's
    // bytes); damage when they cannot fit in the bytes left.
    int readCount(int minBytesPerItem);
    // The count of one of the drawing's own lists (shapes, holders, labels):
    // 32 bits in both forms, none when zero or negative, damage when the
    // items cannot fit in the bytes left. The item size is taken as given
    // in either form.
    int readListCount(int minBytesPerItem);
    qint64 bytesLeft() const;
    // The least size of a shape or variable reference.
    int referenceBytes() const { return legacy_ ? 2 : 4; }
    // A math list's own body.
    void readList(ECompList* list);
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
    // A legacy free label: its body, then the drawing takes it.
    DShapeLabel* readLabel();

    // Ownership bookkeeping: a variable owned by an element (coordinates,
    // holder values, named variables) may have one owner only.
    void claimVariable(DVariable* variable);
    // A holder names a circle by its centre and its radius without owning
    // either; the pair must be one circle's (checked with the ownership).
    void noteCircle(DVertex* centre, DVariable* radius) { circles_.emplace_back(centre, radius); }
    void noteLabel(DBaseLabel* label) { labels_.push_back(label); }
    // The variable was made by this reader (it frees it in its teardown).
    bool hasRead(DVariable* variable) const;
    // Throws TIOException when a shape or variable read has no owner or two,
    // or a holder's circle is no circle of the drawing.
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
    int readIndex();
    // The end of a legacy record after its length field, checked to lie in
    // the bytes left.
    qint64 readLegacyRecordEnd();
    void skipLegacyTo(qint64 end);

    TInStream* stream_ = nullptr;                 // not owned
    TLegacyInStream* legacy_ = nullptr;           // not owned
    DDrawingEnvironment* drawing_;                // the drawing being read, not owned
    std::unique_ptr<DSet<DVariable*>> variables_; // read so far, by index
    std::unique_ptr<DSet<DShape*>> shapes_;
    std::vector<DVariable*> claimed_;
    // Centre and radius of every circle a holder names.
    std::vector<std::pair<DVertex*, DVariable*>> circles_;
    std::vector<DConstraintHolder*> holders_; // every holder made
    std::vector<DBaseLabel*> labels_;         // every label made
};
