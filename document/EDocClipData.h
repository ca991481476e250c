// The "Docu" clipboard payload: whole blocks in flow order. Its first and last
// paragraphs may be fragments of split paragraphs, which a paste joins to the
// paragraph at the caret instead of inserting them as paragraphs of their own.
#pragma once

#include "framework/TClipData.h"

#include <QString>
#include <vector>

class EDocBlock;

class EDocClipData : public TClipData {
public:
    EDocClipData() = default;
    explicit EDocClipData(const std::vector<EDocBlock*>& items);
    // Paragraphs from plain text, one per line feed; the first and the last
    // are fragments.
    explicit EDocClipData(const QString& text);
    ~EDocClipData() override;

    TTypeDescriptor getType() const override { return gTagDocu; }
    bool canConvertTo(const TTypeDescriptor& tag) const override;
    TClipData* convertTo(const TTypeDescriptor& tag) override;
    TClipData* clone(TResolver* resolver) override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) override;
    int getSize() const override { return int(items_.size()); }
    void releaseData() override { items_.clear(); }

    EDocBlock* getItem(int i) const { return items_[size_t(i)]; }

private:
    std::vector<EDocBlock*> items_;
};
