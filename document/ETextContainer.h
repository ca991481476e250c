// The common base of everything that holds a line of text components (the
// paragraph and the component list): owns the ordered components, builds the
// inline layout units of one pass from them (words, spaces, structures and
// chunks), maps points to positions and positions to caret rectangles.
// Position i lies before component i; positions run from 0 to the count.
#pragma once

#include "document/EContainer.h"
#include "document/EElementSet.h"
#include "document/ETextComp.h"

#include <QPoint>
#include <QRect>
#include <boost/shared_ptr.hpp>
#include <vector>

class EEditorSelection;
class EGraphics;
class ETextLayout;

class ETextContainer : public EContainer, public EElementSet<ETextComp> {
public:
    ~ETextContainer() override;

    // A caret of the container's own kind at a position.
    virtual boost::shared_ptr<EEditorSelection> positionToInsertion(int position) = 0;
    // The range over components start .. end - 1.
    virtual boost::shared_ptr<EEditorSelection> rangeToSelection(int start, int end) = 0;
    // The selection a drag from anchor to point makes.
    virtual boost::shared_ptr<EEditorSelection> expandToRange(int anchor, const QPoint& point) = 0;
    // The caret rectangle of a position; the null rectangle without units.
    virtual QRect positionToRect(int position) const;
    // Narrows a unit's box to a one-pixel caret at its middle.
    virtual void narrowInsertion(QRect& rect);
    virtual short getDefaultStyle() const { return 3; }
    virtual short getDownSize() const = 0;
    virtual bool wantsToFrame(ETextComp*) { return false; }
    // The indent of a line opened by a new-line marker; paragraphs answer
    // their format's first-line and later-line indents.
    virtual int lineIndent(bool /*firstLine*/, EGraphics*) { return 0; }

    // Releases the units of the last pass.
    void clearLayout();
    // The position nearest to the point at this level (never inside a structure).
    int shallowLocatePoint(const QPoint& point) const;
    // Appends the units of all components to units, unmeasured.
    void buildLayouts(std::vector<ETextLayout*>& units);

    ETextComp* getComponent(int i) const { return getElement(i); }
    const std::vector<ETextLayout*>& getLayouts() const { return units(); }
    // A position forced into 0 .. count.
    int clampPosition(int p) const { return EElementSet<ETextComp>::clampPosition(p); }

protected:
    // A container that let its units go to save memory builds them again
    // here, exactly as they were; the others always have theirs.
    virtual void restoreLayout() const {}
    // The units of the last pass, restored first if they were let go.
    const std::vector<ETextLayout*>& units() const
    {
        restoreLayout();
        return layouts_;
    }

    std::vector<ETextLayout*> layouts_;
};
