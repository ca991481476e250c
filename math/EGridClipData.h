// The "Grid" clipboard payload: whole rows or columns of a grid, held as
// columns of cells, with the tag of the grid they came from. It pastes into a
// grid of the matching size; outside a grid it can become a new matrix or
// table, and only those two kinds can be rebuilt that way.
#pragma once

#include "framework/TClipData.h"

#include <vector>

class Column;
class MGrid;

class EGridClipData : public TClipData {
public:
    EGridClipData();
    EGridClipData(std::vector<Column*> const& columns, TTypeDescriptor const& kind);
    ~EGridClipData() override;

    TTypeDescriptor getType() const override { return gTagGrid; }
    // "Grid" always; "Text" and "Docu" (a new matrix or table in a displayed
    // equation) only for the kinds convertToGrid can rebuild.
    bool canConvertTo(TTypeDescriptor const& tag) const override;
    TClipData* convertTo(TTypeDescriptor const& tag) override;
    void getExtendedInfo(TTypeDescriptor const& tag, TExtendedClipDescriptor& info) const override;
    TClipData* clone(TResolver* resolver) override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void writeToText(TextStream* out) override;
    int getSize() const override { return int(columns_.size()); }
    void releaseData() override { columns_.clear(); }

    // A new matrix or table adopting every column, or null (the payload keeps
    // its columns) for another kind or an empty payload.
    MGrid* convertToGrid();
    bool canBeRebuiltAsGrid() const;

    Column* getItem(int i) const { return columns_[size_t(i)]; }
    int getRowCount() const;
    std::vector<Column*> releaseColumns();
    TTypeDescriptor getSourceKind() const { return sourceKind_; }

    static void registerPayload();

private:
    std::vector<Column*> columns_;
    TTypeDescriptor sourceKind_;
};
