// Slides and the walk of a show. Counts below 1 read nothing further; a count
// that promises more than the file holds ends in the stream's short-read
// failure, so nothing is reserved ahead from a count read off the disk.
#include "features/ESlideShow.h"

#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/TLegacyInStream.h"
#include "framework/TIOException.h"

#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraphRegistry.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

void ESlide::appendSelection(const boost::shared_ptr<ESelection>& selection)
{
    // Only editor selections cover paragraphs; any other makes an empty slide.
    auto* editor = dynamic_cast<EEditorSelection*>(selection.get());
    if (!editor)
        return;
    for (EParagraph* p : editor->getAllParagraphs()) {
        const int id = p->makeParagraphID();
        // Checked while still signed: cast to unsigned, -1 would become 4294967295 and be stored
        // as an identifier.
        if (id > 0)
            ids_.push_back(static_cast<uint32_t>(id));
    }
}

// Only shows paragraphs and never hides any, so the caller hides the rest first. Identifiers the
// registry no longer knows are skipped but stay in the list.
void ESlide::display(EDocument* document) const
{
    EParagraphRegistry* registry = document->getRegistry();
    for (uint32_t id : ids_)
        if (EParagraph* p = registry->getParagraph(static_cast<int>(id)))
            p->show();
}

void ESlide::writeTo(TOutStream* out) const
{
    out->writeInt(static_cast<int>(ids_.size()));
    for (uint32_t id : ids_)
        out->writeInt(static_cast<int>(id));
}

// Mirrors writeTo: the count, then that many identifiers. Both must change together, or the slides
// after this one are read from the wrong place.
void ESlide::readFrom(TInStream* in)
{
    const int n = in->readInt();
    for (int i = 0; i < n; ++i)
        ids_.push_back(static_cast<uint32_t>(in->readInt()));
}

ESlideShow::~ESlideShow() = default;

void ESlideShow::reset()
{
    slides_.clear();
    index_ = 0;
}

// The show owns the slide. The returned pointer survives growth of the vector, since each slide is
// allocated on its own, but not the slide's removal.
ESlide* ESlideShow::addEmptySlide()
{
    slides_.emplace_back(new ESlide);
    return slides_.back().get();
}

void ESlideShow::addNewSlide(const boost::shared_ptr<ESelection>& selection)
{
    addEmptySlide()->appendSelection(selection);
}

void ESlideShow::appendToLastSlide(const boost::shared_ptr<ESelection>& selection)
{
    if (slides_.empty())
        addNewSlide(selection);
    else
        slides_.back()->appendSelection(selection);
}

void ESlideShow::removeLastSlide()
{
    // pop_back on an empty vector is undefined, hence the test.
    if (!slides_.empty())
        slides_.pop_back();
}

void ESlideShow::displaySlides(const std::vector<uint32_t>& order)
{
    std::vector<std::unique_ptr<ESlide>> kept;
    // A slide already moved out leaves a null pointer, which is how repeats are ignored. With
    // slides A, B, C and the order 2, 0, 2, 7, the result is C, A: the second 2 finds null and 7
    // is out of range.
    for (uint32_t position : order)
        if (position < slides_.size() && slides_[position])
            kept.push_back(std::move(slides_[position]));
    // Slides not moved into the new list, B in that case, are destroyed here.
    slides_ = std::move(kept);
}

ESlide* ESlideShow::startShow()
{
    index_ = 0;
    return slides_.empty() ? nullptr : slides_.front().get();
}

ESlide* ESlideShow::nextSlide()
{
    // With three slides the last index is 2; 2 + 1 reaches the count, so the answer is null and
    // the index stays.
    if (index_ + 1 >= getSlideCount())
        return nullptr;
    return slides_[++index_].get();
}

ESlide* ESlideShow::previousSlide()
{
    // Covers the first slide and also an ended show, whose index is -2.
    if (index_ <= 0 || index_ > getSlideCount())
        return nullptr;
    return slides_[--index_].get();
}

boost::shared_ptr<ESelection> ESlideShow::releaseSelection()
{
    boost::shared_ptr<ESelection> s;
    // The swap empties saved_, so a selection is handed out once and the show doesn't keep it
    // alive.
    s.swap(saved_);
    return s;
}

void ESlideShow::writeTo(TOutStream* out) const
{
    out->writeInt(static_cast<int>(slides_.size()));
    for (const auto& s : slides_)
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
    // Until this point index_ holds the announced count put there by setLength, not a position in
    // a show.
    const int announced = index_;
    // A slide takes its count at least.
    if (announced < 0 || qint64(announced) * 2 > in->bytesLeft())
        throw TIOException("legacy document: slide count beyond the bytes left");
    const std::vector<EDocBlock*>& blocks = flow->getBlocks();
    for (int i = 0; i < announced; ++i) {
        // Each slide is a 2-byte count followed by 4-byte numbers. A count of 10 therefore needs
        // 40 more bytes, and the 64-bit product can't overflow.
        const int n = in->readShort();
        if (n < 0 || qint64(n) * 4 > in->bytesLeft())
            throw TIOException("legacy document: slide length beyond the bytes left");
        ESlide* slide = addEmptySlide();
        for (int j = 0; j < n; ++j) {
            const qint64 serial = in->readLong();
            if (serial < 1 || serial > qint64(blocks.size()))
                continue;
            // Serial 1 is blocks[0]. A block that isn't a paragraph fails the cast and is dropped.
            if (auto* p = dynamic_cast<EParagraph*>(blocks[size_t(serial - 1)]))
                slide->appendID(uint32_t(p->makeParagraphID()));
        }
    }
}
