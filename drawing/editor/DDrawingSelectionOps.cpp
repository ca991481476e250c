// How the drawing's selection changes: presses on shapes, holders and
// labels with and without the extend modifier, the double click that widens
// a part to its shape, the rubber band, promotion, hiding, and the style of
// the selected shapes. Each change ends with the drawing's refresh step.
#include "drawing/editor/DDrawingEnvironment.h"

#include "document/EContainer.h"
#include "document/EDocument.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DShape.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"

#include <memory>

void DDrawingEnvironment::refresh(bool modifies)
{
    // The second argument makes forceRedraw tell the view that the selection changed; modifies
    // only says whether the drawing's content changed with it.
    forceRedraw(modifies, true);
}

// Clears the elements' own flags as well as the two lists, and the flags go first because the
// lists are the way to reach the selected elements. Labels have no list of their own, so each
// gathered label is deselected. There is no refresh here, so callers can select something new
// before the view is told.
void DDrawingEnvironment::unselectAll(bool clearPileToo)
{
    for (DBaseLabel* label : gatherAllLabels())
        label->deselect();
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        selectedShapes_->getItem(i)->deselect();
    selectedShapes_->clear();
    for (DConstraintHolder* h : *selectedHolders_)
        h->deselect();
    selectedHolders_->clear();
    if (clearPileToo)
        clearPile();
}

// The shape's flag and its place in selectedShapes_ must change together, since other methods read
// one or the other. With extend the press toggles the shape; without it the shape becomes the
// whole selection.
void DDrawingEnvironment::selectShape(DShape* shape, bool extend, bool clearPile)
{
    if (extend) {
        if (shape->isSelected()) {
            selectedShapes_->removeItem(shape);
            shape->deselect();
        } else {
            selectedShapes_->addItem(shape);
            shape->select();
        }
    } else {
        // A plain press on a selected shape changes nothing, so a group of selected shapes
        // survives it.
        if (shape->isSelected())
            return;
        unselectAll(clearPile);
        selectedShapes_->addItem(shape);
        shape->select();
    }
    refresh(false);
}

// Follows the same rules as selectShape, with selectedHolders_ as the list that must agree with
// the holders' flags.
void DDrawingEnvironment::selectConstraint(DConstraintHolder* holder, bool extend, bool clearPile)
{
    if (extend) {
        if (holder->isSelected()) {
            selectedHolders_->removeItem(holder);
            holder->deselect();
        } else {
            selectedHolders_->append(holder);
            holder->select();
        }
    } else {
        if (holder->isSelected())
            return;
        unselectAll(clearPile);
        selectedHolders_->append(holder);
        holder->select();
    }
    refresh(false);
}

void DDrawingEnvironment::shapeSelectClick(const QPoint& point, bool extend)
{
    const DPoint m = graphics_.logicalToModel(point);
    // A press on a member of the selection keeps the rest, so a multiple
    // selection can be dragged by any of its members.
    bool onSelection = false;
    for (int i = 0; i < selectedShapes_->getCount() && !onSelection; ++i)
        onSelection = selectedShapes_->getItem(i)->ownsPoint(m, graphics_) != nullptr;
    if (!onSelection && !extend)
        unselectAll(true);
    // Without this record, an extending press on a vertex B shared by segments AB and BC would
    // select B on the first answer and deselect it again on the second.
    DSet<DDrawingElement*> handled;
    for (int i = 0; i < shapes_->getCount(); ++i) {
        DDrawingElement* hit = shapes_->getItem(i)->ownsPoint(m, graphics_);
        // Two segments sharing a vertex both answer with it.
        if (!hit || !hit->isShape() || handled.contains(hit))
            continue;
        handled.append(hit);
        auto* shape = static_cast<DShape*>(hit);
        // A selected shape under the point is dropped only when extending; a plain press leaves it
        // selected. Removing it here does not disturb the loop, which walks shapes_ and not the
        // selection.
        if (shape->isSelected()) {
            if (extend) {
                shape->deselect();
                selectedShapes_->removeItem(shape);
            }
        } else if (!(shape->getParent() && shape->getParent()->isSelected())) {
            selectedShapes_->addItem(shape);
            shape->select();
        }
    }
    refresh(false);
}

void DDrawingEnvironment::shapeSelectDoubleClick(const QPoint& point)
{
    const DPoint m = graphics_.logicalToModel(point);
    bool onSelection = false;
    for (int i = 0; i < selectedShapes_->getCount() && !onSelection; ++i)
        onSelection = selectedShapes_->getItem(i)->ownsPoint(m, graphics_) != nullptr;
    // A double click away from the selected shapes widens nothing and clears the selection, pile
    // included.
    if (!onSelection) {
        unselectAll(true);
        return;
    }
    // Replaces each selected part under the point by its parent, which is appended and so visited
    // later in this same loop. With vertex v of segment t and another shape s selected, the list
    // v, s becomes s, t; when t is reached and answers with v, v's parent is already selected and
    // the loop moves on.
    for (int i = 0; i < selectedShapes_->getCount();) {
        DDrawingElement* hit = selectedShapes_->getItem(i)->ownsPoint(m, graphics_);
        DShape* parent = hit && hit->isShape() ? static_cast<DShape*>(hit)->getParent() : nullptr;
        // Stepping on when the parent is already selected keeps it from being added twice and lets
        // the loop end.
        if (!parent || parent->isSelected()) {
            ++i;
            continue;
        }
        auto* part = static_cast<DShape*>(hit);
        part->deselect();
        selectedShapes_->removeItem(part);
        selectedShapes_->addItem(parent);
        parent->select();
        // The list moved up by one: the same position holds the next member.
    }
    refresh(false);
}

void DDrawingEnvironment::constraintSelectClick(const QPoint& point, bool extend)
{
    const DPoint m = graphics_.logicalToModel(point);
    bool onSelection = false;
    // A holder can answer with an element other than itself, as classifyClick allows for. Only an
    // answer that is the holder itself counts as a press on the constraint, here and in the loop
    // below.
    for (DConstraintHolder* h : *selectedHolders_)
        onSelection = onSelection || h->ownsPoint(m, graphics_) == h;
    if (!onSelection && !extend)
        unselectAll(true);
    for (DConstraintHolder* h : *constraints_) {
        if (h->ownsPoint(m, graphics_) != h)
            continue;
        // All holders under the point are treated alike: unselected ones join the selection, and
        // selected ones leave it only when extending.
        if (h->isSelected()) {
            if (extend) {
                selectedHolders_->removeItem(h);
                h->deselect();
            }
        } else {
            selectedHolders_->append(h);
            h->select();
        }
    }
    refresh(false);
}

// A label's selection lives only in its own flag, so no list is updated. A plain press on an
// unselected label clears everything else first; on a selected one it keeps the whole selection,
// and only an extending press deselects it.
void DDrawingEnvironment::labelSelectClick(DBaseLabel* label, bool extend)
{
    if (!extend && !label->isSelected())
        unselectAll(true);
    if (!label->isSelected())
        label->select();
    else if (extend)
        label->deselect();
    refresh(false);
}

// Gathers shapes and holders in the rectangle; labels are not looked at. No refresh is made here,
// so a caller that wants a repaint must ask for it.
void DDrawingEnvironment::selectInRect(const DPoint& topLeft, const DPoint& bottomRight, bool extend)
{
    auto inside = std::make_unique<DShapeSet>();
    for (int i = 0; i < shapes_->getCount(); ++i) {
        // The returned set is owned here and may be null when a shape has nothing to offer.
        std::unique_ptr<DSet<DShape*>> found(shapes_->getItem(i)->isInRectangle(topLeft, bottomRight));
        if (!found)
            continue;
        for (DShape* s : *found)
            if (!inside->containsItem(s)) {
                inside->addItem(s);
                s->select();
            }
    }
    if (extend) {
        // Shapes that were selected before the band are skipped, so none is listed twice.
        for (int i = 0; i < inside->getCount(); ++i)
            if (!selectedShapes_->containsItem(inside->getItem(i)))
                selectedShapes_->addItem(inside->getItem(i));
    } else {
        selectedShapes_ = std::move(inside);
    }
    auto holders = std::make_unique<DSet<DConstraintHolder*>>();
    for (DConstraintHolder* h : *constraints_)
        if (h->isInRectangle(topLeft, bottomRight)) {
            holders->append(h);
            h->select();
        }
    if (extend)
        selectedHolders_->absorbSet(holders.release());
    else
        selectedHolders_ = std::move(holders);
}

void DDrawingEnvironment::promoteSelection()
{
    auto promoted = std::make_unique<DShapeSet>();
    for (int i = 0; i < selectedShapes_->getCount(); ++i) {
        DShape* member = selectedShapes_->getItem(i);
        member->deselect();
        DShape* top = member->getTopLevel();
        // Several parts can share one top-level shape: with two vertices of the same segment
        // selected, the first adds the segment and the second finds it already there.
        if (!promoted->containsItem(top)) {
            top->select();
            promoted->addItem(top);
        }
    }
    selectedShapes_ = std::move(promoted);
    refresh(true);
}

// Selected shapes have their constraints hidden and stay selected, while selected holders are
// hidden and deselected. The holder list is cleared only after the loop that walks it.
void DDrawingEnvironment::hideSelection()
{
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        selectedShapes_->getItem(i)->hideConstraints();
    for (DConstraintHolder* h : *selectedHolders_) {
        h->hideConstraints();
        h->deselect();
    }
    selectedHolders_->clear();
    refresh(true);
}

DDrawingEnvironment::SelectionProperties DDrawingEnvironment::getSelectionProperties() const
{
    SelectionProperties result;
    // The style comes from the first selected shape alone, but one fillable shape anywhere in the
    // selection is enough to set fillable. A line followed by a fillable shape gives the line's
    // style with fillable true, and handleColorDialog then opens the fill dialog.
    if (selectedShapes_->getCount() > 0)
        result.properties = selectedShapes_->getItem(0)->getDrawingProperties();
    for (int i = 0; i < selectedShapes_->getCount() && !result.fillable; ++i)
        result.fillable = selectedShapes_->getItem(i)->canFill();
    return result;
}

// Gives the same properties to every selected shape, fillable or not, and reports a modification
// even when nothing is selected.
void DDrawingEnvironment::setSelectionProperties(const DDrawingProperties& properties)
{
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        selectedShapes_->getItem(i)->setDrawingProperties(properties);
    refresh(true);
}

// The caller owns the returned set, which is empty rather than null when nothing is selected.
DSet<DVertex*>* DDrawingEnvironment::getSelectedVertices() const
{
    auto* vertices = new DSet<DVertex*>();
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        vertices->absorbSet(selectedShapes_->getItem(i)->getVertices());
    return vertices;
}

DSet<DVariable*>* DDrawingEnvironment::getSelectedVariables() const
{
    auto* variables = new DSet<DVariable*>();
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        variables->absorbSet(selectedShapes_->getItem(i)->getVariables());
    return variables;
}
