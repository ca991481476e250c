// The marker keeps a margin of two pixels around its slot for the yellow.
#include "math/MathMarker.h"
#include "document/EHTMLWriter.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptMarkerObject.h"

#include "document/EGraphics.h"
#include "document/ETextContainer.h"
#include "math/MSlot.h"

// Wraps one slot in a highlighted box and passes storage, text, TeX and HTML output on to that
// slot, so none of these methods adds anything of its own for the marker. Layout runs in order:
// computeLayout sizes the box from the slot, setBasepoint places the slot inside it, and draw
// paints the background and then the contents.
MathMarker::MathMarker() : contents_(MSlot::make(this, kGrayFrameBox)) {}

MathMarker::MathMarker(ECompList* marked) : contents_(MSlot::adopt(marked, this, kGrayFrameBox)) {}

MathMarker::~MathMarker()
{
    delete contents_;
}

EElement* MathMarker::clone(TResolver* resolver)
{
    // The copied list goes to the adopting constructor, so the new marker deletes it in its
    // destructor.
    return new MathMarker(MSlot::clone(contents_, resolver));
}

void MathMarker::writeTo(TOutStream* out)
{
    contents_->writeTo(out);
}

void MathMarker::readFrom(TInStream* in)
{
    contents_->readFrom(in);
}

void MathMarker::writeToText(TextStream* out) const
{
    contents_->writeToText(out);
}

void MathMarker::exportToTeX(ETeXWriter* out) const
{
    MSlot::exportToTeX(contents_, out, false);
}

bool MathMarker::hasHTMLForm() const
{
    return contents_->hasHTMLForm();
}

void MathMarker::writeHTML(EHTMLWriter* out) const
{
    contents_->writeHTML(out);
}

bool MathMarker::wantsToGrab() const
{
    return contents_->isEmpty();
}

boost::shared_ptr<EEditorSelection> MathMarker::getGrabInsertion()
{
    return contents_->positionToInsertion(0);
}

boost::shared_ptr<EEditorSelection> MathMarker::getPreferredInsertion()
{
    auto* parent = dynamic_cast<ETextContainer*>(getParent());
    if (!parent)
        return boost::shared_ptr<EEditorSelection>();
    int i = parent->indexOf(this);
    // Lands just behind the marker, or at the start of the parent if the marker is not found
    // there.
    return parent->positionToInsertion(i < 0 ? 0 : i + 1);
}

bool MathMarker::canReduce() const
{
    return !contents_->isEmpty();
}

void MathMarker::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        // A valid stamp saves measuring the slot again, but the current size is still reset from
        // the stored core values.
        resetToCore();
        return;
    }
    contents_->computeLayout(g);
    // Ascent is a negative offset, so subtracting 2 raises the top: a slot of width 20, ascent -10
    // and descent 3 gives 24, -12 and 5.
    coreWidth_ = contents_->getWidth() + 4;
    coreDescent_ = contents_->getDescent() + 2;
    coreAscent_ = contents_->getAscent() - 2;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void MathMarker::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    contents_->setBasepoint(QPoint(basepoint_.x() + 2, basepoint_.y()));
}

void MathMarker::draw(EGraphics* g)
{
    // QRect takes both corners as inside the rectangle, hence the -1 on the right and bottom.
    g->fillRectYellow(QRect(QPoint(basepoint_.x(), basepoint_.y() + coreAscent_),
                            QPoint(basepoint_.x() + coreWidth_ - 1, basepoint_.y() + coreDescent_ - 1)));
    contents_->draw(g);
}

ScriptObject* MathMarker::getScriptForm(ScriptPosition* position)
{
    return new ScriptMarkerObject(position, MScriptForms::parse(getComponentList(0)));
}
