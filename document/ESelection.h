// Base of every selection, a caret or a range held by a shared pointer. A
// selection is an event locus: installed in a view it joins the key, command
// and context-menu stacks and then forwards the installation along its
// container chain, so every container on the way can react.
#pragma once

#include "framework/TEventLocus.h"

#include <QPoint>
#include <QRegion>
#include <boost/shared_ptr.hpp>

class EGraphics;
class TClipping;

class ESelection : public TEventLocus {
public:
    ~ESelection() override;

    // Adds the selection to the view's key, command and context-menu stacks,
    // records the view, then forwards along the chain.
    void install(QTarvolinWidget* view, bool final) override;
    // Takes it off the three stacks, then forwards along the chain.
    void remove(QTarvolinWidget* view) override;

    // Cut and Copy Picture need a range, Copy whatever canCopy says, Paste what
    // the clipboard offers, Select All always; other ids go along the chain.
    bool respondsToCommand(int commandId) override;

    virtual void draw(EGraphics* graphics) const = 0;
    // The region covered, in view coordinates.
    virtual QRegion regionForm() const = 0;
    // True for a range, false for a caret.
    virtual bool isExtended() const = 0;
    virtual bool isVisible() const { return visible_; }
    // The caret blink flips this from the blink thread, under the view's mutex.
    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool containsPoint(const QPoint& point) = 0;
    // Whether a drag or a shift-press may extend it.
    virtual bool canExtend() const = 0;
    // A new selection from this one to the point.
    virtual boost::shared_ptr<ESelection> extend(const QPoint& point) = 0;
    TTarvolinCommand* reactToDoubleClick(QTarvolinWidget* view, const QPoint& point) override;
    // Inserts the clipping's content and answers the selection of what was
    // inserted; the base inserts nothing.
    virtual boost::shared_ptr<ESelection> paste(TClipping& clipping);

    virtual bool canCopy() const { return isExtended(); }
    // Whether the clipboard's current clipping can be pasted here. The base
    // offers no place to paste.
    virtual bool canPaste() const { return false; }

    QTarvolinWidget* getView() const { return view_; }

protected:
    QTarvolinWidget* view_ = nullptr;

private:
    bool visible_ = true;
};

using ESelectionPtr = boost::shared_ptr<ESelection>;
