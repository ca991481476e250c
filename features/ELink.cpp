// Storage, layout and output forms of links. The HTML anchor escapes both the
// target and the text: a link is the author's data, not markup.
#include "features/ELink.h"

#include "features/ELinkActions.h"
#include "features/LinkOptionsDialog.h"
#include "math/MScriptForms.h"

#include "document/EGraphics.h"
#include "document/EHTMLWriter.h"
#include "document/ETeXWriter.h"
#include "document/TLegacyInStream.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

ELink* ELink::doCreationDialog(QWidget* parent)
{
    LinkOptionsDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return new ELink(dialog.displayText(), dialog.target(), dialog.isFile());
}

void ELink::writeTo(TOutStream* out)
{
    out->writeQString(display_);
    out->writeQString(target_);
    out->writeBoolean(isFile_);
}

void ELink::readFrom(TInStream* in)
{
    display_ = in->readQString();
    target_ = in->readQString();
    isFile_ = in->readBoolean();
}

void ELink::readFromLegacy(TLegacyInStream* in)
{
    target_ = in->readQString(false);
    display_ = in->readQString(false);
    // The older format stored whether the link was a web link.
    isFile_ = !in->readBoolean();
}

void ELink::writeToText(TextStream* out) const
{
    out->writeQString(display_);
}

void ELink::exportToTeX(ETeXWriter* out) const
{
    out->writeLink(target_, display_);
}

void ELink::writeHTML(EHTMLWriter* out) const
{
    // Only web, mail and relative targets become anchors; a page must not
    // run a script or open a local program because a link said so.
    out->writeAnchor(target_, display_);
}

ScriptObject* ELink::getScriptForm(ScriptPosition* position)
{
    return MScriptForms::unknown(position);
}

void ELink::computeLayout(EGraphics* g)
{
    g->pushDownSize(sizeLevel_);
    g->setStyle(0);
    const QRect frame = g->textFrame(shownText());
    coreAscent_ = frame.top();
    coreDescent_ = frame.bottom();
    coreWidth_ = frame.right() - frame.left();
    g->popDownSize();
    changed_ = false;
    resetToCore();
}

void ELink::draw(EGraphics* g)
{
    g->pushDownSize(sizeLevel_);
    g->setColor(Qt::blue);
    g->setStyle(0);
    g->movePen(basepoint_);
    g->drawText(shownText());
    g->movePen(basepoint_);
    g->drawLine(coreWidth_, 0);
    g->popDownSize();
    g->setColor(Qt::black);
}

TTracker* ELink::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    if (shift)
        return EStructComp::reactToMouse(view, point, shift, command);
    return new ELinkTracker(view, point, this, command);
}

TCursor ELink::classifyCursor(TView*, const QPoint&, bool)
{
    return TCursor::linkCursor();
}

void ELink::setFields(const QString& display, const QString& target, bool isFile)
{
    display_ = display;
    target_ = target;
    isFile_ = isFile;
    invalidateLayout();
    markChanged(true);
}
