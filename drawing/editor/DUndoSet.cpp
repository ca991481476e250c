// Undo records of removals from a drawing.
#include "drawing/editor/DUndoSet.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"

// Each record starts pending, and undoing it hands its object back to the drawing or its element.
// The set's purge then finalizes each record before deleting it. Finalizing is where a record that
// took something out frees it if still pending, so ownership is settled there and not in the
// destructors.
void DSplitConstraintUndo::undo(DDrawingEnvironment* drawing)
{
    pending_ = false;
    drawing->addConstraintHolder(holder_);
    holder_->reclaimVertices();
}

void DSplitConstraintUndo::finalize()
{
    // Once undone, the holder is the drawing's again and must not be deleted here.
    if (pending_)
        delete holder_;
}

void DDiminishEqualityUndo::undo(DDrawingEnvironment*)
{
    // Releasing the pointer empties the record, so a second undo inserts nothing.
    if (segments_)
        group_->insertSegments(segments_.release());
}

void DSplitEqualityUndo::undo(DDrawingEnvironment* drawing)
{
    if (!splitGroup_)
        return;
    drawing->removeConstraintHolder(splitGroup_);
    // The segments move to the remaining group before the emptied one is deleted; the null
    // afterwards makes a repeated undo harmless.
    group_->insertSegments(splitGroup_->removeAllSegments());
    delete splitGroup_;
    splitGroup_ = nullptr;
}

DSplitShapeUndo::DSplitShapeUndo(DShape* shape, DShape* replacement)
    : shape_(shape), replacements_(std::make_unique<DShapeSet>())
{
    replacements_->addItem(replacement);
}

DSplitShapeUndo::DSplitShapeUndo(DShape* shape, DShapeSet* replacements)
    : shape_(shape), replacements_(replacements)
{}

DSplitShapeUndo::~DSplitShapeUndo() = default;

void DSplitShapeUndo::restoreResultShapes(DDrawingEnvironment* drawing)
{
    for (int i = 0; i < replacements_->getCount(); ++i)
        drawing->restoreShape(replacements_->getItem(i));
}

void DSplitShapeUndo::undo(DDrawingEnvironment* drawing)
{
    // What remains of the shape leaves first, so the original and its replacements are not in the
    // drawing together.
    for (int i = 0; i < replacements_->getCount(); ++i)
        drawing->removeShape(replacements_->getItem(i));
    drawing->restoreShape(shape_);
    pending_ = false;
}

void DSplitShapeUndo::finalize()
{
    if (pending_) {
        // This must come before the delete, while the shape still exists; an undone shape lives on
        // and reclaims instead.
        shape_->disownStrangers(shape_);
        delete shape_;
        shape_ = nullptr;
    } else {
        shape_->reclaimStrangers();
    }
    replacements_.reset();
}

DSplitLabelUndo::DSplitLabelUndo(DDrawingElement* element, DBaseLabel* label)
    : element_(element), label_(label)
{
    element_->removeLabel();
}

void DSplitLabelUndo::undo(DDrawingEnvironment* drawing)
{
    pending_ = false;
    element_->restoreLabel(label_);
    // Putting the label back on its element is not enough; it is also registered with the drawing
    // again.
    label_->registerIn(drawing);
}

void DSplitLabelUndo::finalize()
{
    if (pending_)
        delete label_;
}

DHideLabelUndo::DHideLabelUndo(DPlotLabel* label) : label_(label)
{
    label_->hide();
}

void DHideLabelUndo::undo(DDrawingEnvironment*)
{
    pending_ = false;
    label_->show();
}

DUndoSet::~DUndoSet() = default;

int DUndoSet::addUndo(DSplitElementUndo* record)
{
    records_.append(record);
    return records_.getCount();
}

void DUndoSet::purge()
{
    // Walks backwards, so later records are finalized before the earlier ones they followed.
    for (int i = records_.getCount(); i-- > 0;) {
        records_[i]->finalize();
        delete records_[i];
    }
    records_.clear();
}
