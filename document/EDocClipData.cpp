// The block payload. The fragment marks are not part of a paragraph's stored
// body, so the payload writes them as two flags around the blocks.
#include "document/EDocClipData.h"

#include "document/EParagraph.h"
#include "document/ETextClipData.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

namespace {

// Carries a run of document blocks as clipboard data, built from existing blocks, plain text or a
// stream. The payload owns its blocks and frees those in items_ when destroyed. A single paragraph
// can also be turned into inline text components, which empties it. Fragment marks on the first
// and last paragraphs are kept through cloning and storing.
EParagraph* asParagraph(EDocBlock* b)
{
    return b && b->isParagraph() ? static_cast<EParagraph*>(b) : nullptr;
}

} // namespace

EDocClipData::EDocClipData(const std::vector<EDocBlock*>& i) : items_(i)
{
    // The blocks now belong to the payload, so their link to a former flow is cut and their old
    // layout dropped.
    for (EDocBlock* b : items_) {
        b->setParent(nullptr);
        b->invalidateLayout();
    }
}

EDocClipData::EDocClipData(const QString& text)
{
    auto* current = new EParagraph(EParFormat::kText);
    current->setFragment();
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QChar(0x0A))
            continue;
        // An empty line adds no text but still makes a paragraph. "ab", a line feed, another line
        // feed and "cd" give three paragraphs, the middle one empty.
        if (i > start)
            current->appendPlainText(text.mid(start, i - start));
        items_.push_back(current);
        current = new EParagraph(EParFormat::kText);
        start = i + 1;
    }
    if (text.size() > start)
        current->appendPlainText(text.mid(start));
    // The paragraph after the last line feed is marked like the first, and those between stay
    // unmarked. Text without a line feed gives one paragraph that receives both calls.
    current->setFragment();
    items_.push_back(current);
}

EDocClipData::~EDocClipData()
{
    for (EDocBlock* b : items_)
        b->free();
}

bool EDocClipData::canConvertTo(const TTypeDescriptor& tag) const
{
    if (tag == gTagDocu)
        return true;
    return tag == gTagText && items_.size() == 1 && asParagraph(items_.front());
}

TClipData* EDocClipData::convertTo(const TTypeDescriptor& tag)
{
    // Returns this same object, not a copy, so the caller must not treat the result as a second
    // payload.
    if (tag == gTagDocu)
        return this;
    if (!canConvertTo(tag))
        return nullptr;
    EParagraph* p = asParagraph(items_.front());
    std::vector<ETextComp*> components;
    // Taking element 0 repeatedly keeps the order and moves the components out of the paragraph.
    // Converting to text a second time would therefore find none.
    while (p->getCount() > 0)
        components.push_back(p->removeElement(0));
    return new ETextClipData(components, p->getParKind());
}

TClipData* EDocClipData::clone(TResolver* resolver)
{
    std::vector<EDocBlock*> copies;
    for (EDocBlock* b : items_) {
        auto* copy = dynamic_cast<EDocBlock*>(b->clone(resolver));
        if (!copy)
            continue;
        EParagraph* source = asParagraph(b);
        // The mark is set or cleared explicitly, so the copy matches its source whatever state
        // clone left it in.
        if (EParagraph* p = asParagraph(copy)) {
            if (source && source->isFragment())
                p->setFragment();
            else
                p->clearFragment();
        }
        copies.push_back(copy);
    }
    return new EDocClipData(copies);
}

void EDocClipData::writeTo(TOutStream* out)
{
    EParagraph* first = items_.empty() ? nullptr : asParagraph(items_.front());
    EParagraph* last = items_.empty() ? nullptr : asParagraph(items_.back());
    // readFrom expects this order: first flag, group of blocks, last flag. An empty payload writes
    // false, an empty group and false.
    out->writeBoolean(first && first->isFragment());
    out->startGroup();
    for (EDocBlock* b : items_)
        out->writeElement(b);
    out->endGroup();
    out->writeBoolean(last && last->isFragment());
}

void EDocClipData::readFrom(TInStream* in)
{
    const bool firstFragment = in->readBoolean();
    const int n = in->readGroupLength();
    for (int i = 0; i < n; ++i) {
        EElement* e = in->readElement();
        auto* b = dynamic_cast<EDocBlock*>(e);
        // An element that is not a block is freed and noted as unread, and the loop goes on with
        // the next one. A null element is skipped.
        if (b)
            items_.push_back(b);
        else if (e) {
            e->free();
            in->noteUnreadPart();
        }
    }
    // Read even when no block was kept, since the flag is in the stream either way. The marks wait
    // until now because the last block is not known earlier.
    const bool lastFragment = in->readBoolean();
    if (firstFragment && !items_.empty())
        if (EParagraph* p = asParagraph(items_.front()))
            p->setFragment();
    if (lastFragment && !items_.empty())
        if (EParagraph* p = asParagraph(items_.back()))
            p->setFragment();
}

void EDocClipData::doPostRead()
{
    for (EDocBlock* b : items_)
        b->doPostRead();
}

void EDocClipData::writeToText(TextStream* out)
{
    for (EDocBlock* b : items_)
        b->writeToText(out);
}
