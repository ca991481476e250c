// The root of the element tree one view shows, and the end of every event
// handler chain. This is the minimal form the application shell needs: an
// empty page with its magnification, the modified and needs-layout flags, the
// caret at its start and change propagation to the window. The document model
// proper (preferences, main text flow, paragraph registry, storage, painting
// through the painting context) replaces it.
#pragma once

#include "framework/TCursor.h"
#include "framework/TEventLocus.h"

#include <QRect>
#include <QSize>
#include <boost/shared_ptr.hpp>

class EGraphics;
class ESelection;

class EDocument : public TEventLocus {
public:
    EDocument();
    ~EDocument() override;

    void setView(QTarvolinWidget* view) { view_ = view; }
    QTarvolinWidget* getView() const { return view_; }

    // True while no block of the document holds anything: the stand-in page
    // never does.
    bool isEmpty() const { return true; }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    // Every change ends here: the document needs layout and, for a real
    // change, becomes modified and tells its window.
    void markChanged(bool changed);

    float getMagnification() const { return magnification_; }
    void setMagnification(float magnification);

    // Page settings the painting context is built from.
    int getBaseFontSize() const { return 12; }
    int getPrintableWidth() const { return 504; }

    bool needsLayout() const { return needsLayout_; }
    void invalidateLayout() { needsLayout_ = true; }
    // Lays the page out in the context: its margin is twice the context's
    // spacing, and the page is as wide as the printable width.
    void computeLayout(EGraphics* graphics);
    QSize layoutSize() const { return size_; }
    // Clears the part of the page inside the update rectangle.
    void draw(EGraphics* graphics, const QRect& update) const;

    // The caret at the start of the document.
    boost::shared_ptr<ESelection> getHomeInsertion();
    // A press that no handler above the view's bottom handler took.
    TTracker* reactToMouse(QTarvolinWidget* view, const QPoint& point, bool shift, bool control) override;
    TCursor classifyCursor(QTarvolinWidget* view, const QPoint& point, bool shift) const;

    TEventHandler* getNextHandler() const override { return nullptr; }

    // Page margin and caret box of the last layout, in view pixels.
    int margin() const { return margin_; }
    QRect homeCaretRect() const { return caretRect_; }

private:
    QTarvolinWidget* view_ = nullptr;
    float magnification_ = 1.25f;
    bool modified_ = true;
    bool needsLayout_ = true;
    int margin_ = 0;
    QSize size_;
    QRect caretRect_;
};
