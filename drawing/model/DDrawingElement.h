// The root of everything drawn and stored in a drawing: shapes and constraint
// holders. It carries the visible and selected flags and the operations that
// the whole element family shares: stored body, hit tests, selection, showing
// and hiding, painting and the optional label.
#pragma once

#include "framework/TTypeDescriptor.h"

class DBaseLabel;
class DUndoSet;
class DDrawingEnvironment;
class DDrawingGraphics;
class DPoint;
class DrawingInStream;
class DrawingOutStream;
template <class T>
class DSet;

class DDrawingElement {
public:
    DDrawingElement() = default;
    DDrawingElement(const DDrawingElement&) = delete;
    DDrawingElement& operator=(const DDrawingElement&) = delete;
    virtual ~DDrawingElement() = default;

    virtual TTypeDescriptor getDClass() const = 0;
    // The visible flag; subclasses append their fields.
    virtual void writeTo(DrawingOutStream* out) const;
    virtual void readFrom(DrawingInStream* in);
    // A legacy document's body (the reader is then in its legacy form):
    // the same fields in the same order unless a class says otherwise.
    virtual void readFromLegacy(DrawingInStream* in) { readFrom(in); }
    virtual bool isShape() const { return false; }
    virtual bool canMove() const { return true; }
    // The element hit at the model point (itself or one of its parts), null
    // when nothing is hit.
    virtual DDrawingElement* ownsPoint(const DPoint&, const DDrawingGraphics&) { return nullptr; }
    virtual DDrawingElement* containsPoint(const DPoint& p, const DDrawingGraphics& g)
    {
        return ownsPoint(p, g);
    }
    virtual bool isInSelection() const { return selected_; }
    virtual void select() { selected_ = true; }
    virtual void deselect() { selected_ = false; }
    virtual void hide() {}
    virtual void hideConstraints() {}
    virtual void show() {}
    virtual void showConstraints() {}
    virtual void draw(DDrawingGraphics&) {}
    virtual bool canMakeLabel() const { return false; }
    virtual DBaseLabel* generateLabel(DDrawingEnvironment*) { return nullptr; }
    virtual bool hasLabel() const { return false; }
    // The label when the element is visible or a shape (a hidden holder's
    // label is not on show); no duplicate test.
    virtual void gatherLabels(DSet<DBaseLabel*>* labels);
    // A selected label is detached by a record in the set (deleting the
    // selection removes the label, not the element).
    virtual void gatherSelectedLabels(DUndoSet* undoSet);
    virtual DBaseLabel* getLabel() const { return nullptr; }
    // Forgets the label without deleting it (its new owner keeps it).
    virtual void removeLabel() {}
    virtual void restoreLabel(DBaseLabel*) {}
    virtual void recenterLabel(const DDrawingGraphics&) {}

    // A reader that fails part-way tears down what it made from its own
    // tables; each element then forgets the parts, variables and labels it
    // would otherwise delete, so nothing is freed twice.
    virtual void forgetOwnedParts() {}

    bool isVisible() const { return visible_; }
    bool isSelected() const { return selected_; }

protected:
    bool visible_ = true; // a shape is drawn, a holder's glyph shown
    bool selected_ = false;
};
