// The LaTeX writer is not part of the program yet: no operator names to fill.
#include "export/TeXNameInfo.h"

void TeXNameInfo::init() {}
