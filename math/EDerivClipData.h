// The "Deri" clipboard payload: whole deltas of a partial derivative. It
// pastes as deltas into another partial derivative and can become a whole
// partial derivative elsewhere; an empty payload converts to nothing.
#pragma once

#include "framework/TClipData.h"

#include <vector>

class PartialDelta;
class PartialDerivative;

class EDerivClipData : public TClipData {
public:
    EDerivClipData() = default;
    explicit EDerivClipData(std::vector<PartialDelta*> const& copied) : deltas_(copied) {}
    ~EDerivClipData() override;

    TTypeDescriptor getType() const override { return gTagDeri; }
    // "Deri" always; "Text" and "Docu" (a new partial derivative in a
    // displayed equation) while it holds a delta.
    bool canConvertTo(TTypeDescriptor const& tag) const override;
    TClipData* convertTo(TTypeDescriptor const& tag) override;
    TClipData* clone(TResolver* resolver) override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream* out) override;
    int getSize() const override { return int(deltas_.size()); }
    void releaseData() override { deltas_.clear(); }

    // A partial derivative of all the deltas (the payload is left empty), or
    // null when the payload holds none.
    PartialDerivative* convertToDerivative();
    PartialDelta* getItem(int i) const { return deltas_[size_t(i)]; }

    static void registerPayload();

private:
    std::vector<PartialDelta*> deltas_;
};
