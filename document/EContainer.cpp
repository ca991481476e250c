// The parent-chain lookups: each asks the element's parent the same question,
// so the element that is the thing sought ends the climb by answering itself.
#include "document/EContainer.h"

#include "framework/EElement.h"

EContainer* EContainer::parentContainer() const
{
    const EElement* e = elementCast();
    return e ? e->getParent() : nullptr;
}

EParagraph* EContainer::getParagraph() const
{
    EContainer* p = parentContainer();
    return p ? p->getParagraph() : nullptr;
}

int EContainer::getNextPositionInFlow() const
{
    EContainer* p = parentContainer();
    return p ? p->getNextPositionInFlow() : -1;
}

ETextFlow* EContainer::getTextFlow() const
{
    EContainer* p = parentContainer();
    return p ? p->getTextFlow() : nullptr;
}

EDocument* EContainer::getDocument() const
{
    EContainer* p = parentContainer();
    return p ? p->getDocument() : nullptr;
}
