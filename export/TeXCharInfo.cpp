// The start-up step of the LaTeX character table. The writer (ETeXStream)
// keeps its table beside the code that reads it and builds it on first use,
// so there is nothing left to fill here.
#include "export/TeXCharInfo.h"

void TeXCharInfo::init() {}
