// The "Text" clipboard payload: a run of components of one line with the kind
// of the paragraph they came from. It owns its components until a paste takes
// them, converts to a one-paragraph "Docu" payload, and stores runs of
// same-style characters as character blocks.
#pragma once

#include "document/EParFormat.h"
#include "framework/TClipData.h"

#include <QString>
#include <vector>

class ETextComp;

class ETextClipData : public TClipData {
public:
    ETextClipData() = default;
    explicit ETextClipData(const QString& text);
    ETextClipData(const std::vector<ETextComp*>& items, EParFormat::ParKind kind);
    ~ETextClipData() override;

    TTypeDescriptor getType() const override { return gTagText; }
    bool canConvertTo(const TTypeDescriptor& tag) const override;
    TClipData* convertTo(const TTypeDescriptor& tag) override;
    TClipData* clone(TResolver* resolver) override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) override;
    int getSize() const override { return int(items_.size()); }
    void releaseData() override { items_.clear(); }

    ETextComp* getItem(int i) const { return items_[size_t(i)]; }
    EParFormat::ParKind getKind() const { return kind_; }

    // Registers the three text payloads with the clipboard: their readers,
    // their makers from plain text and the plain-text writer.
    static void registerPayloads();

private:
    std::vector<ETextComp*> items_;
    EParFormat::ParKind kind_ = EParFormat::kText;
};
