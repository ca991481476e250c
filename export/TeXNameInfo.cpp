// The start-up step of the LaTeX operator-name table. The writer (ETeXStream)
// keeps no such table, so there is nothing to fill here.
#include "export/TeXNameInfo.h"

void TeXNameInfo::init() {}
