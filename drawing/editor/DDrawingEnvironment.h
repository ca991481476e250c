// A drawing as the document sees it. To the expression model it is the owner
// of named drawing variables that numeric evaluators read; the drawing editor
// builds the document component around this; until it exists only the start-up
// and shut-down hooks of its tool-factory table are declared besides.
#pragma once

#include "mathmodel/NamedVariableLookup.h"

class DDrawingEnvironment : public NamedVariableLookup {
public:
    // The static table of drawing tool factories: built once at start-up,
    // deleted once after the event loop.
    static void init();
    static void shutDown();
};
