// Fraction layout. The vertical form puts the numerator's bottom s + 1 pixels
// above the math axis and the denominator's top 2s - s/2 below it, the bar
// leaving s/2 free at either end; the linear form keeps one baseline.
#include "math/Fraction.h"
#include "document/ECompList.h"
#include "document/EHTMLWriter.h"
#include "document/TLegacyInStream.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptFractionObject.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MSlot.h"

#include <algorithm>

// Holds a numerator and a denominator list, which it owns, and lays them out either over a bar or
// on one line with a slash. computeLayout measures both lists, chooses the form and stores it with
// the spacing, midline and slash width; setBasepoint and draw then work from those stored values,
// so they need a layout pass first. The stored format can force one form or leave the choice to
// the surroundings. Saving, copying and the text, TeX, HTML and script outputs go through the same
// two lists.
Fraction::Fraction()
    : numerator_(MSlot::make(this, kGrayFrameBox)), denominator_(MSlot::make(this, kGrayFrameBox))
{}

Fraction::Fraction(ECompList* n, ECompList* d)
    : numerator_(MSlot::adopt(n, this, kGrayFrameBox)), denominator_(MSlot::adopt(d, this, kGrayFrameBox))
{}

Fraction::~Fraction()
{
    delete numerator_;
    delete denominator_;
}

EElement* Fraction::clone(TResolver* resolver)
{
    ECompList* n = MSlot::clone(numerator_, resolver);
    ECompList* d = nullptr;
    // Until the new fraction takes over both copies, the numerator's copy has to be freed here if
    // the second one fails.
    try {
        d = MSlot::clone(denominator_, resolver);
    } catch (...) {
        delete n;
        throw;
    }
    auto* copy = new Fraction(n, d);
    // The constructor takes just the lists, so the format must be carried over separately or the
    // copy would fall back to the default.
    copy->format_ = format_;
    return copy;
}

void Fraction::writeTo(TOutStream* out)
{
    numerator_->writeTo(out);
    denominator_->writeTo(out);
    out->writeShort(format_);
}

void Fraction::readFrom(TInStream* in)
{
    numerator_->readFrom(in);
    denominator_->readFrom(in);
    // Streams below version 2200 hold no format after the two lists; reading one there would
    // consume data that belongs to the next element. format_ then keeps its present value.
    if (in->getVersion() >= 2200) {
        short f = in->readShort();
        // An unknown format would fall through every test of the form; keep
        // the default instead of guessing.
        format_ = (f >= kVertical && f <= kByParagraph) ? f : short(kByParagraph);
    }
}

void Fraction::writeToText(TextStream* out) const
{
    MSlot::writeParenthesized(numerator_, out);
    out->writeCharacter('/');
    MSlot::writeParenthesized(denominator_, out);
}

void Fraction::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\frac");
    MSlot::exportToTeX(numerator_, out, true);
    MSlot::exportToTeX(denominator_, out, true);
}

bool Fraction::hasHTMLForm() const
{
    // The HTML output has only the slash form, so a vertical fraction reports that it has none.
    if (hasVerticalFormat())
        return false;
    return numerator_->hasHTMLForm() && denominator_->hasHTMLForm();
}

void Fraction::writeHTML(EHTMLWriter* out) const
{
    // A compound numerator or denominator needs its parentheses in HTML as
    // much as in plain text: "a+b/2" would read as a + b/2.
    auto part = [out](ECompList* list) {
        const bool parenthesize = list->containsSeparator();
        if (parenthesize)
            out->writeRaw('(');
        list->writeHTML(out);
        if (parenthesize)
            out->writeRaw(')');
    };
    part(numerator_);
    out->writeRaw('/');
    part(denominator_);
}

ECompList* Fraction::getComponentList(int i) const
{
    return i == 0 ? numerator_ : (i == 1 ? denominator_ : nullptr);
}

ECompList* Fraction::after(ECompList* list)
{
    // A null list means entering from outside: after() then starts at the numerator and before()
    // at the denominator. Null as a result means the fraction is left on that side.
    if (!list)
        return numerator_;
    return list == numerator_ ? denominator_ : nullptr;
}

ECompList* Fraction::before(ECompList* list)
{
    if (!list)
        return denominator_;
    return list == denominator_ ? numerator_ : nullptr;
}

ECompList* Fraction::above(ECompList* list)
{
    return list == denominator_ ? numerator_ : nullptr;
}

ECompList* Fraction::below(ECompList* list)
{
    return list == numerator_ ? denominator_ : nullptr;
}

bool Fraction::hasVerticalFormat() const
{
    if (format_ == kVertical)
        return true;
    if (format_ == kLinear)
        return false;
    return MSlot::allowsVerticalFormat(this);
}

void Fraction::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    numerator_->computeLayout(g);
    denominator_->computeLayout(g);
    // Spacing, midline and slash are measured at the numerator's size level, not at that of the
    // surrounding line.
    MSlot::LevelScope level(g, numerator_);
    spacing_ = g->spacing();
    int s = spacing_;
    // The choice is stored so that setBasepoint and draw place the parts in the form these sizes
    // were computed for.
    vertical_ = hasVerticalFormat();
    if (vertical_) {
        midline_ = g->midlineHeight();
        // With s = 4, a midline of -5 and both parts 12 high, the ascent is -5 - 20 - 1 = -26 and
        // the descent -5 + 12 + 8 - 2 = 13. That leaves s free above the numerator, while the
        // denominator ends exactly at the descent.
        coreAscent_ = midline_ - (numerator_->getHeight() + 2 * s) - 1;
        coreDescent_ = midline_ + denominator_->getHeight() + 2 * s - s / 2;
        coreWidth_ = std::max(numerator_->getWidth(), denominator_->getWidth()) + 2 * s;
    } else {
        // Ascents are negative, so the minimum picks the part that reaches higher.
        coreAscent_ = std::min(numerator_->getAscent(), denominator_->getAscent());
        coreDescent_ = std::max(numerator_->getDescent(), denominator_->getDescent());
        g->setStyle(3);
        slashWidth_ = g->measureString(QStringLiteral("/"), 1);
        coreWidth_ = numerator_->getWidth() + slashWidth_ + denominator_->getWidth() + s;
    }
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void Fraction::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint_.x(), y0 = basepoint_.y(), s = spacing_;
    if (vertical_) {
        // Each part is centred on its own width: in a core 38 wide, a numerator of 30 starts at 4
        // and a denominator of 20 at 9.
        numerator_->setBasepoint(QPoint(x0 + (coreWidth_ - numerator_->getWidth()) / 2,
                                        y0 + midline_ - s - numerator_->getDescent() - 1));
        denominator_->setBasepoint(QPoint(x0 + (coreWidth_ - denominator_->getWidth()) / 2,
                                          y0 + midline_ + 2 * s - s / 2 - denominator_->getAscent()));
    } else {
        numerator_->setBasepoint(QPoint(x0, y0));
        // The s counted in the width is split around the slash. For a numerator of 10, a slash of
        // 5 and s = 4, draw puts the slash at 12 and the denominator starts at 19, two pixels free
        // on either side.
        denominator_->setBasepoint(QPoint(x0 + numerator_->getWidth() + slashWidth_ + s, y0));
    }
}

void Fraction::draw(EGraphics* g)
{
    int x0 = basepoint_.x(), y0 = basepoint_.y(), s = spacing_;
    if (vertical_) {
        denominator_->draw(g);
        numerator_->draw(g);
        g->movePen(QPoint(x0 + s / 2, y0 + midline_ - s / 2));
        g->drawLine(coreWidth_ - s, 0);
    } else {
        numerator_->draw(g);
        g->movePen(QPoint(x0 + numerator_->getWidth() + s / 2, y0));
        // Level and style must match those used in computeLayout, or the slash would not fit the
        // width reserved for it.
        MSlot::LevelScope level(g, numerator_);
        g->setStyle(3);
        g->drawText(QStringLiteral("/"));
        denominator_->draw(g);
    }
}

ScriptObject* Fraction::getScriptForm(ScriptPosition* position)
{
    ScriptNode* top = MScriptForms::parse(getComponentList(0));
    ScriptNode* bottom = MScriptForms::parse(getComponentList(1));
    return new ScriptFractionObject(position, top, bottom);
}

void Fraction::readFromLegacy(TLegacyInStream* in)
{
    // No format is read from a legacy stream, so format_ stays as it was.
    numerator_->readFromLegacy(in);
    denominator_->readFromLegacy(in);
}
