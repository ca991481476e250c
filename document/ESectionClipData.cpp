// The column payload. Column shares are not stored: a section made from the
// columns gives them equal shares again.
#include "document/ESectionClipData.h"

#include "document/EDocClipData.h"
#include "document/EDocSection.h"
#include "document/ETextFlow.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

// Owns the column flows it holds: the destructor deletes whatever is still in items_, so code that
// passes flows on must empty the list first. Converting to document blocks uses the content up,
// while clone copies each flow and leaves this payload intact.
ESectionClipData::~ESectionClipData()
{
    for (ETextFlow* f : items_)
        delete f;
}

bool ESectionClipData::canConvertTo(const TTypeDescriptor& tag) const
{
    return tag == gTagCols || tag == gTagDocu;
}

TClipData* ESectionClipData::convertTo(const TTypeDescriptor& tag)
{
    if (tag == gTagCols)
        return this;
    if (tag != gTagDocu)
        return nullptr;
    std::vector<EDocBlock*> blocks;
    if (items_.size() == 1) {
        ETextFlow* f = items_.front();
        // Taking index 0 each time keeps the order, A, B, C staying A, B, C, and ends when the
        // flow is empty. The flow itself remains in items_ for the destructor.
        while (f->getCount() > 0)
            blocks.push_back(f->removeElement(0));
    } else {
        auto* section = new EDocSection;
        for (ETextFlow* f : items_)
            section->appendElement(f);
        // The section has the flows now; left in the list, they would be deleted a second time
        // with this payload.
        items_.clear();
        section->rescaleColumns();
        blocks.push_back(section);
    }
    return new EDocClipData(blocks);
}

TClipData* ESectionClipData::clone(TResolver* resolver)
{
    std::vector<ETextFlow*> copies;
    for (ETextFlow* f : items_)
        copies.push_back(static_cast<ETextFlow*>(f->clone(resolver)));
    return new ESectionClipData(copies);
}

void ESectionClipData::writeTo(TOutStream* out)
{
    out->writeInt(int(items_.size()));
    for (ETextFlow* f : items_)
        f->writeTo(out);
}

void ESectionClipData::readFrom(TInStream* in)
{
    const int n = in->readInt();
    for (int i = 0; i < n; ++i) {
        auto* f = new ETextFlow(nullptr, 100.0f);
        // Listed before it is read, so the destructor frees the flow even if reading throws.
        items_.push_back(f);
        f->readFrom(in);
    }
}

void ESectionClipData::doPostRead()
{
    for (ETextFlow* f : items_)
        f->doPostRead();
}

void ESectionClipData::writeToText(TextStream* out)
{
    for (ETextFlow* f : items_)
        f->writeToText(out);
}
