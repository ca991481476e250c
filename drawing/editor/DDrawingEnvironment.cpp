// No drawing tools exist yet: the factory table stays empty.
#include "drawing/editor/DDrawingEnvironment.h"

void DDrawingEnvironment::init() {}
void DDrawingEnvironment::shutDown() {}
