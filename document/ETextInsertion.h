// A caret in a text container: the container and a position between its
// components. It draws itself as the container's caret rectangle and a drag
// from it asks the container for the selection up to the point.
#pragma once

#include "document/EEditorSelection.h"

class ETextContainer;

class ETextInsertion : public EEditorSelection {
public:
    ETextInsertion(ETextContainer* container, int position);

    void draw(EGraphics* g) const override;
    QRegion regionForm() const override;
    bool isExtended() const override { return false; }
    bool containsPoint(const QPoint& point) override;
    bool canExtend() const override { return true; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    TEventHandler* getNextHandler() const override;

    ETextContainer* getContainer() const { return container; }
    int getPosition() const { return position; }

protected:
    ETextContainer* container;
    int position;
};
