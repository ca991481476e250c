// The drawing's element lists as whole lists (a merge takes another drawing
// apart), the stacking order the user changes, and the record of a
// selection that a command selects again when it runs once more.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeSet.h"

#include <algorithm>

namespace {
// The shape set's own moves are named for list positions (its "front" is
// index 0); in the drawing index 0 is the back, so these say what they do.
void moveToLastIndex(DShapeSet* shapes, DShape* s)
{
    shapes->moveToBack(s);
}

void moveToFirstIndex(DShapeSet* shapes, DShape* s)
{
    shapes->moveToFront(s);
}
} // namespace

int DDrawingEnvironment::shapeIndex(DShape* shape) const
{
    return shapes_->getList()->indexOf(shape);
}

// Relies on addShape leaving the new shape at the end of the list. An index that is negative, or
// not below the last position, keeps it there, in front of the others.
void DDrawingEnvironment::insertShapeAt(DShape* shape, int index)
{
    addShape(shape);
    DSet<DShape*>* list = shapes_->getList();
    const int last = list->getCount() - 1;
    if (index < 0 || index >= last)
        return;
    // Shifts from the end downwards, so no entry is overwritten before it has been copied. With A,
    // B, C and a new X for index 1, C goes to 3, B to 2, and X then takes 1: A, X, B, C.
    for (int j = last; j > index; --j)
        list->setItem(j, (*list)[j - 1]);
    list->setItem(index, shape);
}

// Ownership passes to the caller and the member is left null, so nothing that walks shapes_, such
// as contentsOf or a hit test, may run on this drawing afterwards.
DShapeSet* DDrawingEnvironment::detachShapes()
{
    return shapes_.release();
}

DSet<DConstraintHolder*>* DDrawingEnvironment::detachConstraints()
{
    return constraints_.release();
}

DSet<DShapeLabel*>* DDrawingEnvironment::detachLabels()
{
    return labels_.release();
}

void DDrawingEnvironment::bringSelectionToFront()
{
    // Each move puts a shape last, so the moved shapes end up in selection order, whatever their
    // order was before: stack A, B, C with B then A selected becomes C, B, A.
    for (int i = 0; i < selectedShapes_->getCount(); ++i) {
        DShape* top = selectedShapes_->getItem(i)->getTopLevel();
        if (shapes_->containsItem(top))
            moveToLastIndex(shapes_.get(), top);
    }
    refresh(true);
}

void DDrawingEnvironment::sendSelectionToBack()
{
    // The shape selected last ends up furthest back: stack A, B, C with B then C selected becomes
    // C, B, A.
    for (int i = 0; i < selectedShapes_->getCount(); ++i) {
        DShape* top = selectedShapes_->getItem(i)->getTopLevel();
        if (shapes_->containsItem(top))
            moveToFirstIndex(shapes_.get(), top);
    }
    refresh(true);
}

void DDrawingEnvironment::sendShapeToBack(DShape* shape)
{
    if (shapes_->containsItem(shape))
        moveToFirstIndex(shapes_.get(), shape);
    pictureDirty_ = true;
}

DDrawingEnvironment::SelectionRecord DDrawingEnvironment::recordSelection() const
{
    SelectionRecord record;
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        record.shapes.push_back(selectedShapes_->getItem(i));
    for (DConstraintHolder* h : *selectedHolders_)
        record.holders.push_back(h);
    for (DBaseLabel* label : gatherAllLabels())
        if (label->isSelected())
            record.labels.push_back(label);
    return record;
}

void DDrawingEnvironment::restoreSelection(const SelectionRecord& record)
{
    // The pile stays, and no refresh is made here.
    unselectAll(false);
    for (DShape* s : record.shapes)
        if (!selectedShapes_->containsItem(s)) {
            selectedShapes_->addItem(s);
            s->select();
        }
    for (DConstraintHolder* h : record.holders)
        if (constraints_->contains(h) && !selectedHolders_->contains(h)) {
            selectedHolders_->append(h);
            h->select();
        }
    const std::vector<DBaseLabel*> shown = gatherAllLabels();
    // Recorded pointers are compared before they are used, so a label that has since left the
    // drawing is skipped.
    for (DBaseLabel* label : record.labels)
        if (std::find(shown.begin(), shown.end(), label) != shown.end())
            label->select();
}

DDrawingEnvironment::SelectionRecord DDrawingEnvironment::contentsOf(const DDrawingEnvironment* drawing)
{
    SelectionRecord record;
    for (int i = 0; i < drawing->shapes_->getCount(); ++i)
        record.shapes.push_back(drawing->shapes_->getItem(i));
    for (DConstraintHolder* h : *drawing->constraints_)
        record.holders.push_back(h);
    // Takes labels_ alone, whereas recordSelection goes through gatherAllLabels.
    for (DShapeLabel* l : *drawing->labels_)
        record.labels.push_back(l);
    return record;
}
