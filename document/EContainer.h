// The base of every element that holds components or blocks. A container is
// an event locus in the view's handler chain, so an event the selection does
// not handle travels outward container by container, and it finds its
// paragraph, flow and document by climbing the parent chain.
#pragma once

#include "framework/TEventLocus.h"

class EElement;
class EParagraph;
class ETextFlow;
class EDocument;

class EContainer : public TEventLocus {
public:
    ~EContainer() override = default;

    // This container seen as the element that stores it.
    virtual EElement* elementCast() const = 0;
    virtual EParagraph* getParagraph() const;
    // -1 when no enclosing block answers.
    virtual int getNextPositionInFlow() const;
    virtual ETextFlow* getTextFlow() const;
    virtual EDocument* getDocument() const;
    // The hook through which a change climbs to the document.
    virtual void markChanged(bool) {}

protected:
    EContainer* parentContainer() const;
};
