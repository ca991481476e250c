// The accent sits s above the slot's top and its ink is centred over the
// slot's ink (an italic letter leans right of its advance box); a slot
// narrower than its accent is moved right under it.
#include "math/Overscript.h"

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

Overscript::Overscript() : MOneSlotConstruct(nullptr), accent(QChar(0)) {}

Overscript::Overscript(ECompList* contents, QChar mark) : MOneSlotConstruct(contents), accent(mark) {}

EElement* Overscript::clone(TResolver* resolver)
{
    return new Overscript(MSlot::clone(slot, resolver), accent);
}

void Overscript::writeTo(TOutStream* out)
{
    slot->writeTo(out);
    out->writeQChar(accent);
}

void Overscript::readFrom(TInStream* in)
{
    slot->readFrom(in);
    accent = in->readQChar();
}

void Overscript::writeToText(TextStream* out) const
{
    slot->writeToText(out);
    out->writeQCharacter(accent);
}

void Overscript::exportToTeX(ETeXWriter* out) const
{
    switch (accent.unicode()) {
    case '.': out->writeString("\\dot "); break;
    case '~': out->writeString("\\tilde "); break;
    case 0x2025: out->writeString("\\ddot "); break;
    case 0x2038: out->writeString("\\hat "); break;
    case 0x21C0: out->writeString("\\vec "); break;
    default: break;
    }
    MSlot::exportToTeX(slot, out, true);
}

bool Overscript::wantsToGrab() const
{
    return slot->isEmpty();
}

bool Overscript::canReduce() const
{
    return !slot->isEmpty();
}

void Overscript::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp)) {
        resetToCore();
        return;
    }
    slot->computeLayout(g);
    int w = slot->getWidth();
    coreDescent = slot->getDescent();
    {
        MSlot::LevelScope level(g, slot);
        g->setStyle(3);
        EFontBox frame;
        g->tightFrameChar(accent, frame);
        int s = g->spacing();
        accentBaseline = slot->getAscent() - s - frame.bottom;
        const QRect accentInk = g->fontMetrics().boundingRect(accent);
        const int accentCentre =
            accentInk.isEmpty() ? frame.width / 2 : (accentInk.left() + accentInk.right() + 1) / 2;
        int pen = MInk::ofSlot(slot).centre() - accentCentre;
        const int inkLeft = accentInk.isEmpty() ? 0 : accentInk.left();
        const int inkRight = accentInk.isEmpty() ? frame.width : accentInk.right() + 1;
        slotShift = std::max(0, -(pen + inkLeft));
        accentOffset = pen + slotShift;
        w = std::max(slotShift + w, accentOffset + inkRight);
        coreAscent = slot->getAscent() + (frame.top - frame.bottom) - s;
    }
    coreWidth = w;
    layoutStamp.record(g);
    changed = false;
    resetToCore();
}

void Overscript::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    slot->setBasepoint(QPoint(basepoint.x() + slotShift, basepoint.y()));
}

void Overscript::draw(EGraphics* g)
{
    slot->draw(g);
    g->movePen(QPoint(basepoint.x() + accentOffset, basepoint.y() + accentBaseline));
    MSlot::LevelScope level(g, slot);
    g->setStyle(3);
    g->drawText(QString(accent));
}

EStructComp* Overscript::makeDecoration(QChar accent, QString const& text)
{
    auto* list = new ECompList(text);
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
