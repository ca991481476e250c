// A picture selected as a whole, and the press that selects it. The selection
// only copies and steps out: a picture cannot be typed over, cut, resized or
// pasted on, so every other command is off while it is current.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTracker.h"

class EPictureHolder;

class EPictureSelection : public EEditorSelection {
public:
    explicit EPictureSelection(EPictureHolder* holder) : holder_(holder) {}

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;

    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return self(); }
    bool canCopy() const override { return true; }
    TClipping copy(TResolver* resolver) override;
    bool canPaste(const TClipping& clipping) const override;
    QPixmap pictureForm() override;
    EContainer* getContainer() const override;
    EEditorSelectionPtr moveLeft(bool) override { return beside(0); }
    EEditorSelectionPtr moveRight(bool) override { return beside(1); }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;

    EPictureHolder* getHolder() const { return holder_; }

private:
    // A caret in the holder's container before (0) or after (1) the holder.
    EEditorSelectionPtr beside(int after);

    EPictureHolder* holder_; // owned by its container
};

// Selects the picture at the press; dragging changes nothing.
class EPictureTracker : public TTracker {
public:
    EPictureTracker(TView* view, const QPoint& point, EPictureHolder* holder);
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint&) override {}

private:
    boost::shared_ptr<EPictureSelection> selection_;
};
