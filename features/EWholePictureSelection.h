// A picture selected as a whole inside the element that shows it, and the
// press that selects it. The selection copies the picture and steps out of
// its element with the arrow keys; nothing is typed over, cut or resized.
// The picture holder and the plot share it and differ only in the element
// they name and in the commands they take besides Copy.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTracker.h"

class EStructComp;

class EWholePictureSelection : public EEditorSelection {
public:
    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    // Copy and Copy Picture; what else is taken is the element's to say.
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;

    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return self(); }
    bool canCopy() const override { return true; }
    TClipping copy(TResolver* resolver) override;
    QPixmap pictureForm() override;
    EContainer* getContainer() const override;
    EEditorSelectionPtr moveLeft(bool) override { return beside(0); }
    EEditorSelectionPtr moveRight(bool) override { return beside(1); }
    // The same element selected: an element is a holder or a plot, never
    // both, so comparing it compares the kind as well.
    bool matches(const boost::shared_ptr<ESelection>& other) const override;

protected:
    static bool isCopy(int commandId);

    // The element showing the picture, its drawn rectangle (view
    // coordinates) and the picture itself.
    virtual EStructComp* element() const = 0;
    virtual QRect pictureRect() const = 0;
    virtual QPixmap picture() const = 0;

private:
    // A caret in the element's container before (0) or after (1) it.
    EEditorSelectionPtr beside(int after);
};

// Makes the selection current at the press; dragging changes nothing.
class EWholePictureTracker : public TTracker {
public:
    EWholePictureTracker(TView* view, const QPoint& point,
                         boost::shared_ptr<EWholePictureSelection> selection);
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint&) override {}

private:
    boost::shared_ptr<EWholePictureSelection> selection_;
};

// A press beside the picture in its element's box: a caret before the
// element, or after it when the press is right of the picture's middle. Null
// when the element stands in no container.
TTracker* trackCaretBesidePicture(TView* view, const QPoint& point, EStructComp* element,
                                  const QRect& picture);
