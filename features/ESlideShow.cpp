// Stored form of the slide show. Counts below 1 read nothing further; a count
// that promises more than the file holds ends in the stream's short-read
// failure, so nothing is reserved ahead from a count read off the disk.
#include "features/ESlideShow.h"

#include "framework/TInStream.h"
#include "framework/TOutStream.h"

void ESlide::writeTo(TOutStream* out) const
{
    out->writeInt(static_cast<int>(ids.size()));
    for (uint32_t id : ids)
        out->writeInt(static_cast<int>(id));
}

void ESlide::readFrom(TInStream* in)
{
    const int n = in->readInt();
    for (int i = 0; i < n; ++i)
        ids.push_back(static_cast<uint32_t>(in->readInt()));
}

ESlideShow::~ESlideShow()
{
    reset();
}

void ESlideShow::reset()
{
    for (ESlide* s : slides)
        delete s;
    slides.clear();
    index = 0;
}

ESlide* ESlideShow::addEmptySlide()
{
    slides.push_back(new ESlide);
    return slides.back();
}

void ESlideShow::writeTo(TOutStream* out) const
{
    out->writeInt(static_cast<int>(slides.size()));
    for (const ESlide* s : slides)
        s->writeTo(out);
}

void ESlideShow::readFrom(TInStream* in)
{
    const int n = in->readInt();
    for (int i = 0; i < n; ++i)
        addEmptySlide()->readFrom(in);
}
