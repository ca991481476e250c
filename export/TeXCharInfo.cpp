// The LaTeX writer is not part of the program yet: the table has no entries
// to fill, so start-up has nothing to do here.
#include "export/TeXCharInfo.h"

void TeXCharInfo::init() {}
