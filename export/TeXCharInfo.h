// The LaTeX character table: how each character is written in a LaTeX
// export. Filled once at start-up.
#pragma once

class TeXCharInfo {
public:
    static void init();
};
