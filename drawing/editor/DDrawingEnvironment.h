// The drawing as a document component. Until the drawing editor exists only
// the start-up and shut-down hooks of its tool-factory table are declared.
#pragma once

class DDrawingEnvironment {
public:
    static void init();
    static void shutDown();
};
