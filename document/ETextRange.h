// A range of consecutive components of one text container: the container
// and the positions from and to (from before to).
#pragma once

#include "document/EEditorSelection.h"

class ETextContainer;

class ETextRange : public EEditorSelection {
public:
    ETextRange(ETextContainer* container, int from, int to);

    void draw(EGraphics* g) const override;
    QRegion regionForm() const override;
    bool isExtended() const override { return true; }
    bool containsPoint(const QPoint& point) override;
    bool canExtend() const override { return true; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    TEventHandler* getNextHandler() const override;

    // Moves the end by n, kept within the container's positions.
    void expandBy(int n);

    ETextContainer* getContainer() const { return container; }
    int getFrom() const { return from; }
    int getTo() const { return to; }

protected:
    ETextContainer* container;
    int from;
    int to;
};
