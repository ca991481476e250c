// The per-thread call depth of the rule language.
#include "mathmodel/ScriptCallDepth.h"

thread_local int ScriptCallDepth::depth_ = 0;
