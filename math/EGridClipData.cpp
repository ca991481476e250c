// The payload body is the grid's column body after a kind tag, with a 32-bit
// column count. Columns read from outside are checked: every column must hold
// as many cells as the first and at least one, so that no paste can index a
// missing cell.
#include "math/EGridClipData.h"

#include "document/ECompList.h"
#include "document/EDocClipData.h"
#include "document/EParagraph.h"
#include "document/ETextClipData.h"
#include "document/TextStream.h"
#include "framework/TClipping.h"
#include "framework/TExtendedClipDescriptor.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MGrid.h"
#include "math/MMatrix.h"
#include "math/Table.h"

EGridClipData::EGridClipData() : sourceKind_(gTagMatr) {}

EGridClipData::EGridClipData(std::vector<Column*> const& c, TTypeDescriptor const& kind)
    : columns_(c), sourceKind_(kind)
{}

EGridClipData::~EGridClipData()
{
    for (Column* column : columns_)
        delete column;
}

bool EGridClipData::canBeRebuiltAsGrid() const
{
    return !columns_.empty() && getRowCount() > 0 && (sourceKind_ == gTagMatr || sourceKind_ == gTagTabl);
}

bool EGridClipData::canConvertTo(TTypeDescriptor const& tag) const
{
    if (tag == gTagGrid)
        return true;
    // Outside a grid the cells travel as a new grid of their kind; kinds
    // that cannot be rebuilt that way are not offered there at all, so that
    // no paste ever receives an empty or missing component.
    if (tag == gTagText || tag == gTagDocu)
        return canBeRebuiltAsGrid();
    return false;
}

TClipData* EGridClipData::convertTo(TTypeDescriptor const& tag)
{
    if (tag == gTagGrid)
        return this;
    if (!canConvertTo(tag))
        return nullptr;
    MGrid* grid = convertToGrid();
    if (!grid)
        return nullptr;
    if (tag == gTagText)
        return new ETextClipData(std::vector<ETextComp*>{grid}, EParFormat::kDisplayed);
    auto* paragraph = new EParagraph(EParFormat::kDisplayed);
    paragraph->appendComponent(grid);
    return new EDocClipData(std::vector<EDocBlock*>{paragraph});
}

void EGridClipData::getExtendedInfo(TTypeDescriptor const& tag, TExtendedClipDescriptor& info) const
{
    info = TExtendedClipDescriptor();
    if (tag == gTagGrid) {
        info.rows = getRowCount();
        info.columns = int(columns_.size());
    }
}

TClipData* EGridClipData::clone(TResolver* resolver)
{
    std::vector<Column*> copies;
    try {
        for (Column* column : columns_)
            copies.push_back(column->clone(resolver));
    } catch (...) {
        for (Column* column : copies)
            delete column;
        throw;
    }
    return new EGridClipData(copies, sourceKind_);
}

void EGridClipData::writeTo(TOutStream* out)
{
    out->writeTypeDescriptor(sourceKind_);
    out->writeInt(int(columns_.size()));
    for (Column* column : columns_)
        column->writeTo(out);
}

void EGridClipData::readFrom(TInStream* in)
{
    sourceKind_ = in->readTypeDescriptor();
    // At least the two bytes of a cell count per column.
    int count = in->readCount(2);
    for (int i = 0; i < count; ++i) {
        auto* column = new Column();
        columns_.push_back(column);
        column->readFrom(in);
    }
    for (Column* column : columns_)
        if (column->getCellCount() < 1 || column->getCellCount() != columns_.front()->getCellCount())
            throw TIOException("grid payload with ragged or empty columns");
}

void EGridClipData::writeToText(TextStream* out)
{
    for (Column* column : columns_) {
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
    return columns_.empty() ? 0 : columns_.front()->getCellCount();
}

std::vector<Column*> EGridClipData::releaseColumns()
{
    std::vector<Column*> taken;
    taken.swap(columns_);
    return taken;
}

MGrid* EGridClipData::convertToGrid()
{
    if (!canBeRebuiltAsGrid())
        return nullptr;
    MGrid* grid = sourceKind_ == gTagMatr ? static_cast<MGrid*>(new MMatrix()) : new Table();
    for (Column* column : releaseColumns())
        grid->appendColumn(column);
    grid->padColumns();
    return grid;
}

void EGridClipData::registerPayload()
{
    TClipping::registerPayload(gTagGrid, []() -> TClipData* { return new EGridClipData(); });
}
