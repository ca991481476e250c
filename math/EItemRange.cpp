// Cut is not offered on a run that covers every item; Copy still is.
#include "math/EItemRange.h"

#include "document/AEDeleteFirst.h"
#include "document/EStructComp.h"
#include "framework/ABeep.h"
#include "framework/TCommandIds.h"

#include <typeinfo>

EContainer* EItemRange::getContainer() const
{
    return structure();
}

bool EItemRange::matches(boost::shared_ptr<ESelection> const& other) const
{
    // The exact type is compared as well, since a row range and a column range of one grid can
    // have equal bounds.
    auto* o = dynamic_cast<EItemRange*>(other.get());
    return o && typeid(*o) == typeid(*this) && o->structure() == structure() && o->first_ == first_
           && o->last_ == last_;
}

bool EItemRange::respondsToCommand(int id)
{
    if (id == CommandId::Cut)
        return !coversEverything();
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* EItemRange::reactToCommand(int id)
{
    // A Cut that arrives although it was not offered ends in a beep and does not reach the base
    // class.
    if (id == CommandId::Cut && coversEverything())
        return new ABeep;
    return EEditorSelection::reactToCommand(id);
}

TTarvolinCommand* EItemRange::deleteKey()
{
    // Tested before the command is made: for a grid, takeOut would refuse such a run anyway.
    if (coversEverything())
        return new ABeep;
    return new AEDelete(self());
}
