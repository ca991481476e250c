// The payload body is the grid's column body after a kind tag, with a 32-bit
// column count. Columns read from outside are checked: every column must hold
// as many cells as the first and at least one, so that no paste can index a
// missing cell.
#include "math/EGridClipData.h"

#include "document/ECompList.h"
#include "document/TextStream.h"
#include "framework/TClipping.h"
#include "framework/TExtendedClipDescriptor.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MGrid.h"
#include "math/MMatrix.h"
#include "math/Table.h"

EGridClipData::EGridClipData() : sourceKind(gTagMatr) {}

EGridClipData::EGridClipData(std::vector<Column*> const& c, TTypeDescriptor const& kind)
    : columns(c), sourceKind(kind)
{
}

EGridClipData::~EGridClipData()
{
    for (Column* column : columns)
        delete column;
}

bool EGridClipData::canBeRebuiltAsGrid() const
{
    return !columns.empty() && getRowCount() > 0 && (sourceKind == gTagMatr || sourceKind == gTagTabl);
}

bool EGridClipData::canConvertTo(TTypeDescriptor const& tag) const
{
    if (tag == gTagGrid)
        return true;
    // The text and document payloads that would carry the rebuilt
    // construct into running text are not part of this build yet; offering
    // them would hand the paste an empty conversion.
    (void)tag;
    return false;
}

void EGridClipData::getExtendedInfo(TTypeDescriptor const& tag, TExtendedClipDescriptor& info) const
{
    info = TExtendedClipDescriptor();
    if (tag == gTagGrid) {
        info.rows = getRowCount();
        info.columns = int(columns.size());
    }
}

TClipData* EGridClipData::clone(TResolver* resolver)
{
    std::vector<Column*> copies;
    try {
        for (Column* column : columns)
            copies.push_back(column->clone(resolver));
    } catch (...) {
        for (Column* column : copies)
            delete column;
        throw;
    }
    return new EGridClipData(copies, sourceKind);
}

void EGridClipData::writeTo(TOutStream* out)
{
    out->writeTypeDescriptor(sourceKind);
    out->writeInt(int(columns.size()));
    for (Column* column : columns)
        column->writeTo(out);
}

void EGridClipData::readFrom(TInStream* in)
{
    sourceKind = in->readTypeDescriptor();
    // At least the two bytes of a cell count per column.
    int count = in->readCount(2);
    for (int i = 0; i < count; ++i) {
        auto* column = new Column();
        columns.push_back(column);
        column->readFrom(in);
    }
    for (Column* column : columns)
        if (column->getCellCount() < 1 || column->getCellCount() != columns.front()->getCellCount())
            throw TIOException("grid payload with ragged or empty columns");
}

void EGridClipData::writeToText(TextStream* out)
{
    for (Column* column : columns) {
        out->writeCharacter('[');
        for (int r = 0; r < column->getCellCount(); ++r) {
            if (r > 0)
                out->writeCharacter(',');
            column->getComponentList(r)->writeToText(out);
        }
        out->writeCharacter(']');
    }
}

int EGridClipData::getRowCount() const
{
    return columns.empty() ? 0 : columns.front()->getCellCount();
}

std::vector<Column*> EGridClipData::releaseColumns()
{
    std::vector<Column*> taken;
    taken.swap(columns);
    return taken;
}

MGrid* EGridClipData::convertToGrid()
{
    if (!canBeRebuiltAsGrid())
        return nullptr;
    MGrid* grid = sourceKind == gTagMatr ? static_cast<MGrid*>(new MMatrix()) : new Table();
    for (Column* column : releaseColumns())
        grid->appendColumn(column);
    grid->padColumns();
    return grid;
}

void EGridClipData::registerPayload()
{
    TClipping::registerPayload(gTagGrid, []() -> TClipData* { return new EGridClipData(); });
}
