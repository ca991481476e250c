// No table is ever made yet, so there is nothing to delete.
#include "calculation/MathFunctionTable.h"

void MathFunctionTable::shutDown() {}
