// The accent sits s above the slot's top and its ink is centred over the
// slot's ink (an italic letter leans right of its advance box); a slot
// narrower than its accent is moved right under it.
#include "math/Overscript.h"
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "math/MInk.h"
#include "math/MSlot.h"
#include "math/MakeOverscriptDialog.h"
#include "math/Overbar.h"

#include <QFontMetrics>
#include <algorithm>

// Sets one accent character over a slot, and turns the accent dialog's answer into this construct
// or an Overbar. computeLayout finds the slot's shift and the accent's pen position and baseline,
// all relative to the basepoint; setBasepoint and draw only add them, so they depend on an earlier
// layout. Both readers take the slot before the accent, the order in which writeTo stores them.
Overscript::Overscript() : MOneSlotConstruct(nullptr), accent_(QChar(0)) {}

Overscript::Overscript(ECompList* contents, QChar mark) : MOneSlotConstruct(contents), accent_(mark) {}

EElement* Overscript::clone(TResolver* resolver)
{
    return new Overscript(MSlot::clone(slot_, resolver), accent_);
}

void Overscript::writeTo(TOutStream* out)
{
    slot_->writeTo(out);
    out->writeQChar(accent_);
}

void Overscript::readFrom(TInStream* in)
{
    slot_->readFrom(in);
    accent_ = in->readQChar();
}

// The accent follows the contents: an x under a tilde comes out as "x~".
void Overscript::writeToText(TextStream* out) const
{
    slot_->writeToText(out);
    out->writeQCharacter(accent_);
}

void Overscript::exportToTeX(ETeXWriter* out) const
{
    switch (accent_.unicode()) {
    case '.': out->writeString("\\dot "); break;
    case '~': out->writeString("\\tilde "); break;
    case 0x2025: out->writeString("\\ddot "); break;
    case 0x2038: out->writeString("\\hat "); break;
    case 0x21C0: out->writeString("\\vec "); break;
    default: break;
    }
    MSlot::exportToTeX(slot_, out, true);
}

bool Overscript::wantsToGrab() const
{
    return slot_->isEmpty();
}

bool Overscript::canReduce() const
{
    return !slot_->isEmpty();
}

void Overscript::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    slot_->computeLayout(g);
    int w = slot_->getWidth();
    coreDescent_ = slot_->getDescent();
    {
        MSlot::LevelScope level(g, slot_);
        g->setStyle(3);
        EFontBox frame;
        g->tightFrameChar(accent_, frame);
        int s = g->spacing();
        // The bottom of the accent's frame lands s above the slot's top. With ascent -12, s 2 and
        // a frame from -11 to -8, the baseline is -6, so the accent spans -17 to -14 and
        // coreAscent_ below is -17 as well.
        accentBaseline_ = slot_->getAscent() - s - frame.bottom;
        const QRect accentInk = g->fontMetrics().boundingRect(accent_);
        // QRect's right edge is inclusive, hence the + 1. An accent without an ink rectangle is
        // centred by its frame width instead.
        const int accentCentre =
            accentInk.isEmpty() ? frame.width / 2 : (accentInk.left() + accentInk.right() + 1) / 2;
        int pen = MInk::ofSlot(slot_).centre() - accentCentre;
        const int inkLeft = accentInk.isEmpty() ? 0 : accentInk.left();
        const int inkRight = accentInk.isEmpty() ? frame.width : accentInk.right() + 1;
        // Only ink left of the origin pushes the slot over. With the slot's ink centred on 5 and
        // accent ink from 2 to 15, the centre is 9 and the pen -4; the ink would start at -2, so
        // the shift is 2 and the accent's pen ends at -2. A slot 10 wide then gives a width of 14.
        slotShift_ = std::max(0, -(pen + inkLeft));
        accentOffset_ = pen + slotShift_;
        w = std::max(slotShift_ + w, accentOffset_ + inkRight);
        coreAscent_ = slot_->getAscent() + (frame.top - frame.bottom) - s;
    }
    coreWidth_ = w;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void Overscript::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot_->setBasepoint(QPoint(basepoint_.x() + slotShift_, basepoint_.y()));
}

void Overscript::draw(EGraphics* g)
{
    slot_->draw(g);
    g->movePen(QPoint(basepoint_.x() + accentOffset_, basepoint_.y() + accentBaseline_));
    // Level and style must be the ones computeLayout measured with, or the glyph would not fit the
    // stored offsets.
    MSlot::LevelScope level(g, slot_);
    g->setStyle(3);
    g->drawText(QString(accent_));
}

EStructComp* Overscript::makeDecoration(QChar accent, QString const& text)
{
    auto* list = new ECompList(text);
    // The bar is recognised by its accent value here, before an Overscript could store it as an
    // ordinary character.
    if (accent.unicode() == MakeOverscriptDialog::barAccent_)
        return new Overbar(list);
    return new Overscript(list, accent);
}

EStructComp* Overscript::doCreationDialog(QWidget* parent, QString const& text)
{
    MakeOverscriptDialog dialog(text, parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return makeDecoration(dialog.accent(), dialog.text());
}

void Overscript::readFromLegacy(TLegacyInStream* in)
{
    slot_->readFromLegacy(in);
    accent_ = in->readQChar();
}
