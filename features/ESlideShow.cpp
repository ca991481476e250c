// Stored form of the slide show. Counts below 1 read nothing further; a count
// that promises more than the file holds ends in the stream's short-read
// failure, so nothing is reserved ahead from a count read off the disk.
#include "features/ESlideShow.h"

#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/TLegacyInStream.h"
#include "framework/TIOException.h"

#include "framework/TInStream.h"
#include "framework/TOutStream.h"

void ESlide::writeTo(TOutStream* out) const
{
    out->writeInt(static_cast<int>(ids_.size()));
    for (uint32_t id : ids_)
        out->writeInt(static_cast<int>(id));
}

void ESlide::readFrom(TInStream* in)
{
    const int n = in->readInt();
    for (int i = 0; i < n; ++i)
        ids_.push_back(static_cast<uint32_t>(in->readInt()));
}

ESlideShow::~ESlideShow()
{
    reset();
}

void ESlideShow::reset()
{
    for (ESlide* s : slides_)
        delete s;
    slides_.clear();
    index_ = 0;
}

ESlide* ESlideShow::addEmptySlide()
{
    slides_.push_back(new ESlide);
    return slides_.back();
}

void ESlideShow::writeTo(TOutStream* out) const
{
    out->writeInt(static_cast<int>(slides_.size()));
    for (const ESlide* s : slides_)
        s->writeTo(out);
}

void ESlideShow::readFrom(TInStream* in)
{
    const int n = in->readInt();
    for (int i = 0; i < n; ++i)
        addEmptySlide()->readFrom(in);
}

void ESlideShow::readFromLegacy(TLegacyInStream* in, ETextFlow* flow)
{
    const int announced = index_;
    // A slide takes its count at least.
    if (announced < 0 || qint64(announced) * 2 > in->bytesLeft())
        throw TIOException("legacy document: slide count beyond the bytes left");
    const std::vector<EDocBlock*>& blocks = flow->getBlocks();
    for (int i = 0; i < announced; ++i) {
        const int n = in->readShort();
        if (n < 0 || qint64(n) * 4 > in->bytesLeft())
            throw TIOException("legacy document: slide length beyond the bytes left");
        ESlide* slide = addEmptySlide();
        for (int j = 0; j < n; ++j) {
            const qint64 serial = in->readLong();
            if (serial < 1 || serial > qint64(blocks.size()))
                continue;
            if (auto* p = dynamic_cast<EParagraph*>(blocks[size_t(serial - 1)]))
                slide->appendID(uint32_t(p->makeParagraphID()));
        }
    }
}
