// The set of operator names that a LaTeX export writes with a backslash.
// Filled once at start-up.
#pragma once

class TeXNameInfo {
public:
    static void init();
};
