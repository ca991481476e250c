// Slot helpers shared by the constructs.
#include "math/MSlot.h"

#include "document/ECharacterComp.h"
#include "document/EGraphics.h"
#include "document/EStructComp.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"

#if __has_include("document/EParagraph.h")
#include "document/EParFormat.h"
#include "document/EParagraph.h"
// Without the paragraph header this stays undefined, and allowsVerticalFormat answers true for
// every construct.
#define TARVOLIN_HAS_PARAGRAPHS 1
#endif

namespace MSlot {

ECompList* make(EStructComp* owner, ELineLayout::BoxVisType boxType)
{
    return adopt(nullptr, owner, boxType);
}

ECompList* adopt(ECompList* list, EStructComp* owner, ELineLayout::BoxVisType boxType)
{
    if (!list)
        list = new ECompList();
    // Done for passed lists as well as new ones, since a cloned slot still needs its new owner as
    // parent.
    list->setParent(owner);
    list->setBoxType(boxType);
    return list;
}

ECompList* clone(ECompList* list, TResolver* resolver)
{
    // The cast is unchecked and relies on a list's clone being a list.
    return static_cast<ECompList*>(list->clone(resolver));
}

bool allowsVerticalFormat(EStructComp const* construct)
{
#ifdef TARVOLIN_HAS_PARAGRAPHS
    if (EParagraph* paragraph = construct->getParagraph())
        return paragraph->getFormat()->allowsVerticalFormat();
#else
    (void)construct;
#endif
    return true;
}

void writeText(ECompList* list, TextStream* out)
{
    list->writeToText(out);
}

void writeParenthesized(ECompList* list, TextStream* out)
{
    bool parenthesize = list->containsSeparator();
    if (parenthesize)
        out->writeCharacter('(');
    list->writeToText(out);
    if (parenthesize)
        out->writeCharacter(')');
}

void exportToTeX(ECompList* list, ETeXWriter* out, bool braced)
{
    // The flag must be set on the writer before the list exports itself.
    if (braced)
        out->setBraceFlag();
    list->exportToTeX(out);
}

// Call it with the values the layout was really made for. A new field must be recorded here and
// compared in layoutStillValid too.
void LayoutStamp::record(EGraphics* g, int extraValue)
{
    pointSize = g->getPointSize();
    dpi = g->getDpiY();
    maxWidth = g->getMaxWidth();
    extra = extraValue;
}

// A fresh stamp holds -1 for point size, so the first layout isn't skipped. A stamp of 12 points
// asked at 10 fails before any slot is looked at. Every index below the list count must give a
// slot, as the loop doesn't test for null.
bool layoutStillValid(EStructComp* construct, EGraphics* g, LayoutStamp const& stamp, int extra)
{
    if (construct->isChanged() || stamp.pointSize != g->getPointSize() || stamp.dpi != g->getDpiY()
        || stamp.maxWidth != g->getMaxWidth() || stamp.extra != extra)
        return false;
    for (int i = 0; i < construct->getComponentListCount(); ++i)
        if (construct->getComponentList(i)->needsLayout())
            return false;
    return true;
}

LevelScope::LevelScope(EGraphics* g, ECompList const* list) : g_(g)
{
    // The slot's level is read once, here; changing it during the scope has no effect on the
    // measure.
    g_->pushDownSize(list->getDownSize());
}

LevelScope::LevelScope(EGraphics* g, short level) : g_(g)
{
    g_->pushDownSize(level);
}

LevelScope::~LevelScope()
{
    // Pops one level for the one pushed, on early returns too, so nested scopes unwind in reverse
    // order.
    g_->popDownSize();
}

} // namespace MSlot
