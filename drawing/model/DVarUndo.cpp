// Swapping a saved value back notifies the variable's subscribers.
#include "drawing/model/DVarUndo.h"

#include "mathmodel/DVariable.h"

void DVarUndo::swap()
{
    const double previous = variable_->getValue();
    variable_->setValue(value_);
    value_ = previous;
}
