// The shared stored body (the visible flag) and label gathering of drawing
// elements.
#include "drawing/model/DDrawingElement.h"

#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"

#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"

// Stores the visible flag alone and adds an element's label to the caller's sets, found through
// the virtual hasLabel and getLabel.
void DDrawingElement::writeTo(DrawingOutStream* out) const
{
    out->getStream()->writeBoolean(visible_);
}

void DDrawingElement::readFrom(DrawingInStream* in)
{
    // Selection is not stored, so a read element starts unselected.
    selected_ = false;
    visible_ = in->readBoolean();
}

void DDrawingElement::gatherLabels(DSet<DBaseLabel*>* labels)
{
    if ((visible_ || isShape()) && hasLabel())
        labels->append(getLabel());
}

void DDrawingElement::gatherSelectedLabels(DUndoSet* undoSet)
{
    // hasLabel() is asked first, as getLabel() answers null by default.
    if (hasLabel() && getLabel()->isSelected())
        undoSet->addUndo(new DSplitLabelUndo(this, getLabel()));
}
