// The "Cols" clipboard payload: whole columns (text flows) of a section, left
// to right. One column converts to its blocks; several become a new section.
#pragma once

#include "framework/TClipData.h"

#include <vector>

class ETextFlow;

class ESectionClipData : public TClipData {
public:
    ESectionClipData() = default;
    explicit ESectionClipData(const std::vector<ETextFlow*>& flows) : items_(flows) {}
    ~ESectionClipData() override;

    TTypeDescriptor getType() const override { return gTagCols; }
    bool canConvertTo(const TTypeDescriptor& tag) const override;
    TClipData* convertTo(const TTypeDescriptor& tag) override;
    TClipData* clone(TResolver* resolver) override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) override;
    int getSize() const override { return int(items_.size()); }
    void releaseData() override { items_.clear(); }

    ETextFlow* getItem(int i) const { return items_[size_t(i)]; }

private:
    std::vector<ETextFlow*> items_;
};
