// The text payload and the registration of the three text payloads with the
// clipboard. Runs of characters of one style travel as character blocks and
// come back as the style's shared characters.
#include "document/ETextClipData.h"

#include "document/ECharacterBlock.h"
#include "document/ECharacterComp.h"
#include "document/EDocClipData.h"
#include "document/EParagraph.h"
#include "document/ESectionClipData.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextComp.h"
#include "document/MissingMarker.h"
#include "document/TextStream.h"
#include "framework/TClipboard.h"
#include "framework/TClipping.h"
#include "framework/TEditorFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

namespace {

// Carries a run of components through the clipboard: it is filled from a string, a component list
// or a stream, and handed on by cloning, by writing or by conversion to a one-paragraph document
// payload. All of these work on items_, and whatever is still in that list is freed by the
// destructor. So whoever takes the components must see the list emptied: convertTo does it itself,
// others call releaseData. The small functions at the top are what registerPayloads hands to the
// clipboard classes.
TClipData* makeText()
{
    return new ETextClipData;
}
TClipData* makeDocu()
{
    return new EDocClipData;
}
TClipData* makeCols()
{
    return new ESectionClipData;
}
TClipData* textFromString(const QString& s)
{
    return new ETextClipData(s);
}
TClipData* docuFromString(const QString& s)
{
    return new EDocClipData(s);
}

QString plainText(const TClipping& clipping)
{
    TextStream out;
    clipping.writeToText(&out);
    return out.getText();
}

} // namespace

void ETextClipData::registerPayloads()
{
    TClipping::registerPayload(gTagText, makeText);
    TClipping::registerPayload(gTagDocu, makeDocu);
    TClipping::registerPayload(gTagCols, makeCols);
    TClipping::registerTextPayloads(textFromString, docuFromString);
    TClipboard::setTextFormWriter(plainText);
}

ETextClipData::ETextClipData(const QString& text)
{
    EStyleEntry* entry = gStyles->getDefaultStyle();
    // One component per UTF-16 unit: a character outside the basic plane becomes two, and a line
    // break gets one like any other unit.
    for (QChar c : text)
        items_.push_back(entry->getComponent(c));
}

ETextClipData::ETextClipData(const std::vector<ETextComp*>& i, EParFormat::ParKind k) : items_(i), kind_(k) {}

ETextClipData::~ETextClipData()
{
    // Characters are shared and belong to their style entry, so a plain delete would destroy them
    // for every other holder.
    for (ETextComp* c : items_)
        c->free();
}

bool ETextClipData::canConvertTo(const TTypeDescriptor& tag) const
{
    return tag == gTagText || tag == gTagDocu;
}

TClipData* ETextClipData::convertTo(const TTypeDescriptor& tag)
{
    // The result can be this very object, so a caller must not count it as a second payload.
    if (tag == gTagText)
        return this;
    if (tag != gTagDocu)
        return nullptr;
    auto* p = new EParagraph(kind_);
    for (ETextComp* c : items_)
        p->appendComponent(c);
    // The paragraph has the components now; left in the list, they would be freed again by the
    // destructor.
    items_.clear();
    return new EDocClipData(std::vector<EDocBlock*>{p});
}

TClipData* ETextClipData::clone(TResolver* resolver)
{
    std::vector<ETextComp*> copies;
    for (ETextComp* c : items_)
        copies.push_back(static_cast<ETextComp*>(c->clone(resolver)));
    return new ETextClipData(copies, kind_);
}

// Characters a and b of one style, a structure, then c in the same style give three elements: a
// block "ab", the structure, a block "c".
void ETextClipData::writeTo(TOutStream* out)
{
    out->startGroup();
    ECharacterBlock* block = nullptr;
    // Does nothing when no block is open, so it can be called before every structure and at the
    // end.
    const auto flush = [&] {
        if (block)
            out->writeElement(block);
        delete block;
        block = nullptr;
    };
    for (ETextComp* c : items_) {
        if (c->isCharacter()) {
            auto* ch = static_cast<ECharacterComp*>(c);
            if (block && block->getStyle() == ch->getStyle()) {
                block->appendCharacter(ch);
                continue;
            }
            flush();
            block = new ECharacterBlock(ch);
        } else {
            flush();
            out->writeElement(c);
        }
    }
    flush();
    out->endGroup();
}

void ETextClipData::readFrom(TInStream* in)
{
    // The length counts stream elements, not components: a block of five characters is one of the
    // n but adds five items.
    const int n = in->readGroupLength();
    TEditorFactory* factory = TEditorFactory::getInstance();
    for (int i = 0; i < n; ++i) {
        EElement* e = in->readElement();
        // The static cast rests on this flag, so it is cleared once the block is used up and the
        // next element is judged afresh.
        if (factory->madeCharacterBlock()) {
            auto* block = static_cast<ECharacterBlock*>(e);
            for (int k = 0; k < block->getLength(); ++k)
                items_.push_back(block->getCharacter(k));
            delete block;
            factory->clearBlockFlag();
            continue;
        }
        auto* comp = dynamic_cast<ETextComp*>(e);
        // A null element or one that is no text component leaves a marker in its place, and the
        // stream is told that a part went unread.
        if (!comp) {
            if (e)
                e->free();
            comp = new MissingMarker;
            in->noteUnreadPart();
        }
        items_.push_back(comp);
    }
}

void ETextClipData::doPostRead()
{
    for (ETextComp* c : items_)
        c->doPostRead();
}

void ETextClipData::writeToText(TextStream* out)
{
    for (ETextComp* c : items_)
        c->writeToText(out);
}
