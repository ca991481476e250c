// Reads the component under a component iterator and its 8-bit value, which
// is all that the white-space skipper and the grammar's plain literals see.
#include "mathmodel/PComponentIterator.h"

#include "document/ETextComp.h"
#include "document/ETextContainer.h"

PComponentIterator PComponentIterator::endOf(ETextContainer* container)
{
    return PComponentIterator(container, container ? container->getCount() : 0);
}

ETextComp* PComponentIterator::getComponent() const
{
    return container_ ? container_->getComponent(index_) : nullptr;
}

char PComponentIterator::operator*() const
{
    ETextComp* comp = getComponent();
    if (!comp)
        return '@';
    if (!comp->isCharacter())
        return 0;
    unsigned short code = comp->getCharacter().unicode();
    return code <= 255 ? static_cast<char>(code) : 0;
}
