// What every math construct does with its slots: making and adopting them with
// the right parent and box type, the size-level and vertical-format rules,
// and the slot's share of the plain-text and LaTeX forms.
#pragma once

#include "document/ECompList.h"
#include "document/ELineLayout.h"

class EGraphics;
class EStructComp;
class ETeXWriter;
class TextStream;
class TResolver;

namespace MSlot {

// A new empty slot of the construct.
ECompList* make(EStructComp* owner, ELineLayout::BoxVisType boxType);
// Takes list as a slot of the construct (a new empty one for null).
ECompList* adopt(ECompList* list, EStructComp* owner, ELineLayout::BoxVisType boxType);
// A deep copy of the slot; the construct that adopts it sets its parent.
ECompList* clone(ECompList* list, TResolver* resolver);

// Whether constructs in the paragraph that holds the construct may stand
// vertically (fractions, integral limits). True outside any paragraph.
bool allowsVerticalFormat(EStructComp const* construct);

// The slot's text, between "(" and ")" when it holds a separator.
void writeParenthesized(ECompList* list, TextStream* out);
void writeText(ECompList* list, TextStream* out);

// The slot's LaTeX: the list's own export, braced when asked for.
void exportToTeX(ECompList* list, ETeXWriter* out, bool braced);

// What a construct's last layout was computed for. A construct whose slots
// are all laid out, that was not marked changed and that is asked again under
// the same stamp keeps its layout: an edit re-lays out the constructs on the
// path from the edited slot up, not its siblings.
struct LayoutStamp {
    int pointSize = -1;
    int dpi = -1;
    int maxWidth = -1;
    int extra = 0;
    void record(EGraphics* g, int extra = 0);
};
bool layoutStillValid(EStructComp* construct, EGraphics* g, LayoutStamp const& stamp, int extra = 0);

// Runs the measure at the slot's size level, then restores the level.
class LevelScope {
public:
    LevelScope(EGraphics* g, ECompList const* list);
    LevelScope(EGraphics* g, short level);
    ~LevelScope();
    LevelScope(LevelScope const&) = delete;
    LevelScope& operator=(LevelScope const&) = delete;

private:
    EGraphics* g_;
};

} // namespace MSlot
