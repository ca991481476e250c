// The function-name table of the calculation core. Only its shut-down hook is
// declared until the calculation core exists.
#pragma once

class MathFunctionTable {
public:
    static void shutDown();
};
