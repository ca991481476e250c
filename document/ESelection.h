// Base of every selection, a caret or a range held by a shared pointer. A
// selection is an event locus: installed in a view it joins the key, command
// and context-menu stacks and then forwards the installation along its
// container chain, so every container on the way can react.
#pragma once

#include "framework/TEventLocus.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <boost/shared_ptr.hpp>

class EEditorSelection;
class EGraphics;
class TClipping;

class ESelection : public TEventLocus {
public:
    ~ESelection() override;

    // Adds the selection to the view's key, command and context-menu stacks,
    // records the view, then forwards along the chain.
    void install(TView* view, bool final) override;
    // Takes it off the three stacks, then forwards along the chain.
    void remove(TView* view) override;

    // Cut, Copy and Copy Picture need something to copy, Paste what
    // the clipboard offers, Select All always; other ids go along the chain.
    bool respondsToCommand(int commandId) override;

    // The region covered, in view coordinates; by default the rectangle.
    virtual QRegion regionForm() const { return QRegion(rectForm()); }
    virtual QRect rectForm() const { return QRect(); }
    // Highlights the region (inverted while active, outlined otherwise).
    virtual void draw(EGraphics* graphics) const;
    // True for a range, false for a caret.
    virtual bool isExtended() const { return true; }
    virtual bool isVisible() const { return visible_; }
    // The caret blink flips this from the blink thread, under the view's mutex.
    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool containsPoint(const QPoint& point) { return regionForm().contains(point); }
    // Whether a drag or a shift-press may extend it.
    virtual bool canExtend() const { return true; }
    // A new selection from this one to the point.
    virtual boost::shared_ptr<ESelection> extend(const QPoint& point) = 0;
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
    // Whether there is anything for Cut and Copy to put on the clipboard: an
    // empty range never replaces the user's clipboard with nothing.
    virtual bool canCopy() const { return isExtended(); }
    virtual bool canPaste(const TClipping&) const { return false; }
    // Inserts the clipping's content and answers the selection of what was
    // inserted; the base inserts nothing.
    virtual boost::shared_ptr<EEditorSelection> paste(TClipping& clipping);

    void setActive(bool active) { active_ = active; }
    bool isActive() const { return active_; }
    QPoint interiorPoint() const;
    TView* getView() const { return view_; }

protected:
    TView* view_ = nullptr;

private:
    bool active_ = true;
    bool visible_ = true;
};

using ESelectionPtr = boost::shared_ptr<ESelection>;
