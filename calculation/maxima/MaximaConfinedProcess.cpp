// The child's side of a confined start: it runs in the forked child, where
// only async-signal-safe calls may be made.
#include "calculation/maxima/MaximaConfinedProcess.h"

#include "calculation/maxima/MaximaConfinement.h"

#include <unistd.h>

MaximaConfinedProcess::MaximaConfinedProcess(const MaximaConfinement* confinement) : confinement_(confinement) {}

void MaximaConfinedProcess::setupChildProcess()
{
    if (confinement_ && !confinement_->enter())
        ::_exit(MaximaConfinement::kNotEnteredExit);
}
