// The abstract, reference-counted clipboard payload. Each kind (text runs,
// blocks, columns, grids, derivative deltas, drawings, pictures) is its own
// subclass; TClipping does the counting.
#pragma once

#include "framework/TTypeDescriptor.h"

#include <QPixmap>

struct TExtendedClipDescriptor;
class TInStream;
class TOutStream;
class TResolver;
class TextStream;

class TClipData {
public:
    TClipData() = default;
    virtual ~TClipData() = default;
    TClipData(const TClipData&) = delete;
    TClipData& operator=(const TClipData&) = delete;

    virtual TTypeDescriptor getType() const = 0;
    virtual bool canConvertTo(const TTypeDescriptor& tag) const { return tag == getType(); }
    // The base fills only the size (getSize()).
    virtual void getExtendedInfo(const TTypeDescriptor& tag, TExtendedClipDescriptor& info) const;
    // Itself for its own tag, else null (a subclass may build another payload).
    virtual TClipData* convertTo(const TTypeDescriptor& tag);
    virtual TClipData* clone(TResolver* resolver) = 0;
    virtual void writeTo(TOutStream* out) = 0;
    virtual void readFrom(TInStream* in) = 0;
    virtual void doPostRead() {}
    virtual void writeToText(TextStream* out) = 0;
    virtual QPixmap getPicture() { return QPixmap(); }
    virtual int getSize() const = 0;
    // Lets go of the items after a paste has taken them.
    virtual void releaseData() = 0;

    void referTo() { ++refCount_; }
    int unrefer()
    {
        if (refCount_ > 0)
            --refCount_;
        return refCount_;
    }
    int getRefCount() const { return refCount_; }

private:
    int refCount_ = 0;
};
