// The drawing variable's publishing setter: every change reaches the
// displays, sliders and plots that subscribe to the variable.
#include "mathmodel/DVariable.h"

void DVariable::setValue(double value)
{
    value_ = value;
    notifySubscribers();
}
